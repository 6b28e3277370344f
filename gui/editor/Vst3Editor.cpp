#include "gui/editor/Vst3Editor.h"

#include "gui/EditorView.h"

#include <algorithm>

namespace bf {

namespace {

// Requests of the editor that the processor leaves unanswered.
constexpr const char* kRequestInstanceIndex = "reqinstix";
constexpr const char* kProgramNameForEditor = "idprogname4editor";

// A requested extent: at least the view's, at most kSizeAllowance more.
Steinberg::int32 allowedExtent(Steinberg::int32 requested, Steinberg::int32 current)
{
    return std::clamp(requested, current, current + CVst3Editor::kSizeAllowance);
}

}  // namespace

CVst3Editor::CVst3Editor(IEditorController& controller_, const SettingsStore& store,
                         bool firstEditor)
    : CGui(&controller_, store), firstEditor_(firstEditor)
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
    instanceIndex_ = -1;
    if (controller != nullptr)
        controller->sendSimpleMessage(kRequestInstanceIndex);
    if (CGui::open(parent, type)) {
        if (controller != nullptr)
            controller->sendSimpleMessage(kProgramNameForEditor);
        return true;
    }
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

Steinberg::tresult PLUGIN_API CVst3Editor::checkSizeConstraint(Steinberg::ViewRect* r)
{
    if (r == nullptr)
        return Steinberg::kInvalidArgument;
    r->right = r->left + allowedExtent(r->getWidth(), rect.getWidth());
    r->bottom = r->top + allowedExtent(r->getHeight(), rect.getHeight());
    return Steinberg::kResultTrue;
}

Steinberg::IPlugView* createEditorView(IEditorController& controller, bool firstEditor)
{
    return new CVst3Editor(controller, SettingsStore(), firstEditor);
}

}  // namespace bf
