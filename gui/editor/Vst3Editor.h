#pragma once
// CVst3Editor: the VST3 view over the main editor. It opens CGui in the host's window,
// registers with the controller while open (so the processor's notifications and the
// parameter changes reach the editor) and drives the controller's idle tick.
//
// Thread: MT only.
#include "gui/EditorLink.h"
#include "gui/editor/Gui.h"

namespace bf {

class CVst3Editor final : public CGui, public IEditorListener
{
public:
    CVst3Editor(IEditorController& controller, const SettingsStore& store);

    bool open(void* parent, const PlatformType& type) override;
    void close() override;
    void onIdle() override;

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
    // The window closed with the settings page open: it opens there again.
    void restoreView() override { settingsOpenOnClose = true; }

private:
    ~CVst3Editor() override;
    bool registered_ = false;
};

}  // namespace bf
