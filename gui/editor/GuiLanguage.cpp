// CGui: languages (picture groups, the two flag selectors, the first-run screen) and the
// interface scale (scaling file, zoom, the host's view size); the settings page's OK and
// Cancel for these preferences.
#include "gui/editor/Gui.h"
#include "gui/editor/GuiControls.h"
#include "gui/editor/GuiExport.h"
#include "gui/editor/GuiKitImport.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/AboutView.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Led.h"
#include "gui/widgets/OrvKnobs.h"
#include "gui/widgets/OrvListControl.h"
#include "settings/SettingFiles.h"

#include <algorithm>
#include <string>

namespace bf {

using namespace editor;

namespace {

constexpr int32_t kLanguageSelector = 182;
constexpr int32_t kFirstRunFlags = 1;
constexpr int32_t kNextButton = 2;
constexpr int32_t kNextArrow = 3;
constexpr int32_t kNextImage = 70;
// The about box's version-check picture is its first picture.
constexpr int32_t kVersionCheckPicture = 0;

}  // namespace

void CGui::setLanguage(int32_t index)
{
    setControlValue(kLanguageSelector, flagValueOfLanguage(index));
    // Only the six languages have pictures; another index leaves them as they are.
    if (languageCode(index) == nullptr)
        return;
    languageIndex = index;
    applyLanguageTexts();
    showPicturesIn(index);
    if (!uiOpen || frame == nullptr)
        return;
    for (const LanguageGroupUse& use : kLanguageGroupUses) {
        CView* target = use.isPage ? page(use.target) : control(use.target);
        // A page not shown yet takes its language's picture when it is first shown.
        if (target == nullptr || (use.isPage && target->getBackground() == nullptr))
            continue;
        {
            target->setBackground(image(use.firstImage + groupMember(use.order, index)));
            target->invalid();
        }
    }
    if (aboutView != nullptr)
        aboutView->setPicture(kVersionCheckPicture,
                              image(kVersionCheckImage + groupMember(GroupOrder::Standard, index)));
    frame->invalid();
}

void CGui::applyLanguageTexts()
{
    if (midiExporter_)
        midiExporter_->setLanguage(languageIndex);
    updateKitPicker();
    if (kitImporter_)
        kitImporter_->setLanguage(languageIndex);
    setAboutTexts();
    if (frame == nullptr)
        return;
    for (int32_t index = 0; index < kControlCount; ++index) {
        const ControlRow& row = kControlTable[index];
        CView* view = control(index);
        if (view == nullptr)
            continue;
        if (auto* list = dynamic_cast<CDropdownLst*>(view);
            list != nullptr && row.list > 0 && row.list < kItemListCount) {
            const ItemList& items = kItemLists[row.list];
            list->clearItems();
            for (int32_t i = 0; i < items.count; ++i)
                list->addItem(itemText(items.first + i, languageIndex).c_str());
            // The closed list shows the chosen entry's new words.
            list->setValue(list->getValue());
            list->invalid();
        } else if (auto* knob = dynamic_cast<COrvTextKnob*>(view);
                   knob != nullptr && row.kind == kKindNoteKnob) {
            knob->setText(noteName(noteNameEntry(knob->getValue()), languageIndex));
            knob->invalid();
        }
    }
}

void CGui::setScale(double factor)
{
    if (frame == nullptr)
        return;
    // The frame zooms even when the host refuses the new size.
    setEditorZoom(factor);
}

void CGui::parseScaling(const char* text)
{
    const Scaling scaling = editor::parseScaling(text != nullptr ? text : "");
    scaleIndex = scaling.index;
    scaleFactor = scaling.factor;
}

double CGui::scaleFactorOf(int32_t index) const
{
    if (const auto factor = scaleFactorOfIndex(index))
        return *factor;
    if (const auto text = store_.ReadSettingFile(kUiScalingFile)) {
        const Scaling scaling = editor::parseScaling(*text);
        return scaling.factor;
    }
    return 1.0;
}

void CGui::chooseScale(int32_t segment)
{
    if (segment == scaleIndex || !scaleFactorOfIndex(segment))
        return;
    scaleIndex = segment;
    scaleFactor = scaleFactorOf(segment);
    setScale(scaleFactor);
}

void CGui::closeSettings(bool accept)
{
    deselectAll();
    hideWriteAccessNotice();
    if (accept) {
        if (scaleIndex != savedScaleIndex)
            store_.WriteSettingFile(
                kUiScalingFile,
                FormatScalingPercent(static_cast<long>(scaleFactorOf(scaleIndex) * 100.0)));
        importSignature = importSignatureChoice > 0.5f;
        // Exports from the lists and the composer follow the choice at once.
        for (int32_t list : {568, 569})
            if (COrvListControl* rows = browserList(list))
                rows->setImportSignature(importSignature);
        if (CDropContainer* strip = composerStrip())
            strip->setImportSignature(importSignature);
        store_.WriteSettingFile(kImportSignatureFile, importSignature ? "true" : "false");
        store_.WriteSettingFile(kLanguageFile, languageCode(languageIndex));
        // The preferences are written; a mapping that fails its checks keeps the page open
        // with the dialog that explains why.
        showControl(244, false);
        if (!validateMapping()) {
            showMappingProblem();
            return;
        }
    } else {
        setControlValue(kImportSignatureBox, importSignature ? 1.f : 0.f);
        importSignatureChoice = importSignature ? 1.f : 0.f;
        setLanguage(savedLanguage);
        store_.WriteSettingFile(kLanguageFile, languageCode(languageIndex));
        // The processor restores the mapping it backed up when the page opened.
        sendMessage(205, 0.f);
        // Back to the factor the page was opened with, also after the defaults button took
        // the index back without the factor.
        if (scaleIndex != savedScaleIndex || scaleFactor != savedScaleFactor) {
            scaleIndex = savedScaleIndex;
            scaleFactor = savedScaleFactor;
            setScale(scaleFactor);
            setControlValue(kScaleSelector, static_cast<float>(scaleIndex) / 128.f);
        }
    }
    // The page closes at the next idle tick.
    closeSettingsPending = true;
    closeSettingsAccept = accept;
}

void CGui::chooseFirstRunFlag(int32_t segment)
{
    auto* next = dynamic_cast<CLed*>(control(kNextButton));
    if (segment < 0 || segment >= kLanguageCount) {
        showControl(kNextButton, false);
        return;
    }
    if (next != nullptr)
        next->setImage(0, image(kNextImage + segment), 1);
    showControl(kNextButton, true);
    showControl(kNextArrow, true);
    CView* notice = control(kWriteAccessNotice);
    if (notice != nullptr && notice->isVisible() && notice->getAlphaValue() > 0.f) {
        notice->setBackground(image(kWriteAccessImage + segment));
        notice->invalid();
    }
}

void CGui::confirmFirstRunLanguage()
{
    auto* flags = dynamic_cast<CControl*>(control(kFirstRunFlags));
    const float value = flags != nullptr ? flags->getValue() : 0.5f;
    const auto language = value >= 0.f && value < 1.f
                              ? languageOfFlag(static_cast<int32_t>(value * 128.f))
                              : std::nullopt;
    if (!language)
        return;
    store_.WriteSettingFile(kLanguageFile, languageCode(*language));
    setLanguage(*language);
    closeModal();
    // The first-run screen took the place of the notices shown at opening: the content
    // notice comes first, the sample-rate notice waits behind it.
    if (sampleRateLow && std::find(pendingModalPages.begin(), pendingModalPages.end(),
                                   kPageSampleRateLow) == pendingModalPages.end())
        pendingModalPages.push_back(kPageSampleRateLow);
    const int32_t notice =
        contentWrong ? kPageContentWrong : (contentMissing ? kPageContentMissing : -1);
    if (notice < 0) {
        closeNotice();
        return;
    }
    std::erase(pendingModalPages, notice);
    showModal(notice);
}

}  // namespace bf
