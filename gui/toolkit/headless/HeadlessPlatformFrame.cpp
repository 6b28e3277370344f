/*
 * Implements a windowless backend whose state lives entirely in memory. Repaint requests collect
 * in a list, and render() merges them into non-overlapping bands and has CFrame draw each band
 * into an offscreen picture, which tests can then read pixel by pixel or save as PNG. Input
 * methods record the pointer position and buttons before passing each event to the CFrame
 * callback, so getCurrentMousePosition and getCurrentMouseButtons report what a test last sent.
 * Time is virtual: timers fire only inside advanceTime, which also delivers the non-modal file
 * selector results that runFileSelector queued.
 */
#include "gui/toolkit/headless/HeadlessPlatformFrame.h"

#include "gui/toolkit/DrawContext.h"

#include <algorithm>

namespace bf {

namespace {

// The union of `rects` as y-x bands: rectangles sorted by top, then left, that do not overlap;
// spans that touch are joined, and bands of the same spans that touch are merged.
std::vector<CRect> bandedUnion(const std::vector<CRect>& rects)
{
    // The sorted, de-duplicated top and bottom edges split the plane into horizontal strips, and
    // each strip gets the x spans of the rectangles that cover it. Example: (0,0,10,10) and
    // (5,5,15,15) give edges 0, 5, 10, 15 and the bands (0,0,10,5), (0,5,15,10) and (5,10,15,15).
    std::vector<CCoord> ys;
    for (const CRect& r : rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<CRect> out;
    size_t lastBand = 0;  // index in `out` of the previous band's first rectangle
    size_t lastCount = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const CCoord y0 = ys[i];
        const CCoord y1 = ys[i + 1];
        std::vector<std::pair<CCoord, CCoord>> spans;
        for (const CRect& r : rects) {
            // A rectangle either covers a strip fully or misses it, because strips lie between
            // consecutive edges and so no rectangle can end inside one.
            if (r.top <= y0 && r.bottom >= y1)
                spans.emplace_back(r.left, r.right);
        }
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<CCoord, CCoord>> merged;
        for (const auto& span : spans) {
            // Spans that overlap or merely touch (the next left is at most the current right) are
            // joined, so [0,5] and [5,8] become [0,8].
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        }
        if (merged.empty())
            continue;
        // A strip extends the previous band only when it starts where that band ends and has
        // exactly the same spans. While out is empty, lastCount is 0, so the comparison fails
        // before out is indexed.
        bool same = lastCount == merged.size() && out[lastBand].bottom == y0;
        for (size_t k = 0; same && k < merged.size(); ++k)
            same = out[lastBand + k].left == merged[k].first &&
                   out[lastBand + k].right == merged[k].second;
        if (same) {
            for (size_t k = 0; k < merged.size(); ++k)
                out[lastBand + k].bottom = y1;
            continue;
        }
        lastBand = out.size();
        lastCount = merged.size();
        for (const auto& span : merged)
            out.emplace_back(span.first, y0, span.second, y1);
    }
    return out;
}

}  // namespace

struct HeadlessPlatformFrame::Timer
{
    uint32_t interval;
    uint64_t due;
    std::function<void()> callback;
    bool alive = true;
};

class HeadlessPlatformFrame::TimerHandle final : public IPlatformTimer
{
public:
    explicit TimerHandle(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}
    // Destroying the handle only marks the shared timer dead, and advanceTime removes it from
    // timers_ later.
    ~TimerHandle() override { timer_->alive = false; }

private:
    std::shared_ptr<Timer> timer_;
};

HeadlessFrame* HeadlessFrame::of(CFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    // Returns null when the frame is null or when its backend is not the headless one.
    return dynamic_cast<HeadlessPlatformFrame*>(frame->getPlatformFrame());
}

HeadlessPlatformFrame::HeadlessPlatformFrame(IPlatformFrameCallback* callback, int32_t width,
                                             int32_t height)
    : callback_(callback), width_(0), height_(0)
{
    // Because width_ and height_ start at 0, this first setSize always creates the surface and
    // invalidates the whole window.
    setSize(width, height);
}

HeadlessPlatformFrame::~HeadlessPlatformFrame()
{
    for (auto& timer : timers_)
        timer->alive = false;
}

void HeadlessPlatformFrame::setSize(int32_t width, int32_t height)
{
    // Sizes below 1 are raised to 1. An unchanged size with an existing surface does nothing;
    // otherwise a new blank surface replaces the old one, discarding its pixels, and the whole
    // window is invalidated. The surface is null when createPlatformBitmap refuses the size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_ && surface_ != nullptr)
        return;
    surface_ = createPlatformBitmap(width, height);
    width_ = width;
    height_ = height;
    invalidRect(CRect(0, 0, width, height));
}

void HeadlessPlatformFrame::invalidRect(const CRect& windowRect)
{
    CRect r = windowRect;
    // Fractional edges are made integral and the rectangle is clipped to the window, and empty
    // results are dropped, so invalid_ holds only non-empty integral rectangles inside the window.
    r.makeIntegral();
    r.bound(CRect(0, 0, width_, height_));
    if (r.isEmpty())
        return;
    invalid_.push_back(r);
}

CRect HeadlessPlatformFrame::pendingRect() const
{
    if (invalid_.empty())
        return CRect();
    CRect box = invalid_.front();
    for (const CRect& r : invalid_)
        box.unite(r);
    return box;
}

std::vector<CRect> HeadlessPlatformFrame::render()
{
    if (invalid_.empty())
        return {};
    // Views may invalidate while drawing: that goes to the next render.
    std::vector<CRect> painted = bandedUnion(invalid_);
    invalid_.clear();
    // Each band gets a fresh context clipped to it. Without a surface no context is made and
    // drawing stops, but the bands are still returned and still counted as a paint.
    for (const CRect& rect : painted) {
        std::unique_ptr<CDrawContext> context =
            surface_ ? createBitmapDrawContext(*surface_) : nullptr;
        if (!context)
            break;
        context->setClipRect(rect);
        callback_->platformDrawRect(context.get(), rect);
    }
    ++paintCount_;
    return painted;
}

void HeadlessPlatformFrame::renderAll()
{
    invalidRect(CRect(0, 0, width_, height_));
    render();
}

CColor HeadlessPlatformFrame::pixel(int32_t x, int32_t y) const
{
    return surface_ ? surface_->pixel(x, y) : kTransparentCColor;
}

bool HeadlessPlatformFrame::writePng(const std::string& path) const
{
    return surface_ && surface_->writePng(path);
}

bool HeadlessPlatformFrame::getCurrentMousePosition(CPoint& where) const
{
    where = position_;
    return true;
}

CMouseEventResult HeadlessPlatformFrame::mouseDown(CPoint where, CButtonState buttons)
{
    position_ = where;
    buttons_ = buttons;
    return callback_->platformOnMouseDown(where, buttons);
}

CMouseEventResult HeadlessPlatformFrame::mouseUp(CPoint where, CButtonState buttons)
{
    position_ = where;
    // Only the reported buttons are released; any other buttons held since mouseDown stay set.
    buttons_ = CButtonState(buttons_() & ~buttons.getButtonState());
    return callback_->platformOnMouseUp(where, buttons);
}

CMouseEventResult HeadlessPlatformFrame::mouseMove(CPoint where, CButtonState buttons)
{
    position_ = where;
    buttons_ = buttons;
    return callback_->platformOnMouseMoved(where, buttons);
}

void HeadlessPlatformFrame::click(CPoint where, CButtonState buttons)
{
    mouseDown(where, buttons);
    mouseUp(where, buttons);
}

void HeadlessPlatformFrame::mouseExit()
{
    position_ = CPoint(-1, -1);
    callback_->platformOnMouseExited(buttons_);
}

void HeadlessPlatformFrame::mouseCancel()
{
    buttons_ = 0;
    callback_->platformOnMouseCancel();
}

bool HeadlessPlatformFrame::wheel(CPoint where, double deltaX, double deltaY,
                                  CButtonState modifiers)
{
    position_ = where;
    return callback_->platformOnMouseWheel(where, deltaX, deltaY, modifiers);
}

bool HeadlessPlatformFrame::keyDown(VstKeyCode key)
{
    return callback_->platformOnKeyDown(key);
}

bool HeadlessPlatformFrame::keyUp(VstKeyCode key)
{
    return callback_->platformOnKeyUp(key);
}

DragOperation HeadlessPlatformFrame::dragEnter(IDataPackage* drag, CPoint where,
                                               CButtonState modifiers)
{
    return callback_->platformOnDragEnter(drag, where, modifiers);
}

DragOperation HeadlessPlatformFrame::dragMove(IDataPackage* drag, CPoint where,
                                              CButtonState modifiers)
{
    return callback_->platformOnDragMove(drag, where, modifiers);
}

void HeadlessPlatformFrame::dragLeave(IDataPackage* drag, CPoint where, CButtonState modifiers)
{
    callback_->platformOnDragLeave(drag, where, modifiers);
}

bool HeadlessPlatformFrame::drop(IDataPackage* drag, CPoint where, CButtonState modifiers)
{
    return callback_->platformOnDrop(drag, where, modifiers);
}

void HeadlessPlatformFrame::doDrag(IDataPackage* source, DragEndedCallback done)
{
    // Only one drag can be held at a time: a second drag fails at once with kDragError and never
    // reaches the handler.
    if (heldDrag_) {
        done(kDragError);
        return;
    }
    const DragResult result = dragHandler_ ? dragHandler_(source) : kDragRefused;
    if (holdDrags_) {
        heldDrag_ = std::move(done);
        heldResult_ = result;
        return;
    }
    done(result);
}

void HeadlessPlatformFrame::cancelDrag()
{
    if (heldDrag_)
        endHeldDrag(kDragError);
}

bool HeadlessPlatformFrame::endHeldDrag(std::optional<DragResult> result)
{
    if (!heldDrag_)
        return false;
    // The callback is moved out and the member is cleared explicitly before the call, so the
    // callback can start a new drag without being refused as a second held one.
    DragEndedCallback done = std::move(heldDrag_);
    heldDrag_ = nullptr;
    done(result.value_or(heldResult_));
    return true;
}

std::unique_ptr<IPlatformTimer> HeadlessPlatformFrame::startTimer(uint32_t intervalMs,
                                                                  std::function<void()> callback)
{
    if (!callback)
        return nullptr;
    auto timer = std::make_shared<Timer>();
    // A zero interval is raised to 1 ms, because otherwise advanceTime would keep finding the same
    // due time and loop forever.
    timer->interval = std::max<uint32_t>(intervalMs, 1);
    timer->due = now_ + timer->interval;
    timer->callback = std::move(callback);
    timers_.push_back(timer);
    return std::make_unique<TimerHandle>(timer);
}

int32_t HeadlessPlatformFrame::timerCount() const
{
    // Dead timers stay in timers_ until the next advanceTime, so only the live ones are counted.
    return static_cast<int32_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->alive; }));
}

void HeadlessPlatformFrame::advanceTime(uint32_t ms)
{
    std::vector<PendingSelector> selectors;
    // Each non-modal file selector result is delivered once, first; selectors started by these
    // callbacks wait for the next call.
    selectors.swap(pendingSelectors_);
    for (PendingSelector& selector : selectors)
        selector.done(std::move(selector.paths));

    const uint64_t target = now_ + ms;
    for (;;) {
        timers_.erase(
            std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->alive; }),
            timers_.end());
        std::shared_ptr<Timer> next;
        for (const auto& timer : timers_) {
            // The timer due earliest, up to target, fires next; on equal due times the one started
            // earlier wins. Example: a 10 ms timer started at time 0 with advanceTime(25) fires at
            // 10 and 20, then now is 25 and the timer is due at 30.
            if (timer->due <= target && (!next || timer->due < next->due))
                next = timer;
        }
        if (!next)
            break;
        now_ = next->due;
        next->due += next->interval;
        auto callback = next->callback;  // the timer may be stopped from inside
        callback();
    }
    now_ = target;
}

bool HeadlessPlatformFrame::runFileSelector(const FileSelectorRequest& request, bool modal,
                                            std::function<void(std::vector<std::string>)> done)
{
    // Every request is recorded, even when no handler answers it. When the handler returns false,
    // no selector counts as shown and done is never called.
    fileRequests_.push_back(request);
    if (!fileHandler_)
        return false;
    std::vector<std::string> paths;
    if (!fileHandler_(request, paths))
        return false;
    if (modal)
        done(std::move(paths));
    else
        pendingSelectors_.push_back({std::move(paths), std::move(done)});
    return true;
}

bool HeadlessPlatformFrame::openUrl(const std::string& target)
{
    urls_.push_back(target);
    return true;
}

}  // namespace bf
