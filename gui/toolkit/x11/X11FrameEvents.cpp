// The X11 backend's input: X events to the frame's mouse, wheel and key entry points.
#include "gui/toolkit/x11/X11DragSource.h"
#include "gui/toolkit/x11/X11Frame.h"

#include <cstdlib>

namespace bf {

namespace {

constexpr uint32_t kDoubleClickMs = 400;
constexpr double kDoubleClickDistance = 4;

CButtonState modifiersOf(uint16_t state)
{
    int32_t m = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        m |= kShift;
    if (state & XCB_MOD_MASK_CONTROL)
        m |= kControl;
    if (state & XCB_MOD_MASK_1)
        m |= kAlt;
    if (state & XCB_MOD_MASK_4)
        m |= kApple;
    return m;
}

int32_t buttonOf(uint8_t detail)
{
    switch (detail) {
        case 1:
            return kLButton;
        case 2:
            return kMButton;
        case 3:
            return kRButton;
        case 8:
            return kButton4;
        case 9:
            return kButton5;
        default:
            return 0;
    }
}

}  // namespace

CButtonState X11Frame::buttonsOf(uint16_t state) const
{
    int32_t b = modifiersOf(state)();
    if (state & XCB_BUTTON_MASK_1)
        b |= kLButton;
    if (state & XCB_BUTTON_MASK_2)
        b |= kMButton;
    if (state & XCB_BUTTON_MASK_3)
        b |= kRButton;
    return b;
}

void X11Frame::handleEvent(const xcb_generic_event_t* event)
{
    if (drag_ && drag_->handle(event)) {
        if (drag_->ended())
            finishDrag();
        return;
    }
    switch (event->response_type & 0x7f) {
        case XCB_EXPOSE: {
            const auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
            const cairo_rectangle_int_t r{e->x, e->y, e->width, e->height};
            cairo_region_union_rectangle(exposed_, &r);
            break;
        }
        case XCB_BUTTON_PRESS: {
            const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
            lastEventTime_ = e->time;
            const CPoint where(e->event_x, e->event_y);
            lastPosition_ = where;
            const CButtonState modifiers = modifiersOf(e->state);
            if (e->detail >= 4 && e->detail <= 7) {
                // Wheel buttons: 4 up, 5 down, 6 left, 7 right.
                const double dy = e->detail == 4 ? 1 : (e->detail == 5 ? -1 : 0);
                const double dx = e->detail == 6 ? 1 : (e->detail == 7 ? -1 : 0);
                callback_->platformOnMouseWheel(where, dx, dy, modifiers);
                break;
            }
            int32_t buttons = buttonOf(e->detail) | modifiers();
            const bool near = std::abs(where.x - lastClickPosition_.x) <= kDoubleClickDistance &&
                              std::abs(where.y - lastClickPosition_.y) <= kDoubleClickDistance;
            if (e->detail == lastClickButton_ && near &&
                e->time - lastClickTime_ <= kDoubleClickMs) {
                buttons |= kDoubleClick;
                lastClickTime_ = 0;
                lastClickButton_ = 0;
            } else {
                lastClickTime_ = e->time;
                lastClickButton_ = e->detail;
            }
            lastClickPosition_ = where;
            callback_->platformOnMouseDown(where, buttons);
            break;
        }
        case XCB_BUTTON_RELEASE: {
            const auto* e = reinterpret_cast<const xcb_button_release_event_t*>(event);
            lastEventTime_ = e->time;
            if (e->detail >= 4 && e->detail <= 7)
                break;
            lastPosition_ = CPoint(e->event_x, e->event_y);
            callback_->platformOnMouseUp(lastPosition_,
                                         buttonOf(e->detail) | modifiersOf(e->state)());
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
            lastPosition_ = CPoint(e->event_x, e->event_y);
            lastState_ = e->state;
            callback_->platformOnMouseMoved(lastPosition_, buttonsOf(e->state));
            break;
        }
        case XCB_ENTER_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
            lastPosition_ = CPoint(e->event_x, e->event_y);
            callback_->platformOnMouseMoved(lastPosition_, buttonsOf(e->state));
            break;
        }
        case XCB_LEAVE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
            if (e->mode == XCB_NOTIFY_MODE_GRAB &&
                (lastState_ & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3))) {
                // Another client took the pointer in the middle of a gesture.
                lastState_ = 0;
                callback_->platformOnMouseCancel();
            } else if (e->mode == XCB_NOTIFY_MODE_NORMAL) {
                callback_->platformOnMouseExited(buttonsOf(e->state));
            }
            break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
            lastEventTime_ = e->time;
            VstKeyCode key;
            if (!keyboard_.translate(e->detail, e->state, key))
                break;
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
                callback_->platformOnKeyDown(key);
            else
                callback_->platformOnKeyUp(key);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (e->window == window_ && (e->width != width_ || e->height != height_) &&
                e->width > 0 && e->height > 0) {
                // Resized by someone else (the host): follow with the backing image.
                width_ = e->width;
                height_ = e->height;
                resizeBacking(width_, height_);
            }
            break;
        }
        case XCB_SELECTION_REQUEST:
            answerClipboard(reinterpret_cast<const xcb_selection_request_event_t*>(event));
            break;
        case XCB_SELECTION_CLEAR: {
            const auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
            if (e->selection == atoms_.clipboard) {
                ownsClipboard_ = false;
                clipboard_.clear();
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (e->window == window_) {
                windowDestroyed_ = true;
                cancelDrag();
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace bf
