// CGui: the idle tick (page switches, releases, the deferred re-scale, auto-repeat, hit
// lights and flashes, the requested refresh) and the hover reports.
#include "gui/editor/Gui.h"
#include "gui/editor/GuiControls.h"
#include "gui/toolkit/Frame.h"
#include "gui/widgets/Led.h"

namespace bf {

using namespace editor;

namespace {

constexpr int32_t kActiveImage = 4;
constexpr int32_t kHitImage = 5;
// The first repeat comes 500 ms after the press, then one every 100 ms. Held for 800 ms, a control
// fires at about 500, 600, 700 and 800 ms, as far as idle ticks allow.
constexpr uint32_t kFirstRepeatMs = 500;
constexpr uint32_t kRepeatMs = 100;

}  // namespace

void CGui::onIdle()
{
    COrvEditor::onIdle();
    if (!uiOpen)
        return;
    // A block marked by its delete image leaves the composer.
    if (CDropContainer* strip = composerStrip(); strip != nullptr && strip->hasMarked())
        strip->removeMarked();
    // All the steps below run only while the UI is open, in this order, once per tick.
    runPendingPage();
    runSettingsRequests();
    runReleases();
    runRescale();
    runAutoRepeat();
    runLearnBlink();
    runHitLights();
    runHitFlashes();
    if (refreshRequested) {
        refreshRequested = false;
        refreshAll();
    }
}

void CGui::runPendingPage()
{
    if (pendingPage < 0)
        return;
    const int32_t p = pendingPage;
    setParameterNotify(kPageParam, pendingPageValue);
    // The request is cleared before the page is shown, so a new request raised while showing
    // survives to the next tick.
    pendingPage = -1;
    pendingPageValue = -1.f;
    showMainPage(p);
}

void CGui::runSettingsRequests()
{
    // A negative value means no panel switch is pending.
    if (pendingPanel >= 0.f) {
        const float panel = pendingPanel;
        pendingPanel = -1.f;
        switchSettingsPanel(panel);
    }
    if (!closeSettingsPending)
        return;
    closeSettingsPending = false;
    pendingPanel = -1.f;
    frame->setFocusView(nullptr);
    if (modalPage() == kPageSettings)
        closeNotice();  // notices that arrived meanwhile come up now
    frame->invalid();
    editing = false;
    // The processor keeps what was learned while the page was open.
    if (closeSettingsAccept)
        sendMessage(206, 0.f);
}

void CGui::runReleases()
{
    // Due entries leave in order; while the first is not due, it and the pending ones behind
    // it count down.
    Release* head = &clickQueue[static_cast<size_t>(clickRead)];
    if (head->pending && head->countdown <= 0) {
        while (head->pending && head->countdown <= 0) {
            sendMessage(168, -head->value);
            head->pending = false;
            clickRead = (clickRead + 1) % kClickQueueSize;
            head = &clickQueue[static_cast<size_t>(clickRead)];
        }
        return;
    }
    // Starting at the head, each pending entry counts down until the first free slot. The ring is
    // visited at most once even when every entry is pending.
    for (int32_t n = 0, i = clickRead; n < kClickQueueSize; ++n, i = (i + 1) % kClickQueueSize) {
        Release& entry = clickQueue[static_cast<size_t>(i)];
        if (!entry.pending)
            break;
        if (entry.countdown > 0)
            --entry.countdown;
    }
}

void CGui::runRescale()
{
    // The new scale is applied once, on the tick that takes the countdown to zero; a countdown of
    // 3 applies on the third tick.
    if (rescaleCountdown > 0 && --rescaleCountdown == 0)
        setScale(scaleFactor);
}

void CGui::runAutoRepeat()
{
    if (repeatControl < 0)
        return;
    const uint32_t now = tickCount();
    // Unsigned subtraction keeps the elapsed time correct when the tick counter wraps.
    const uint32_t elapsed = now - repeatStart;
    if (elapsed < (repeatFirst ? kFirstRepeatMs : kRepeatMs))
        return;
    repeatFirst = false;
    repeatStart = now;
    if (auto* c = dynamic_cast<CControl*>(control(repeatControl)))
        valueChanged(c);
}

void CGui::runHitLights()
{
    // The hit bits are taken and cleared in one atomic step, so hits set after this point wait for
    // the next tick instead of being lost.
    const uint32_t bits = hitBits.exchange(0);
    auto* master = dynamic_cast<CLed*>(control(kMasterButton));
    for (int32_t i = 0; i < kHitChannels; ++i) {
        if ((bits & (1u << i)) == 0)
            continue;
        if (auto* light = dynamic_cast<CLed*>(control(kFirstChannelButton + i)))
            light->setImage(0, image(kHitImage), 2);
        if (master != nullptr)
            master->setImage(0, image(kHitImage), 2);
        // Each hit channel stays lit for kHitTicks ticks; a new hit starts its count again.
        hitLeds[static_cast<size_t>(i)] = kHitTicks;
    }
    bool running = false;
    for (int32_t i = 0; i < kHitChannels; ++i) {
        int32_t& countdown = hitLeds[static_cast<size_t>(i)];
        if (countdown == 0)
            continue;
        if (--countdown == 0) {
            if (auto* light = dynamic_cast<CLed*>(control(kFirstChannelButton + i)))
                light->setImage(0, image(kActiveImage), 2);
        } else {
            running = true;
        }
    }
    // The master light goes back to the active image once no channel's count is still running. The
    // background check avoids setting the image again on every tick.
    if (!running && master != nullptr && master->getBackground() != image(kActiveImage))
        master->setImage(0, image(kActiveImage), 2);
}

void CGui::runHitFlashes()
{
    for (int32_t k = 0; k < kHitFlashes; ++k) {
        int32_t& countdown = hitFlashes[static_cast<size_t>(k)];
        // A count of zero means the flash is idle; it is hidden on the tick its count reaches
        // zero.
        if (countdown > 0 && --countdown == 0)
            showControl(kFirstFlash + k, false);
    }
}

void CGui::onControlHover(int32_t index, bool editingNow)
{
    if (pressedInstrument >= 0) {
        dragInstruments();
        return;
    }
    // The value tip is hidden only when the pointer moves to another control and no edit is under
    // way.
    if (!editingNow && valueTipControl >= 0 && index != valueTipControl)
        hideValueTip();
}

void CGui::dragInstruments()
{
    // While an instrument button is held, the buttons passed over take its state.
    CPoint where;
    if (frame == nullptr || !frame->getCurrentMouseLocation(where))
        return;
    // The mouse position comes in frame coordinates and is mapped back through the frame's
    // transform into the coordinates the controls are laid out in.
    frame->getTransform().inverse().transform(where);
    const int32_t over = controlAt(where);
    // Only controls numbered from the first channel button to the master button take part; the
    // held button itself is skipped.
    if (over < kFirstChannelButton || over > kMasterButton || over == pressedInstrument)
        return;
    auto* pressed = dynamic_cast<CControl*>(control(pressedInstrument));
    auto* target = dynamic_cast<CControl*>(control(over));
    // Only a button whose value differs is changed, so each button passed over reports its change
    // once rather than on every hover.
    if (pressed == nullptr || target == nullptr || target->getValue() == pressed->getValue())
        return;
    target->setValue(pressed->getValue());
    target->invalid();
    valueChanged(target);
}

}  // namespace bf
