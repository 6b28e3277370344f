/*
 * Implements the VST3 view on top of a toolkit frame that derived editors build in open().
 * attached() checks the platform type and, on X11, gets a run loop from the plug frame given to
 * setFrame and passes it to the frame through config_. It then opens, sizes and zooms the frame
 * and starts the idle timer; removed() stops the timer, closes the frame and drops the run loop in
 * that order. Sizes are kept twice: unscaled_ is the design size and rect the host-facing size,
 * recomputed as unscaled_ × zoom_ × contentScale_ whenever either factor changes.
 */
#include "gui/VstGuiEditor.h"

#include "gui/toolkit/RunLoop.h"
#ifndef _WIN32
#include "gui/Vst3RunLoop.h"
#endif

#include <cmath>
#include <cstring>

using namespace Steinberg;

namespace bf {

namespace {

// The native window type: HWND on Windows, an X11 window id elsewhere.
#ifdef _WIN32
constexpr bool kWindowsBuild = true;
#else
constexpr bool kWindowsBuild = false;
#endif

// The host's run loop that drives X11 windows; null when the host offers none (always on
// Windows, where there are no X11 windows).
std::unique_ptr<IPlatformRunLoop> x11RunLoop(IPlugFrame* plugFrame)
{
#ifdef _WIN32
    return nullptr;
#else
    // A null plug frame, or one that offers no IRunLoop, yields null, which makes attached()
    // refuse X11.
    IPtr<Linux::IRunLoop> loop = Vst3RunLoop::queryFrom(plugFrame);
    if (!loop)
        return nullptr;
    return std::make_unique<Vst3RunLoop>(loop);
#endif
}

bool sameType(FIDString a, FIDString b)
{
    // Null on either side counts as no match, so a null platform type from the host is rejected.
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

int32 scaled(int32 size, double zoom)
{
    // Truncates toward zero: 945 × 1.5 = 1417.5 gives 1417.
    return static_cast<int32>(size * zoom);
}

}  // namespace

VSTGUIEditor::VSTGUIEditor(IEditorController* controller_, const ViewRect* size)
    : controller(controller_)
{
    if (size != nullptr)
        unscaled_ = *size;
    rect = unscaled_;
}

VSTGUIEditor::~VSTGUIEditor()
{
    // Normally removed() has closed everything; derived editors close themselves in their
    // destructors when a host releases an open view. What is left is released here so that
    // the host's run loop keeps no registration of this view.
    if (timer_)
        timer_->stop();
    if (frame != nullptr) {
        // The member is cleared first, so the editor never hands out a frame that close() is
        // releasing.
        CFrame* f = frame;
        frame = nullptr;
        f->close();
    }
    // The run loop goes only after the frame that used it is closed.
    runLoop_.reset();
}

void VSTGUIEditor::close()
{
    if (frame != nullptr) {
        CFrame* f = frame;
        frame = nullptr;
        f->close();
    }
}

CMessageResult VSTGUIEditor::notify(CBaseObject* sender, IdStringPtr message)
{
    return kMessageUnknown;
}

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported(FIDString type)
{
    // Windows builds accept only HWND and other builds only X11 embed ids; the headless type is
    // accepted on both.
    const bool native = kWindowsBuild ? sameType(type, kPlatformTypeHWND)
                                      : sameType(type, kPlatformTypeX11EmbedWindowID);
    return native || sameType(type, kPlatformTypeHeadless) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::attached(void* parent, FIDString type)
{
    // A second attached() without removed() in between is refused.
    if (attached_)
        return kResultFalse;
    PlatformType platformType;
    if (kWindowsBuild && sameType(type, kPlatformTypeHWND)) {
        // The window's own messages drive it: no run loop.
        if (parent == nullptr)
            return kInvalidArgument;
        platformType = PlatformType::kHWND;
    } else if (sameType(type, kPlatformTypeX11EmbedWindowID)) {
        if (parent == nullptr)
            return kInvalidArgument;
        // Needs the plug frame from setFrame; without it x11RunLoop returns null and the attach
        // fails.
        runLoop_ = x11RunLoop(plugFrame);
        if (!runLoop_)
            return kResultFalse;  // nothing could drive the window
        config_.runLoop = runLoop_.get();
        platformType = PlatformType::kX11EmbedWindowID;
    } else if (sameType(type, kPlatformTypeHeadless)) {
        platformType = PlatformType::kHeadless;
    } else {
        return kResultFalse;
    }
    // Keeps the view alive for the rest of this call, even if references taken during open() are
    // released again.
    IPtr<VSTGUIEditor> keep(this);
    if (!open(parent, platformType)) {
        // A failed open() leaves no frame, run-loop pointer or run loop behind, so a later
        // attached() starts from scratch.
        close();
        config_.runLoop = nullptr;
        runLoop_.reset();
        return kResultFalse;
    }
    attached_ = true;
    if (frame != nullptr) {
        // An editor made without a size takes its frame's.
        if (unscaled_.getWidth() <= 0 || unscaled_.getHeight() <= 0) {
            const CRect& area = frame->getViewSize();
            unscaled_ = ViewRect(0, 0, static_cast<int32>(area.getWidth()),
                                 static_cast<int32>(area.getHeight()));
            // rect is the frame size times zoom_ × contentScale_; for example, 945 × 582 at
            // content scale 2 gives 1890 × 1164.
            rect = ViewRect(0, 0, scaled(unscaled_.getWidth(), zoom_ * contentScale_),
                            scaled(unscaled_.getHeight(), zoom_ * contentScale_));
        }
        const double zoom = zoom_ * contentScale_;
        // At a total zoom of exactly 1 the frame is left unzoomed.
        if (zoom != 1.0)
            frame->setZoom(zoom);
        frame->setWindowSize(rect.getWidth(), rect.getHeight());
        // The timer is built with the idleRate_ current at this moment and runs on the opened
        // frame.
        timer_ = makeOwned<CVSTGUITimer>(static_cast<CBaseObject*>(this), idleRate_);
        timer_->start(frame);
    }
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::removed()
{
    if (!attached_)
        return kResultFalse;
    // Holds the view while close() lets the derived editor tear down its frame.
    IPtr<VSTGUIEditor> keep(this);
    // Cleared first, so a removed() reached again during the teardown returns kResultFalse.
    attached_ = false;
    if (timer_) {
        timer_->stop();
        timer_ = nullptr;
    }
    close();
    // The config pointer is cleared before runLoop_ is destroyed, so it never points at a freed
    // run loop.
    config_.runLoop = nullptr;
    runLoop_.reset();
    return kResultOk;
}

tresult PLUGIN_API VSTGUIEditor::onWheel(float distance)
{
    // NaN or infinite wheel distances are dropped before they reach the frame.
    if (frame == nullptr || !std::isfinite(distance))
        return kResultFalse;
    return frame->dispatchWheel(0, distance, 0) ? kResultTrue : kResultFalse;
}

bool VSTGUIEditor::toKeyCode(char16 key, int16 keyCode, int16 modifiers, VstKeyCode& out)
{
    out = VstKeyCode();
    // The interface's virtual key codes and modifier bits share our numbering.
    if (keyCode >= VKEY_BACK && keyCode <= VKEY_DELETE)
        out.virt = static_cast<uint8_t>(keyCode);
    // A nonzero character is kept even when a virtual key is also set.
    if (key != 0)
        out.character = key;
    // A space key with no character gets ' ', so it also dispatches as a character.
    if (out.virt == VKEY_SPACE && out.character == 0)
        out.character = ' ';
    // Only the low four modifier bits are passed on.
    out.modifier = static_cast<uint8_t>(modifiers & 0x0f);
    // keyCode 0 with key 0 gives false, and the key handlers then return kResultFalse without
    // dispatching.
    return out.virt != 0 || out.character != 0;
}

tresult PLUGIN_API VSTGUIEditor::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    VstKeyCode code;
    if (frame == nullptr || !toKeyCode(key, keyCode, modifiers, code))
        return kResultFalse;
    return frame->dispatchKeyDown(code) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    VstKeyCode code;
    if (frame == nullptr || !toKeyCode(key, keyCode, modifiers, code))
        return kResultFalse;
    return frame->dispatchKeyUp(code) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kInvalidArgument;
    *size = rect;
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::onSize(ViewRect* newSize)
{
    if (newSize == nullptr)
        return kInvalidArgument;
    // Any host size is taken as is; unscaled_ and the zoom factors are untouched, so the next zoom
    // change recomputes rect from the design size.
    rect = *newSize;
    // Whatever the host chose, the window follows it; the content keeps its zoom.
    if (frame != nullptr)
        frame->setWindowSize(rect.getWidth(), rect.getHeight());
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::onFocus(TBool state)
{
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::setFrame(IPlugFrame* frame_)
{
    plugFrame = frame_;
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::canResize()
{
    return kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::checkSizeConstraint(ViewRect* r)
{
    if (r == nullptr)
        return kInvalidArgument;
    // Answers with the current size at the proposed origin, in line with canResize() returning
    // false: {10,20,500,500} with rect 945 × 582 becomes {10,20,955,602}.
    r->right = r->left + rect.getWidth();
    r->bottom = r->top + rect.getHeight();
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::setContentScaleFactor(ScaleFactor factor)
{
    // Accepts factors in (0, 8]; the first test also rejects NaN.
    if (!(factor > 0.f) || !std::isfinite(factor) || factor > 8.f)
        return kInvalidArgument;
    contentScale_ = factor;
    // With a frame, applyZoom() also zooms it and asks the host to resize; without one only rect
    // changes, and attached() applies the zoom later.
    if (frame != nullptr) {
        applyZoom();
    } else {
        const double zoom = zoom_ * contentScale_;
        rect =
            ViewRect(0, 0, scaled(unscaled_.getWidth(), zoom), scaled(unscaled_.getHeight(), zoom));
    }
    return kResultTrue;
}

bool VSTGUIEditor::setEditorZoom(double factor)
{
    // Refused without a frame because applyZoom() dereferences frame.
    if (!(factor > 0.0) || !std::isfinite(factor) || frame == nullptr)
        return false;
    zoom_ = factor;
    applyZoom();
    return true;
}

void VSTGUIEditor::applyZoom()
{
    const double zoom = zoom_ * contentScale_;
    frame->setZoom(zoom);
    // zoom_ 1.5 and content scale 2 give 3, so 945 × 582 becomes 2835 × 1746.
    ViewRect r(0, 0, scaled(unscaled_.getWidth(), zoom), scaled(unscaled_.getHeight(), zoom));
    // Updated before resizeView, so a getSize() from the host during that call already reports the
    // new size.
    rect = r;
    if (plugFrame != nullptr) {
        // Holds a reference to the view for the duration of the host's resizeView call.
        IPtr<VSTGUIEditor> keep(this);
        plugFrame->resizeView(this, &r);
    }
}

}  // namespace bf
