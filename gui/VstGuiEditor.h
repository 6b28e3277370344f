#pragma once
// VSTGUIEditor: the VST3 plug-in view that owns a toolkit frame. It answers the host's
// IPlugView calls (X11 embedding through "X11EmbedWindowID", size negotiation, content
// scaling), runs the editor's idle timer and offers the frame's controls the gesture brackets.
// Derived editors build the frame in open() and tear it down in close().
//
// The host's run loop comes from the IPlugFrame given in setFrame; without it an X11 view
// cannot run and attached() fails. Every IPlugView call may come in any order: removed twice,
// attached without setFrame, sizes the editor did not ask for.
//
// Thread: MT only (the host's UI thread).
#include "base/source/fobject.h"
#include "gui/EditorLink.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/Timer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <memory>

namespace bf {

class IPlatformRunLoop;

// A platform type of our own: the view opens a headless frame (tests and benchmarks).
inline constexpr Steinberg::FIDString kPlatformTypeHeadless = "BoomforgeHeadless";

class VSTGUIEditor : public Steinberg::FObject,
                     public Steinberg::IPlugView,
                     public Steinberg::IPlugViewContentScaleSupport,
                     public VSTGUIEditorInterface,
                     public CBaseObject
{
public:
    // `controller` may be null; `size` is the unscaled view size (may be null: 0 × 0).
    VSTGUIEditor(IEditorController* controller, const Steinberg::ViewRect* size = nullptr);

    // Builds the frame and opens it in `parent` (use platformConfig() for frame->open).
    virtual bool open(void* parent, const PlatformType& type) = 0;
    // Releases the frame if the derived editor has not done so.
    virtual void close();

    CFrame* getFrame() const { return frame; }
    IEditorController* getController() const { return controller; }
    Steinberg::IPlugFrame* getPlugFrame() const { return plugFrame; }
    const PlatformFrameConfig* platformConfig() const { return &config_; }
    bool isOpen() const { return attached_; }

    // Period of the idle timer in ms [10]; takes effect at the next attached().
    void setIdleRate(uint32_t ms) { idleRate_ = ms > 0 ? ms : 1; }
    uint32_t getIdleRate() const { return idleRate_; }
    // Zooms the frame by factor × the host's content scale and asks the host for the matching
    // view size (int(unscaled width × zoom) × int(unscaled height × zoom)). The frame stays
    // zoomed when the host refuses. False without a frame or for a factor ≤ 0.
    bool setEditorZoom(double factor);
    double getEditorZoom() const { return zoom_; }
    float getContentScaleFactor() const { return contentScale_; }
    // The view size the host sees.
    const Steinberg::ViewRect& getRect() const { return rect; }

    // The idle timer sends CVSTGUITimer::kMsgTimer here.
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override;
    // The toolkit's references count on the view's own reference count.
    void remember() override { addRef(); }
    void forget() override { release(); }

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // IPlugViewContentScaleSupport
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    OBJ_METHODS(VSTGUIEditor, Steinberg::FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::IPlugView)
    DEF_INTERFACE(Steinberg::IPlugViewContentScaleSupport)
    END_DEFINE_INTERFACES(Steinberg::FObject)
    REFCOUNT_METHODS(Steinberg::FObject)

protected:
    ~VSTGUIEditor() override;

    IEditorController* controller;
    CFrame* frame = nullptr;
    Steinberg::IPlugFrame* plugFrame = nullptr;
    Steinberg::ViewRect rect;

private:
    void applyZoom();
    static bool toKeyCode(Steinberg::char16 key, Steinberg::int16 keyCode,
                          Steinberg::int16 modifiers, VstKeyCode& out);

    Steinberg::ViewRect unscaled_;
    std::unique_ptr<IPlatformRunLoop> runLoop_;  // the host's, for X11 windows
    PlatformFrameConfig config_;
    SharedPointer<CVSTGUITimer> timer_;
    uint32_t idleRate_ = 10;
    double zoom_ = 1.0;
    float contentScale_ = 1.f;
    bool attached_ = false;
};

}  // namespace bf
