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
};

}  // namespace

Steinberg::IPlugView* createEditorView(IEditorController&)
{
    return new (std::nothrow) EditorPlaceholder();
}

}  // namespace bf
