// CGui: main pages, the modal view and its notice queue, dialogs inside the settings page,
// the mixer value label and small helpers on controls.
#include "gui/editor/Gui.h"
#include "gui/editor/GuiControls.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Led.h"
#include "settings/SettingFiles.h"

#include <algorithm>

namespace bf {

using namespace editor;

namespace {

// Only these three pages are accepted by showMainPage.
constexpr int32_t kMainPages[] = {CGui::kPageMixer, CGui::kPageKit, CGui::kPageGrooves};
constexpr int32_t kSettingsPanels[] = {15, 16, 17, 18};
constexpr int32_t kPanelButtonsFirst = 169;
constexpr int32_t kPanelButtonsLast = 172;
constexpr int32_t kPresetsButton = 245;
constexpr int32_t kPageSavingNotice = 7;
constexpr int32_t kSavingNoticeCheckbox = 23;
constexpr int32_t kTipWidth = 40;
constexpr int32_t kTipHeight = 14;

bool isMainPage(int32_t p)
{
    return std::find(std::begin(kMainPages), std::end(kMainPages), p) != std::end(kMainPages);
}

}  // namespace

void CGui::setControlValue(int32_t index, float value)
{
    // Indices with no control, or whose view is not a CControl, are ignored.
    if (auto* c = dynamic_cast<CControl*>(control(index))) {
        c->setValue(value);
        c->setDirty(true);
    }
}

void CGui::showControl(int32_t index, bool visible)
{
    if (CView* view = control(index)) {
        view->setVisible(visible);
        view->invalid();
    }
}

void CGui::showMainPage(int32_t p)
{
    if (frame == nullptr || !isMainPage(p) || page(p) == nullptr)
        return;
    CViewContainer* target = page(p);
    // preparePage runs even when p is already shown; in that case the page is only redrawn.
    preparePage(p);
    if (p == currentPage && target->getParentView() == frame) {
        target->invalid();
        return;
    }
    for (int32_t other : kMainPages) {
        CViewContainer* container = page(other);
        if (other != p && container != nullptr && container->getParentView() == frame)
            frame->removeView(container, true);
    }
    if (target->getParentView() == nullptr) {
        // A page newly added to the frame gets an extra reference, which is dropped again if
        // addView fails.
        target->remember();
        // Below a modal view, if one is shown.
        CView* modal = frame->getModalView();
        if (!(modal != nullptr ? frame->addView(target, modal) : frame->addView(target)))
            target->forget();
    }
    currentPage = p;
    frame->invalid();
}

bool CGui::showModal(int32_t p)
{
    CViewContainer* container = page(p);
    // Only one modal view at a time: a second request returns false.
    if (frame == nullptr || container == nullptr || frame->getModalView() != nullptr)
        return false;
    preparePage(p);
    if (CView* parent = container->getParentView()) {
        // The extra reference spans the removal from the old parent and the setModalView call.
        container->remember();
        parent->asViewContainer()->removeView(container, true);
        const bool shown = frame->setModalView(container);
        container->forget();
        return shown;
    }
    return frame->setModalView(container);
}

void CGui::closeModal()
{
    if (frame != nullptr)
        frame->setModalView(nullptr);
}

void CGui::closeNotice()
{
    closeModal();
    // Queued pages open in order, one per close. A page whose showModal fails has already been
    // removed from the queue.
    if (!pendingModalPages.empty()) {
        const int32_t next = pendingModalPages.front();
        pendingModalPages.pop_front();
        showModal(next);
    }
}

void CGui::showInSettings(int32_t p)
{
    CViewContainer* settings = page(kPageSettings);
    CViewContainer* container = page(p);
    if (settings == nullptr || container == nullptr)
        return;
    preparePage(p);
    // Attaches the page if needed, raises it to the top and enables the mouse. hideInSettings
    // keeps the page attached but hidden and mouse-disabled.
    if (container->getParentView() != settings) {
        container->remember();
        if (!settings->addView(container))
            container->forget();
    }
    settings->changeViewZOrder(container, settings->getNbViews() - 1);
    container->setMouseEnabled(true);
    setPageVisible(p, true);
    container->invalid();
}

void CGui::hideInSettings(int32_t p)
{
    if (CViewContainer* container = page(p)) {
        setPageVisible(p, false);
        container->setMouseEnabled(false);
        if (CView* parent = container->getParentView())
            parent->invalid();
    }
}

void CGui::openSettings()
{
    savedLanguage = languageIndex;
    // Playback is stopped, the four play controls are cleared and the audition progress is reset
    // before the settings page opens.
    sendFlag(2, false);
    sendFlag(1, false);
    for (int32_t play : {563, 564, 565, 566})
        setControlValue(play, 0.f);
    groovePlaying = false;
    composerPlaying = false;
    showAuditionProgress(0.f);
    // The processor backs up the mapping and starts learning.
    clearMarkers();
    sendMessage(204, 0.f);
    showControl(244, false);
    clearHighlights();
    if (showSavingNotice)
        showInSettings(kPageSavingNotice);
    savedScaleIndex = scaleIndex;
    savedScaleFactor = scaleFactor;
    // The panel is switched only if the settings page actually became the modal view.
    if (showModal(kPageSettings))
        switchSettingsPanel(settingsPanel);
}

void CGui::closeSavingNotice()
{
    // A checked box writes "1" and turns the notice off for good; otherwise the notice is only
    // hidden this time.
    if (valueOf(kSavingNoticeCheckbox) > 0.5f) {
        store_.WriteSettingFile(kSavingWarningFile, "1");
        showSavingNotice = false;
    }
    hideInSettings(kPageSavingNotice);
}

void CGui::enableSavingNotice()
{
    // Only acts while Shift is held.
    if (frame == nullptr || (frame->getCurrentMouseButtons() & kShift) == 0)
        return;
    store_.WriteSettingFile(kSavingWarningFile, "0");
    showSavingNotice = true;
}

float CGui::valueOf(int32_t index) const
{
    auto* c = dynamic_cast<CControl*>(control(index));
    return c != nullptr ? c->getValue() : 0.f;
}

void CGui::switchSettingsPanel(float value)
{
    // Values strictly between 0 and 1 map to value×128, truncated; every other value maps to 0.
    // Example: 2/128 gives panel 2, and 1.0 gives 0.
    const int32_t k = value > 0.f && value < 1.f ? static_cast<int32_t>(value * 128.f) : 0;
    setControlValue(kSettingsMenu, value);
    settingsPanel = value;
    showControl(kPresetsButton, k == 1);
    sendMessage(190, -1.f);
    sendMessage(192, -1.f);
    onMappingPanelShown(k);
    CViewContainer* settings = page(kPageSettings);
    if (settings == nullptr)
        return;
    for (int32_t p : kSettingsPanels) {
        CViewContainer* panel = page(p);
        if (panel != nullptr && panel->getParentView() == settings)
            settings->removeView(panel, true);
    }
    // Values of k of 4 or more leave no panel attached.
    if (k >= 0 && k < 4) {
        CViewContainer* panel = page(kSettingsPanels[k]);
        preparePage(kSettingsPanels[k]);
        if (panel != nullptr) {
            panel->remember();
            if (!settings->addView(panel))
                panel->forget();
            setPageVisible(kSettingsPanels[k], true);
        }
        for (int32_t b = kPanelButtonsFirst; b <= kPanelButtonsLast; ++b)
            showControl(b, k < 2);
        // The page's own buttons that show with a panel lie over its picture.
        for (int32_t b : {kPanelButtonsFirst, kPanelButtonsFirst + 1, kPanelButtonsFirst + 2,
                          kPanelButtonsLast, kPresetsButton})
            if (CView* button = control(b);
                button != nullptr && button->isVisible() && button->getParentView() == settings)
                settings->changeViewZOrder(button, settings->getNbViews() - 1);
    }
    // The saving notice stays on top while it is up.
    if (CViewContainer* notice = page(kPageSavingNotice);
        notice != nullptr && notice->getParentView() == settings) {
        // The notice is raised again only while it is enabled, visible and not fully transparent;
        // otherwise it is hidden.
        if (showSavingNotice && notice->isVisible() && notice->getAlphaValue() > 0.f)
            showInSettings(kPageSavingNotice);
        else
            hideInSettings(kPageSavingNotice);
    }
    settings->invalid();
}

void CGui::showValueTip(int32_t index)
{
    CView* view = control(index);
    CViewContainer* mixer = page(kPageMixer);
    if (valueTip == nullptr || view == nullptr || mixer == nullptr)
        return;
    char text[64];
    getParameterDisplay(parameterOfControl(index), text, sizeof text);
    valueTip->setText(text);
    const CRect& r = view->getViewSize();
    // The tip is centered on the control and placed 18 above its bottom edge. Controls 61–73 get
    // it 32 above the bottom, and 115–127 get it 6 below. Example: a control spanning x 100–140
    // gives x = 100.
    CCoord x = (r.left + r.right - kTipWidth) / 2;
    CCoord y = r.bottom - 18;
    if (index >= 61 && index <= 73)
        y = r.bottom - 32;
    else if (index >= 115 && index <= 127)
        y = r.bottom + 6;
    // The tip is clamped to the mixer page so it stays fully inside.
    x = std::clamp<CCoord>(x, 0, mixer->getWidth() - kTipWidth);
    y = std::clamp<CCoord>(y, 0, mixer->getHeight() - kTipHeight);
    // Invalidated before and after the move, so both the old and new areas are redrawn.
    valueTip->invalid();
    valueTip->setViewSize(CRect(x, y, x + kTipWidth, y + kTipHeight));
    valueTip->setVisible(true);
    valueTip->invalid();
    valueTipControl = index;
}

void CGui::hideValueTip()
{
    if (valueTip != nullptr && valueTip->isVisible()) {
        valueTip->setVisible(false);
        valueTip->invalid();
    }
    valueTipControl = -1;
}

}  // namespace bf
