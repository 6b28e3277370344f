#pragma once
// The plug-in's editor view, as the edit controller hands it to the host.
// Thread: MT only.
#include "gui/EditorLink.h"
#include "pluginterfaces/gui/iplugview.h"

namespace bf {

// A new view (one reference, owned by the caller) for `controller`, which must outlive it.
// The view is the main editor (945 × 582 pixels unscaled, times the interface scale); its
// preferences live in the system's settings folders. While open it is registered with the
// controller (editorAttached when opened, editorRemoved when closed) and calls
// controller.editorIdle() on every 10 ms idle tick. `firstEditor`: the controller had made no
// editor before this one.
Steinberg::IPlugView* createEditorView(IEditorController& controller, bool firstEditor = false);

}  // namespace bf
