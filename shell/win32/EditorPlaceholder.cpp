// The editor view of the Windows module until the toolkit has a Windows window backend: a
// view of the editor's size that supports no platform window type, so a host that asks
// (isPlatformTypeSupported "HWND") or tries (attached) is told no and shows no editor.
#include "gui/EditorView.h"
#include "public.sdk/source/common/pluginview.h"

#include <new>

namespace bf {
namespace {

class EditorPlaceholder final : public Steinberg::CPluginView
{
public:
    EditorPlaceholder() { rect = Steinberg::ViewRect(0, 0, 945, 582); }

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API attached(void*, Steinberg::FIDString) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API removed() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override
    {
        if (size == nullptr)
            return Steinberg::kInvalidArgument;
        *size = rect;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* size) override
    {
        return size == nullptr ? Steinberg::kInvalidArgument : Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* size) override
    {
        if (size == nullptr)
            return Steinberg::kInvalidArgument;
        *size = rect;  // a fixed size
        return Steinberg::kResultTrue;
    }
};

}  // namespace

Steinberg::IPlugView* createEditorView(IEditorController&)
{
    return new (std::nothrow) EditorPlaceholder();
}

}  // namespace bf
