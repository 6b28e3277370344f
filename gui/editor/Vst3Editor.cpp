#include "gui/editor/Vst3Editor.h"

#include "gui/EditorView.h"

namespace bf {

CVst3Editor::CVst3Editor(IEditorController& controller_, const SettingsStore& store)
    : CGui(&controller_, store)
{}

CVst3Editor::~CVst3Editor()
{
    // A host that releases the view without removing it first.
    if (isOpen())
        removed();
}

bool CVst3Editor::open(void* parent, const PlatformType& type)
{
    // Registered first: what the processor reports while the window is being built is
    // remembered and shown by openEditor.
    if (controller != nullptr && !registered_) {
        controller->editorAttached(this);
        registered_ = true;
    }
    if (CGui::open(parent, type))
        return true;
    if (registered_ && controller != nullptr)
        controller->editorRemoved(this);
    registered_ = false;
    return false;
}

void CVst3Editor::close()
{
    CGui::close();
    if (registered_ && controller != nullptr)
        controller->editorRemoved(this);
    registered_ = false;
}

void CVst3Editor::onIdle()
{
    CGui::onIdle();
    if (controller != nullptr)
        controller->editorIdle();
}

Steinberg::IPlugView* createEditorView(IEditorController& controller)
{
    return new CVst3Editor(controller, SettingsStore());
}

}  // namespace bf
