#include "gui/toolkit/headless/HeadlessPlatformFrame.h"

#include "gui/toolkit/cairo/CairoBitmap.h"
#include "gui/toolkit/cairo/CairoDrawContext.h"

#include <algorithm>

namespace bf {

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
    ~TimerHandle() override { timer_->alive = false; }

private:
    std::shared_ptr<Timer> timer_;
};

HeadlessFrame* HeadlessFrame::of(CFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    return dynamic_cast<HeadlessPlatformFrame*>(frame->getPlatformFrame());
}

HeadlessPlatformFrame::HeadlessPlatformFrame(IPlatformFrameCallback* callback, int32_t width,
                                             int32_t height)
    : callback_(callback), width_(0), height_(0), invalid_(cairo_region_create())
{
    setSize(width, height);
}

HeadlessPlatformFrame::~HeadlessPlatformFrame()
{
    for (auto& timer : timers_)
        timer->alive = false;
    cairo_region_destroy(invalid_);
    cairo_surface_destroy(surface_);
}

void HeadlessPlatformFrame::setSize(int32_t width, int32_t height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_ && surface_ != nullptr)
        return;
    cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    width_ = width;
    height_ = height;
    invalidRect(CRect(0, 0, width, height));
}

void HeadlessPlatformFrame::invalidRect(const CRect& windowRect)
{
    CRect r = windowRect;
    r.makeIntegral();
    r.bound(CRect(0, 0, width_, height_));
    if (r.isEmpty())
        return;
    const cairo_rectangle_int_t rect{static_cast<int>(r.left), static_cast<int>(r.top),
                                     static_cast<int>(r.getWidth()),
                                     static_cast<int>(r.getHeight())};
    cairo_region_union_rectangle(invalid_, &rect);
}

CRect HeadlessPlatformFrame::pendingRect() const
{
    if (cairo_region_is_empty(invalid_))
        return CRect();
    cairo_rectangle_int_t box;
    cairo_region_get_extents(invalid_, &box);
    return CRect(box.x, box.y, box.x + box.width, box.y + box.height);
}

std::vector<CRect> HeadlessPlatformFrame::render()
{
    std::vector<CRect> painted;
    if (cairo_region_is_empty(invalid_))
        return painted;
    // Views may invalidate while drawing: that goes to the next render.
    cairo_region_t* region = invalid_;
    invalid_ = cairo_region_create();
    const int count = cairo_region_num_rectangles(region);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        painted.emplace_back(r.x, r.y, r.x + r.width, r.y + r.height);
    }
    cairo_region_destroy(region);
    for (const CRect& rect : painted) {
        CairoDrawContext context(surface_);
        context.setClipRect(rect);
        callback_->platformDrawRect(&context, rect);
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
    return readCairoPixel(surface_, x, y);
}

bool HeadlessPlatformFrame::writePng(const std::string& path) const
{
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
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

DragResult HeadlessPlatformFrame::doDrag(IDataPackage* source)
{
    return dragHandler_ ? dragHandler_(source) : kDragRefused;
}

std::unique_ptr<IPlatformTimer> HeadlessPlatformFrame::startTimer(uint32_t intervalMs,
                                                                  std::function<void()> callback)
{
    if (!callback)
        return nullptr;
    auto timer = std::make_shared<Timer>();
    timer->interval = std::max<uint32_t>(intervalMs, 1);
    timer->due = now_ + timer->interval;
    timer->callback = std::move(callback);
    timers_.push_back(timer);
    return std::make_unique<TimerHandle>(timer);
}

int32_t HeadlessPlatformFrame::timerCount() const
{
    return static_cast<int32_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->alive; }));
}

void HeadlessPlatformFrame::advanceTime(uint32_t ms)
{
    std::vector<PendingSelector> selectors;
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
