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
#include "grooves/GrooveSlot.h"
#include "gui/OrvEditor.h"
#include "gui/editor/EditorTables.h"
#include "gui/editor/Language.h"
#include "settings/SettingsStore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace bf {

class COrvLabel;
class CBmpFont;
class CLed;

class CGui : public COrvEditor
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

    // Pages.
    void showMainPage(int32_t page);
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
    // Processor status flags.
    bool contentMissing = false;
    bool contentWrong = false;
    bool sampleRateLow = false;
    // Settings-page values of the processor (179, 181–184) that arrived before openEditor had
    // applied the stored preferences; applied after them.
    std::vector<std::pair<int32_t, float>> parkedViewValues;
    bool windowBuilt = false;  // openEditor has applied the stored preferences
    // The folder of the module binary; the help pages lie in the bundle beside it.
    std::string moduleFolder;

private:
    SettingsStore store_;
    std::array<CViewContainer*, editor::kPageCount> pages_{};
    std::array<uint8_t, editor::kPageCount> pageVisible_{};
    std::array<CView*, editor::kControlCount> views_{};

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
    void showReportedNotices();
    void applyStoredLanguage();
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

    // Idle steps.
    void runReleases();
    void runAutoRepeat();
    void runHitLights();
    void runHitFlashes();
    void runPendingPage();
    void runRescale();
    void runSettingsRequests();
};

}  // namespace bf
