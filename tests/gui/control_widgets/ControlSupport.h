#pragma once
// What the control-widget tests share: a listener and an editor that record what controls
// tell them, a headless window wired to that editor, and pixel helpers.
#include "gui/toolkit/Control.h"
#include "tests/gui/ToolkitSupport.h"
#include "tests/gui/control_widgets/ControlPictures.h"

#include <string>
#include <vector>

namespace bf::test {

// Records valueChanged (tag and the value the control reports) and the gesture brackets.
class RecordingListener : public IControlListener, public VSTGUIEditorInterface
{
public:
    struct Change
    {
        int32_t tag;
        float value;
    };

    void valueChanged(CControl* control) override
    {
        changes.push_back({control->getTag(), control->getValue()});
    }
    // The frame's editor side of beginEdit/endEdit (with the control's tag).
    void beginEdit(int32_t index) override { log.push_back("begin " + std::to_string(index)); }
    void endEdit(int32_t index) override { log.push_back("end " + std::to_string(index)); }
    int32_t getKnobMode() const override { return kLinearMode; }

    float lastValue() const { return changes.empty() ? -99.f : changes.back().value; }

    std::vector<Change> changes;
    std::vector<std::string> log;
};

// A headless window whose frame reports gestures to `listener`.
struct ControlWindow
{
    explicit ControlWindow(CCoord width = 200, CCoord height = 300)
        : window(width, height, &listener)
    {}
    template <class V>
    V* add(V* view)
    {
        return window.add(view);
    }
    HeadlessFrame& host() { return *window.host; }
    CFrame* frame() { return window.frame; }

    RecordingListener listener;
    HeadlessWindow window;
};

inline SharedPointer<CBitmap> picture(const char* name)
{
    return owned(new CBitmap(CResourceDescription(name)));
}

}  // namespace bf::test
