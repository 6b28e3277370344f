#pragma once
// CGui: the plug-in's main editor. Its whole window comes from the constant tables of
// EditorTables.h: the pictures are loaded once when the editor is made; every openEditor
// builds the pages and, through one generic factory, a widget for every control row, bound to
// its parameter; close tears them down again. Values flow in through parameterChanged and the
// processor's notifications, edits flow out through the controller (COrvEditor).
//
// Pages: three main pages (10 mixer, 11 kit, 12 grooves) of which one is attached to the
// frame; notices and the settings page are shown as the frame's modal view, one at a time,
// further notices wait in a queue. Dialogs and panels of the settings page lie inside page 20.
//
// Pictures are loaded at their first use and kept while the editor lives.
//
// Thread: MT only; the word of pending hits is atomic.
#include "content/KitLibrary.h"
#include "grooves/GrooveSlot.h"
#include "gui/OrvEditor.h"
#include "gui/editor/EditorTables.h"
#include "gui/editor/Language.h"
#include "gui/widgets/DropContainer.h"
#include "settings/SettingsStore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bf {

class COrvLabel;
class CBmpFont;
class CGuiKitImporter;
class CGuiMidiExporter;
class CKitPicker;
class CLed;
class COrvListControl;
class CParamViewer;
class GrooveLibrary;
class IMidiExporter;
struct GrooveItem;
struct GrooveStyle;
struct OrvListRow;

class CGui : public COrvEditor, public IDDContainerMessageReceiver
{
public:
    // Fonts of the standard set, by their index in `fonts`.
    enum Font : int32_t
    {
        kFontHi,
        kFontLow,
        kFontHiGrooves,
        kFontHiNum,
        kFontWhiteNum,
        kFontWhite,
        kBigFont,
        kFontCount
    };
    // Pages the editor refers to by name.
    enum PageIndex : int32_t
    {
        kPageSampleRateLow = 8,
        kPageMixer = 10,
        kPageKit = 11,
        kPageGrooves = 12,
        kPageContentMissing = 13,
        kPageContentWrong = 14,
        kPageLanguageFirstRun = 19,
        kPageSettings = 20,
    };
    static constexpr int32_t kHitChannels = 13;
    static constexpr int32_t kHitFlashes = 16;
    static constexpr int32_t kClickQueueSize = 128;
    static constexpr int32_t kReleaseTicks = 20;
    static constexpr int32_t kHitTicks = 10;
    static constexpr int32_t kRescaleTicks = 100;

    // `store` names the folders of the preference files.
    CGui(IEditorController* controller, const SettingsStore& store);

    // Builds the window inside `parent`; false (nothing built) when the frame cannot open.
    bool openEditor(void* parent, const PlatformType& type);
    // The view's open: openEditor.
    bool open(void* parent, const PlatformType& type) override;
    void close() override;
    void onIdle() override;
    void onControlHover(int32_t control, bool editing) override;

    // IControlListener
    void valueChanged(CControl* control) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
    // VSTGUIEditorInterface: the base's mapping plus auto-repeat of step buttons.
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;

    // Values from the controller and the processor.
    void parameterChanged(int32_t index, float value);
    void onProcessorValue(int32_t id, float value);
    void onProcessorData(int32_t id, const uint8_t* bytes, int32_t size);
    // Copies every parameter into the controls.
    void refreshAll();

    // The kit picker of the kit page (null while the window is closed). kitStatusChanged: the
    // controller heard from the processor which kit plays; the picker follows, and a kit a
    // project named that could not be found is told in a notice, once.
    CKitPicker* getKitPicker() const { return kitPicker_; }
    void kitStatusChanged();
    // The kits the picker's menu offers, in its order, as read at its last opening.
    const std::vector<KitInfo>& pickerKits() const { return kits_; }
    // Where the picker looks for kits: the module's folder and the user's kit folder.
    // The system's unless set (tools and tests).
    void setKitFolders(std::string moduleFolder, std::string userFolder);

    // Pages.
    void showMainPage(int32_t page);
    // The kit page's import (null while the window is closed).
    CGuiKitImporter* kitImporter() const { return kitImporter_.get(); }
    // False when another modal view is shown or the page does not exist.
    bool showModal(int32_t page);
    void closeModal();
    // Ends a notice (8, 13, 14) and shows the next queued one.
    void closeNotice();
    void showInSettings(int32_t page);
    void hideInSettings(int32_t page);

    // Language and scale.
    void setLanguage(int32_t index);
    void setScale(double factor);
    void parseScaling(const char* text);
    // The table's factor; outside 0..5 the scaling file's value / 100 when it holds 50..300,
    // else 1.0.
    double scaleFactorOf(int32_t index) const;

    // The mapping editor (settings page panels 15 and 16).
    // Selects a note box (297-347) or an e-drum box and makes it the learn target.
    void selectSlot(int32_t index);
    void deselectAll();
    // Marks the first other note box that holds the same note as box `t`.
    void checkSlot(int32_t t);
    void checkAllSlots();
    // False when a main note is empty or two boxes share a note; marks them.
    bool validateMapping();
    void saveMappingPreset();
    void loadMappingPreset();
    void loadMappingPresetFile(const std::string& path);
    // The idle timer, and a mapping-preset selector that ends asynchronously (loads its file).
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override;
    int32_t getSelectedSlot() const { return selectedSlot; }
    // The marker picture of note box `box` (an image index, −1 none).
    int32_t slotMarker(int32_t box) const
    {
        const auto s = static_cast<size_t>(box - 297);
        return s < slotMarkers.size() ? slotMarkers[s] : -1;
    }
    const std::string& getMappingPresetFolder() const { return mappingPresetFolder; }
    CView* getWriteAccessNotice() const { return writeAccessNotice; }

    // --- state for tests, tools and the VST3 layer
    bool isUiOpen() const { return uiOpen; }
    int32_t getCurrentPage() const { return currentPage; }
    int32_t getLanguageIndex() const { return languageIndex; }
    int32_t getScaleIndex() const { return scaleIndex; }
    double getScaleFactor() const { return scaleFactor; }
    CView* control(int32_t index) const;
    CViewContainer* page(int32_t index) const;
    CBitmap* image(int32_t index) const;
    CBmpFont* font(Font f) const;
    COrvLabel* getValueTip() const { return valueTip; }
    int32_t getValueTipControl() const { return valueTipControl; }
    int32_t pendingModalCount() const { return static_cast<int32_t>(pendingModalPages.size()); }
    int32_t modalPage() const;
    // While the window is open: writes the MIDI files dragged or saved out of the editor.
    CGuiMidiExporter* getMidiExporter() const { return midiExporter_.get(); }

    // --- the grooves page (GuiGrooves.cpp)
    // The composer's reports: composition changed, jump, content again after a clear.
    void containerMessage(int32_t type, int32_t a, float x) override;
    // The lists and the composer hand items leaving the window to `exporter` (null: none).
    void setMidiExporter(IMidiExporter* exporter);
    // The editor's own groove library (null until the page is first built).
    GrooveLibrary* grooveLibrary() const { return grooves_.get(); }
    CDropContainer* composerStrip() const { return composer_; }
    // The browser list of control 567, 568 or 569, else null.
    COrvListControl* browserList(int32_t index) const;
    CParamViewer* grooveNameDisplay() const { return grooveName_; }
    const GrooveSlot& currentGrooveRecord() const { return grooveRecord; }

protected:
    ~CGui() override;
    // The milliseconds clock of auto-repeat (tests replace it).
    virtual uint32_t tickCount() const;

    // --- editor state
    mutable std::array<SharedPointer<CBitmap>, editor::kImageCount> images;
    std::array<SharedPointer<CBmpFont>, kFontCount> fonts;
    COrvLabel* valueTip = nullptr;
    int32_t valueTipControl = -1;
    int32_t currentPage = kPageGrooves;
    int32_t pendingPage = -1;
    float pendingPageValue = -1.f;
    std::deque<int32_t> pendingModalPages;
    bool settingsOpenOnClose = false;
    bool uiOpen = false;
    int32_t languageIndex = 0;
    // The language the translated pictures are loaded in.
    int32_t pictureLanguage = 0;
    int32_t scaleIndex = editor::kDefaultScaleIndex;
    double scaleFactor = 1.0;
    int32_t savedScaleIndex = editor::kDefaultScaleIndex;
    // The factor in force when the settings page opened (a scaling file of 110 % has index 1
    // and factor 1.1): what Cancel returns to.
    double savedScaleFactor = 1.0;
    int32_t savedLanguage = 0;
    float settingsPanel = 0.f;
    float pendingPanel = -1.f;  // a panel switch for the next idle tick, −1 none
    bool closeSettingsPending = false;
    bool closeSettingsAccept = false;
    bool showSavingNotice = true;
    bool importSignature = false;
    float importSignatureChoice = 0.f;  // the checkbox until OK
    int32_t repeatControl = -1;
    uint32_t repeatStart = 0;
    bool repeatFirst = false;
    std::array<int32_t, kHitChannels> hitLeds{};
    std::array<int32_t, kHitFlashes> hitFlashes{};
    std::atomic<uint32_t> hitBits{0};
    struct Release
    {
        float value = 0;
        bool pending = false;
        int32_t countdown = 0;
    };
    std::array<Release, kClickQueueSize> clickQueue{};
    int32_t clickWrite = 0;
    int32_t clickRead = 0;
    bool updatingFromHost = false;
    bool refreshRequested = false;
    int32_t rescaleCountdown = 0;
    int32_t pressedInstrument = -1;
    // The grooves page's current selection, sent to the processor with every change.
    GrooveSlot grooveRecord;
    // The velocity offset of the groove velocity selector (−20 soft, 0 normal, +27 heavy).
    int32_t velocityOffset = 0;
    // The grooves page: what the processor reported last, what was chosen last and what plays.
    GrooveSlot restoreRecord;
    bool restorePending = false;
    int32_t lastStyleRow = -1;
    int32_t lastGroove = -1;
    int32_t lastFill = -1;
    int32_t auditionedList = -1;  // 568 or 569
    int32_t auditionedRow = -1;
    bool groovePlaying = false;
    bool composerPlaying = false;
    int32_t composerSlot = 0;
    bool composerCleared = false;
    IMidiExporter* midiExporter = nullptr;
    // Processor status flags.
    bool contentMissing = false;
    bool contentWrong = false;
    bool sampleRateLow = false;
    // The mapping editor.
    static constexpr int32_t kWriteAccessNoticeTag = 10016;
    int32_t selectedSlot = -1;
    int32_t learnCcSlot = -1;
    int32_t learnPressureSlot = -1;
    int32_t pendingChokeRemove = -1;
    int32_t blinkControl = -1;
    int32_t blinkCountdown = 0;
    std::array<int32_t, 51> slotMarkers = filledSlots();
    std::array<int32_t, 51> slotPartners = filledSlots();
    bool mainEmpty = false;
    bool duplicates = false;
    std::string mappingPresetFolder;
    CView* writeAccessNotice = nullptr;
    CKitPicker* kitPicker_ = nullptr;
    std::vector<KitInfo> kits_;
    bool kitFoldersSet_ = false;
    std::string kitModuleFolder_;
    std::string kitUserFolder_;
    // Settings-page values of the processor (179, 181–184) that arrived before openEditor had
    // applied the stored preferences; applied after them.
    std::vector<std::pair<int32_t, float>> parkedViewValues;
    bool windowBuilt = false;  // openEditor has applied the stored preferences
    // The folder of the module binary; the help pages lie in the bundle beside it.
    std::string moduleFolder;

private:
    SettingsStore store_;
    std::unique_ptr<CGuiMidiExporter> midiExporter_;
    // The kit page's import button, drop target and review dialog.
    std::unique_ptr<CGuiKitImporter> kitImporter_;
    std::array<CViewContainer*, editor::kPageCount> pages_{};
    std::array<uint8_t, editor::kPageCount> pageVisible_{};
    std::array<CView*, editor::kControlCount> views_{};
    static constexpr size_t kNoteMapBytes = 128;
    // Entry n: the note that plays the piece whose kit note is n, -1 none; the library keeps a
    // pointer to it.
    std::array<int8_t, kNoteMapBytes> noteMap_ = filledNoteMap();
    std::unique_ptr<GrooveLibrary> grooves_;
    CDropContainer* composer_ = nullptr;
    CCompBackView* composerBack_ = nullptr;
    CParamViewer* grooveName_ = nullptr;

    void loadFonts();
    // Open steps.
    void readScalingFile();
    void createPages();
    void createControls();
    CView* createControl(int32_t index, const editor::ControlRow& row);
    CView* createButton(int32_t index, const editor::ControlRow& row, CBitmap* picture);
    CView* createButtonGroup(int32_t index, const editor::ControlRow& row, CBitmap* picture);
    CView* createKnob(int32_t index, const editor::ControlRow& row, CBitmap* picture);
    CView* createDropdown(int32_t index, const editor::ControlRow& row);
    CView* createLabel(int32_t index, const editor::ControlRow& row, CBitmap* picture);
    void attachControls();
    void createValueTip();
    void buildAboutBox();
    // The about box's words and links in the current language.
    void setAboutTexts();
    // The texts drawn at run time (lists, note knobs, the export menu, the about box) in the
    // current language.
    void applyLanguageTexts();
    // The URI of a help page in the current language (English when it has no translation).
    std::string helpUri(const char* page, const char* mark = "") const;
    void showReportedNotices();
    // The language "language.txt" names, if it names one.
    std::optional<int32_t> storedLanguage() const;
    void applyStoredLanguage(std::optional<int32_t> index);
    // Loads the translated pictures in `language` from now on and swaps those already loaded
    // in place, so that every page and widget holding one shows the new language.
    void showPicturesIn(int32_t language);
    // Points `picture` (translated image `index`) at its member of `language`.
    void showTranslation(CBitmap& picture, int32_t index, int32_t language) const;
    // The selection marks of the mapping and e-drum slots show only with a selection.
    void hideSlotAdornments();
    void destroyControls();
    void destroyPages();
    // The picture of a control's page (image 0 on the frame, null when the page has none).
    CBitmap* pagePicture(int32_t page) const;
    // The image index of a page's picture in the current language, or −1.
    int32_t pageImage(int32_t page) const;
    // A picture's size without decoding it where possible.
    CPoint imageSize(int32_t index) const;
    // Gives a page its picture before it is first shown.
    void preparePage(int32_t page);
    void setPageVisible(int32_t page, bool visible);

    // Value handling.
    void genericChange(int32_t index, CControl* control);
    bool handleCommand(int32_t index, CControl* control, float value);
    void requestPage(int32_t page, float value);
    void updateMasterText();
    void showValueTip(int32_t index);
    void hideValueTip();
    void auditionChannel(int32_t channel);
    void queueRelease(float value);
    void invertPans();
    void setControlValue(int32_t index, float value);
    void showControl(int32_t index, bool visible);
    void openSettings();
    void closeSettings(bool accept);
    // The saving notice's OK (with its "do not show again" box) and the hidden spots that
    // bring it back with Shift held.
    void closeSavingNotice();
    void enableSavingNotice();
    float valueOf(int32_t index) const;
    void switchSettingsPanel(float value);
    void chooseScale(int32_t segment);
    void chooseFirstRunFlag(int32_t segment);
    void confirmFirstRunLanguage();
    // Shows a notice as the modal view, or queues it behind the one shown (once).
    void queueNotice(int32_t page);
    // The clear and defaults buttons of the settings page and the buttons of its dialogs;
    // false for other controls.
    bool handleSettingsDialog(int32_t index, bool press);
    // Opens a page of the bundle's help folder, at `mark` when given.
    void openHelpPage(const char* page, const char* mark = "");
    void dragInstruments();
    void chooseVelocity(float value);
    void chooseBars(float value);
    void sendGrooveRecord();
    // A groove-player flag (data 1, 2, 6) as the player reads it: int32 0 or 1.
    void sendFlag(int32_t index, bool flag);
    // The grooves page (GuiGrooves.cpp).
    void prepareGrooves();
    void buildGroovesPage();
    void closeGroovesPage();
    CView* createBrowserList(int32_t index, const editor::ControlRow& row);
    bool handleGrooveCommand(int32_t index, CControl* control, float value);
    // The bars drop-down's open list lies over the groove list: the rows take no mouse then.
    void popupOverGrooves(CControl* control, float value);
    bool grooveValue(int32_t id, float value);
    bool grooveData(int32_t id, const uint8_t* bytes, int32_t size);
    // The processor's note map (128 signed entries): what the library's grooves and fills are
    // played, dragged and saved through.
    void takeNoteMap(const uint8_t* bytes, int32_t size);
    void fillStyleList();
    void fillGrooveList(int32_t superStyle, int32_t style);
    void fillFillList(int32_t superStyle, int32_t style, int32_t groove);
    // The style of the editor's library at these indices, or null.
    const GrooveStyle* styleOf(int32_t superStyle, int32_t style) const;
    // A groove or fill row of the browser for `slot` (its indices and kind set), with the page's
    // bars and velocity; `kind` and `number` name its exported file.
    OrvListRow itemRow(const GrooveItem& item, const GrooveSlot& slot, const char* kind,
                       int32_t number);
    void chooseStyleRow(int32_t row);
    void chooseGroove(int32_t groove);
    void chooseFill(int32_t fill);
    void stepItem(bool forward);
    void setAuditioned(int32_t list, int32_t row);
    // The auditioned row's progress bar (0: none).
    void showAuditionProgress(float fraction);
    void playGroove(float value);
    void playComposer(float value);
    void setComposerCleared(bool cleared);
    void restoreBrowser();
    int32_t styleRowOf(int32_t superStyle, int32_t style) const;
    void showGrooveName(const char* name);

    static constexpr std::array<int8_t, kNoteMapBytes> filledNoteMap()
    {
        std::array<int8_t, kNoteMapBytes> a{};
        a.fill(-1);
        return a;
    }

    // The mapping editor (GuiMapping.cpp).
    static constexpr std::array<int32_t, 51> filledSlots()
    {
        std::array<int32_t, 51> a{};
        a.fill(-1);
        return a;
    }
    bool handleMappingCommand(int32_t index, float value);
    void mappingBeginEdit(int32_t index);
    void mappingEndEdit(int32_t index);
    void onLearnResult(int32_t id);
    void onMappingPanelShown(int32_t panel);
    int32_t slotValue(int32_t box);
    void setMappingParameter(int32_t param, float value);
    void setMarker(int32_t box, int32_t picture);
    void clearMarkers();
    void clearHighlights();
    void showNoteSlotAdornments(int32_t slot, bool visible);
    void deselectMappingSlot();
    void deselectEdrumSlot();
    void clearLearnTargets();
    void clickMappingBackground();
    void showMappingProblem();
    void stepNoteSlot(int32_t direction);
    void stepEdrumValue(int32_t param, int32_t direction);
    void confirmRemove();
    void resetMapping();
    void backToMappingPanel();
    void prepareMappingFileOperation();
    // Shows the preset chooser; `chosen` gets the one file chosen when it ends. False when no
    // chooser could be shown.
    bool runMappingSelector(bool save, std::function<void(const std::string&)> chosen);
    // Chooser results reach the editor only while it lives.
    std::shared_ptr<bool> selectorAlive_ = std::make_shared<bool>(true);
    // The kit picker: made with the pages, its lines from the controller's kit status.
    void buildKitPicker();
    void updateKitPicker();
    std::vector<std::string> readKitMenu();
    void chooseKitRow(int32_t row);
    void showWriteAccessNotice();
    void hideWriteAccessNotice();
    void releaseWriteAccessNotice();

    // Idle steps.
    void runReleases();
    void runAutoRepeat();
    void runHitLights();
    void runHitFlashes();
    void runPendingPage();
    void runRescale();
    void runSettingsRequests();
    void runLearnBlink();
};

}  // namespace bf
