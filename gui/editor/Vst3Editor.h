#pragma once
// CVst3Editor: the VST3 view over the main editor. It opens CGui in the host's window,
// registers with the controller while open (so the processor's notifications and the
// parameter changes reach the editor) and drives the controller's idle tick. Opening asks
// for the instance index ("reqinstix", which nobody answers: it stays -1) before the window
// is built and sends "idprogname4editor" once it is open. The host may make the window up to
// 50 pixels wider and higher than the editor, never smaller.
//
// Thread: MT only.
#include "gui/EditorLink.h"
#include "gui/editor/Gui.h"

namespace bf {

class CVst3Editor final : public CGui, public IEditorListener
{
public:
    static constexpr int32_t kSizeAllowance = 50;  // pixels

    CVst3Editor(IEditorController& controller, const SettingsStore& store,
                bool firstEditor = false);

    bool open(void* parent, const PlatformType& type) override;
    void close() override;
    void onIdle() override;

    // IPlugView: a width or height below the view's becomes the view's, one more than
    // kSizeAllowance above it becomes the view's plus kSizeAllowance.
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // The controller had made no editor before this one.
    bool isFirstEditor() const { return firstEditor_; }
    // The instance index asked for at every open; -1 while unanswered.
    int32_t instanceIndex() const { return instanceIndex_; }

    // IEditorListener
    void parameterChanged(int32_t id, float value) override { CGui::parameterChanged(id, value); }
    void notificationReceived(int32_t index, float value) override
    {
        onProcessorValue(index, value);
    }
    void dataReceived(int32_t index, const uint8_t* bytes, int32_t size) override
    {
        onProcessorData(index, bytes, size);
    }
    void setAuWrapper(bool) override {}
    void kitStatusChanged() override { CGui::kitStatusChanged(); }
    // The window closed with the settings page open: it opens there again.
    void restoreView() override { settingsOpenOnClose = true; }

private:
    ~CVst3Editor() override;
    bool registered_ = false;
    bool firstEditor_ = false;
    int32_t instanceIndex_ = -1;
};

}  // namespace bf
