// CGui: construction, the open and close sequences, destruction.
#include "gui/editor/Gui.h"

#include "content/KitLibrary.h"
#include "grooves/GrooveLibrary.h"
#include "gui/editor/GuiControls.h"
#include "gui/editor/GuiExport.h"
#include "gui/editor/GuiKitImport.h"
#include "gui/editor/HelpLinks.h"
#include "gui/editor/Texts.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/AboutView.h"
#include "gui/widgets/BmpFont.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/OrvKnobs.h"
#include "platform/Clock.h"
#include "platform/ModulePath.h"
#include "settings/FileHelpers.h"
#include "settings/SettingFiles.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace bf {

using namespace editor;

namespace {

const Steinberg::ViewRect kEditorRect(0, 0, kEditorWidth, kEditorHeight);

struct FontDef
{
    const char* image;
    const char* metrics;
};
constexpr FontDef kFontDefs[CGui::kFontCount] = {
    {"FontHi.png", "FontHi.png.gdr"},         {"FontLow.png", "FontHi.png.gdr"},
    {"FontHi_Grooves.png", "FontHi.png.gdr"}, {"FontHi.png", "FontEqNum.png.gdr"},
    {"FontWhite.png", "FontEqNum.png.gdr"},   {"FontWhite.png", "FontHi.png.gdr"},
    {"bigfont.png", "bigfont.png.gdr"},
};

// Values the window reports to the processor when it opens and closes.
constexpr int32_t kWindowOpenMessage = 214;
constexpr int32_t kSettingsOpenMessage = 180;
constexpr int32_t kSavedScaleMessage = 181;
constexpr int32_t kPanelMessage = 179;
constexpr int32_t kSavedLanguageMessage = 183;
constexpr int32_t kLanguageMessage = 182;
constexpr int32_t kScaleMessage = 184;

}  // namespace

CGui::CGui(IEditorController* controller_, const SettingsStore& store)
    : COrvEditor(controller_, &kEditorRect), moduleFolder(platform::moduleFolder()), store_(store)
{
    loadFonts();
    showSavingNotice = store_.ReadSettingFile(kSavingWarningFile).value_or("") != "1";
    importSignature = store_.ReadSettingFile(kImportSignatureFile).value_or("") == "true";
    // The preset dialogs start in the user's preset folder (made here), unless the settings
    // live in an override folder.
    if (store_.GetSettingsOverrideFolder().value_or("").empty())
        mappingPresetFolder = store_.MappingPresetFolder();
    containers = pages_.data();
    containerVisible = pageVisible_.data();
    containerCount = kPageCount;
    controls = views_.data();
    controlRecords = std::make_unique<ControlRecord[]>(kControlCount);
    controlCount = kControlCount;
}

CGui::~CGui()
{
    // A host that releases the view without removing it first.
    if (frame != nullptr)
        close();
    if (composer_ != nullptr)
        composer_->forget();
    if (composerBack_ != nullptr)
        composerBack_->forget();
}

void CGui::loadFonts()
{
    for (int32_t f = 0; f < kFontCount; ++f) {
        fonts[static_cast<size_t>(f)] =
            makeOwned<CBmpFont>(kFontDefs[f].image, kFontDefs[f].metrics);
        fonts[static_cast<size_t>(f)]->setClip(true);
    }
}

uint32_t CGui::tickCount() const
{
    return platform::tickMilliseconds();
}

CView* CGui::control(int32_t index) const
{
    return index >= 0 && index < kControlCount ? views_[static_cast<size_t>(index)] : nullptr;
}

CViewContainer* CGui::page(int32_t index) const
{
    return index >= 0 && index < kPageCount ? pages_[static_cast<size_t>(index)] : nullptr;
}

CBitmap* CGui::image(int32_t index) const
{
    if (index < 0 || index >= kImageCount)
        return nullptr;
    // Pictures are loaded when first used and kept while the editor lives: a window shows
    // only one language of each group, and a picture decoded once serves every later editor.
    SharedPointer<CBitmap>& picture = images[static_cast<size_t>(index)];
    if (!picture) {
        const bool drawnOver = isDrawnOverEnglish(index);
        const std::string name = drawnOver ? kImageTable[index] : imageName(index, pictureLanguage);
        picture = makeOwned<CBitmap>(CResourceDescription(name));
        // A picture that comes back empty is asked for once more under the same name.
        if (picture->getWidth() == 0)
            picture = makeOwned<CBitmap>(CResourceDescription(name));
        // Words in English rather than no picture at all.
        if (picture->getWidth() == 0 && name != kImageTable[index])
            picture = makeOwned<CBitmap>(CResourceDescription(kImageTable[index]));
        if (drawnOver && pictureLanguage != 0)
            showTranslation(*picture, index, pictureLanguage);
    }
    return picture.get();
}

void CGui::showTranslation(CBitmap& picture, int32_t index, int32_t language) const
{
    const CResourceDescription name(imageName(index, language));
    if (!isDrawnOverEnglish(index)) {
        picture.reload(name);
        return;
    }
    // The English page with the language's words drawn over it, composed once per process
    // like a decoded picture and shared by every editor.
    CBitmap english{CResourceDescription(kImageTable[index])};
    CBitmap words{name};
    if (!english.isLoaded())
        return;
    if (language == 0 || !words.isLoaded()) {
        picture.adopt(english, english.getResourceDescription());
        return;
    }
    static std::mutex mutex;
    static std::map<std::string, SharedPointer<CBitmap>> composedPages;
    std::lock_guard<std::mutex> lock(mutex);
    SharedPointer<CBitmap>& composed = composedPages[name.name()];
    if (!composed) {
        const CRect area(0, 0, english.getWidth(), english.getHeight());
        composed = renderBitmap(area.getWidth(), area.getHeight(), [&](CDrawContext& context) {
            english.draw(&context, area);
            words.draw(&context, area);
        });
    }
    picture.adopt(*composed, name);
}

void CGui::showPicturesIn(int32_t language)
{
    if (language == pictureLanguage || languageCode(language) == nullptr)
        return;
    pictureLanguage = language;
    for (int32_t index : kTranslatedImages) {
        if (CBitmap* picture = images[static_cast<size_t>(index)].get())
            showTranslation(*picture, index, language);
    }
}

CBmpFont* CGui::font(Font f) const
{
    return f >= 0 && f < kFontCount ? fonts[static_cast<size_t>(f)].get() : nullptr;
}

int32_t CGui::modalPage() const
{
    if (frame == nullptr || frame->getModalView() == nullptr)
        return -1;
    for (int32_t p = 0; p < kPageCount; ++p) {
        if (pages_[static_cast<size_t>(p)] != nullptr &&
            pages_[static_cast<size_t>(p)] == frame->getModalView())
            return p;
    }
    return -1;
}

void CGui::readScalingFile()
{
    if (!store_.ReadSettingFile(kUiScalingFile).has_value())
        store_.WriteSettingFile(kUiScalingFile, FormatScalingPercent(100));
    if (FileExistsUtf8(store_.ZoomResetFilePath())) {
        store_.WriteSettingFile(kUiScalingFile, FormatScalingPercent(100));
        scaleFactor = 1.0;
    }
}

bool CGui::open(void* parent, const PlatformType& type)
{
    return openEditor(parent, type);
}

bool CGui::openEditor(void* parent, const PlatformType& type)
{
    // 1. The scaling file exists from here on (when it can be written).
    readScalingFile();
    // 2. The frame.
    frame = new CFrame(CRect(0, 0, kEditorWidth, kEditorHeight), this);
    if (!frame->open(parent, type, platformConfig())) {
        frame->forget();
        frame = nullptr;
        return false;
    }
    // Groove rows and the composer strip hand their items to the exporter.
    midiExporter_ = std::make_unique<CGuiMidiExporter>(frame, store_, grooves_.get());
    midiExporter_->setLanguage(languageIndex);
    setMidiExporter(midiExporter_.get());
    // 3. Background and pages; the grooves page shows first. The pictures come in the stored
    // language at once, not in English first.
    const std::optional<int32_t> language = storedLanguage();
    if (language)
        showPicturesIn(*language);
    frame->setBackground(image(0));
    createPages();
    kitImporter_ =
        std::make_unique<CGuiKitImporter>(frame, page(kPageKit), store_.WritePath(kKitFolderName));
    kitImporter_->setLanguage(languageIndex);
    showMainPage(kPageGrooves);
    // 4. Controls.
    createControls();
    attachControls();
    // 5. The mixer value label.
    createValueTip();
    // 6. Scale.
    setControlValue(kScaleSelector, 1.f / 128.f);
    scaleIndex = kDefaultScaleIndex;
    if (const auto text = store_.ReadSettingFile(kUiScalingFile)) {
        parseScaling(text->c_str());
        setControlValue(kScaleSelector, static_cast<float>(scaleIndex) / 128.f);
        setScale(scaleFactor);
        rescaleCountdown = kRescaleTicks;
    }
    // 7. The about box.
    buildAboutBox();
    // 8.-9. The composer, the groove-name display and the browser lists.
    buildGroovesPage();
    buildKitPicker();
    midiExporter_->setLibrary(grooves_.get());
    // 10. The main page from parameter 55.
    const float pageValue = getParameter(55);
    if (pageValue < 0.3f)
        showMainPage(kPageKit);
    else if (pageValue > 0.6f)
        showMainPage(kPageMixer);
    else if (pageValue >= 0.4f)
        showMainPage(kPageGrooves);
    // 11. Open; the flashes wait for hits.
    uiOpen = true;
    for (int32_t k = 0; k < kHitFlashes; ++k)
        showControl(kFirstFlash + k, false);
    hitFlashes.fill(0);
    // 12. Notices the processor reported.
    showReportedNotices();
    // 13. Every value.
    refreshAll();
    updateMasterText();
    // The bars choice into the groove record (not sent, and no host edit at opening).
    if (auto* bars = dynamic_cast<CControl*>(control(562))) {
        updatingFromHost = true;
        chooseBars(bars->getValue());
        updatingFromHost = false;
    }
    // 14. The settings page, when the window closed with it open.
    if (settingsOpenOnClose) {
        settingsOpenOnClose = false;
        if (showSavingNotice)
            showInSettings(7);
        if (showModal(kPageSettings)) {
            switchSettingsPanel(settingsPanel);
            checkAllSlots();
            validateMapping();
        }
    }
    // 16. Language (the first-run screen when none is stored).
    applyStoredLanguage(language);
    // 15.
    setControlValue(kImportSignatureBox, importSignature ? 1.f : 0.f);
    importSignatureChoice = importSignature ? 1.f : 0.f;
    showControl(244, false);
    hideSlotAdornments();
    repeatControl = -1;
    showControl(kComposerUndo, composerCleared);
    // The processor's answer to the view's registration, when it came before the window.
    windowBuilt = true;
    std::vector<std::pair<int32_t, float>> parked;
    parked.swap(parkedViewValues);
    for (const auto& [id, value] : parked)
        onProcessorValue(id, value);
    // 17.
    sendMessage(kWindowOpenMessage, 1.f);
    return true;
}

namespace {

// The about box's lines in the order they are added.
enum AboutLine : int32_t
{
    kAboutBuildLine,
    kAboutVersionLine,
    kAboutConceptLine,
    kAboutHelpLine,
    kAboutProgrammingLine,
    kAboutProjectLine,
};
// Its links in the order they are added.
enum AboutLink : int32_t
{
    kAboutHelpLink,
    kAboutCreditsLink,
    kAboutVersionLink,
};

}  // namespace

void CGui::buildAboutBox()
{
    const CRect area(0, 0, kEditorWidth, kEditorHeight);
    createAboutView(area, image(3), nullptr, CRect());
    CBmpFont* white = font(kFontWhite);
    // The words come from setAboutTexts; the lines are placed here.
    addAboutText("", white, CRect(10, 8, 360, 22));
    char line[64];
    std::snprintf(line, sizeof line, "%ld.%ld.%ld.%ld%s", 2L, 1L, 5L, 1L, " VST3");
    addAboutText(line, white, CRect(428, 265, 645, 279));
    addAboutText("", white, CRect(428, 286, 645, 300));
    addAboutText("", white, CRect(428, 300, 645, 314));
    addAboutLink(CRect(428, 300, 645, 314), "");
    addAboutText("", white, CRect(428, 321, 645, 335));
    addAboutText("", white, CRect(428, 335, 645, 349));
    addAboutLink(CRect(428, 335, 645, 349), "");
    if (aboutView != nullptr)
        aboutView->addPicture(
            image(kVersionCheckImage + groupMember(GroupOrder::Standard, languageIndex)), 592, 492);
    addAboutLink(CRect(608, 530, 917, 553), "");
    setAboutTexts();
}

void CGui::setAboutTexts()
{
    if (aboutView == nullptr)
        return;
    const std::string stamp =
        uiText(TextId::AboutBuild, languageIndex) + formatBuildStamp(__DATE__, __TIME__);
    aboutView->setText(kAboutBuildLine, stamp.c_str());
    aboutView->setText(kAboutConceptLine, uiText(TextId::AboutConcept, languageIndex));
    aboutView->setText(kAboutHelpLine, uiText(TextId::AboutHelpPages, languageIndex));
    aboutView->setText(kAboutProgrammingLine, uiText(TextId::AboutProgramming, languageIndex));
    aboutView->setText(kAboutProjectLine, uiText(TextId::AboutProject, languageIndex));
    aboutView->setLinkTarget(kAboutHelpLink, helpUri(kHelpPage).c_str());
    aboutView->setLinkTarget(kAboutCreditsLink, helpUri(kHelpPage, "credits").c_str());
    aboutView->setLinkTarget(kAboutVersionLink, helpUri(kVersionPage).c_str());
    aboutView->invalid();
}

std::string CGui::helpUri(const char* page, const char* mark) const
{
    return helpPageUri(moduleFolder, page, mark, languageCode(languageIndex));
}

void CGui::showReportedNotices()
{
    if (contentMissing)
        showModal(kPageContentMissing);
    else if (contentWrong)
        showModal(kPageContentWrong);
    if (sampleRateLow) {
        if (modalPage() < 0)
            showModal(kPageSampleRateLow);
        else
            pendingModalPages.push_back(kPageSampleRateLow);
    }
}

std::optional<int32_t> CGui::storedLanguage() const
{
    const auto line = store_.ReadSettingFile(kLanguageFile);
    const auto code = line ? ParseLanguageCode(*line) : std::nullopt;
    return code ? languageOfCode(*code) : std::nullopt;
}

void CGui::applyStoredLanguage(std::optional<int32_t> index)
{
    if (index) {
        setLanguage(*index);
        return;
    }
    // The first-run language screen.
    if (store_.TestWriteAccess())
        showControl(kWriteAccessNotice, false);
    showControl(2, false);
    showControl(3, false);
    setControlValue(1, 0.5f);
    closeModal();
    showModal(kPageLanguageFirstRun);
}

void CGui::hideSlotAdornments()
{
    // Note slots: frame, highlight, up, down and remove of each of the 51 slots.
    for (int32_t first : {246, 348, 399, 450, 501})
        for (int32_t s = 0; s < 51; ++s)
            showControl(first + s, false);
    // E-drum groups: frame, highlight, up and down (and remove for the choke notes).
    for (int32_t first : {187, 192, 197, 203})
        for (int32_t member : {0, 2, 3, 4})
            showControl(first + member, false);
    for (int32_t k = 0; k < 6; ++k)
        for (int32_t member : {0, 2, 3, 4, 5})
            showControl(208 + 6 * k + member, false);
}

void CGui::close()
{
    if (frame == nullptr) {
        COrvEditor::close();
        return;
    }
    sendMessage(kWindowOpenMessage, 0.f);
    if (modalPage() == kPageSettings)
        settingsOpenOnClose = true;
    if (controller != nullptr)
        controller->setEditorViewSwitch(settingsOpenOnClose);
    sendMessage(kSettingsOpenMessage, settingsOpenOnClose ? 1.f : 0.f);
    if (settingsOpenOnClose) {
        sendMessage(kSavedScaleMessage, static_cast<float>(savedScaleIndex));
        sendMessage(kPanelMessage, settingsPanel);
        sendMessage(kSavedLanguageMessage, static_cast<float>(savedLanguage));
        sendMessage(kLanguageMessage, static_cast<float>(languageIndex));
        sendMessage(kScaleMessage, static_cast<float>(scaleIndex));
    }
    uiOpen = false;
    frame->setModalView(nullptr);
    hideValueTip();
    if (valueTip != nullptr) {
        if (CViewContainer* parent = valueTip->getParentView() != nullptr
                                         ? valueTip->getParentView()->asViewContainer()
                                         : nullptr)
            parent->removeView(valueTip, true);
        valueTip->forget();
        valueTip = nullptr;
    }
    closeGroovesPage();
    composerCleared = false;
    releaseWriteAccessNotice();
    destroyControls();
    kitPicker_ = nullptr;  // a view of the kit page
    kitImporter_.reset();
    destroyPages();
    if (midiExporter == midiExporter_.get())
        midiExporter = nullptr;
    midiExporter_.reset();
    pendingModalPages.clear();
    parkedViewValues.clear();
    windowBuilt = false;
    pendingPage = -1;
    repeatControl = -1;
    pressedInstrument = -1;
    COrvEditor::close();
}

}  // namespace bf
