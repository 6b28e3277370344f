/*
 * An IEditorController that only prints each call it receives on standard output as "controller
 * <call> <id> <value>", flushing after every line so the output shows at once. It keeps no
 * parameter values: getParameter answers only the page parameter, from the public page field, and
 * every other id reads 0. Idle calls are counted in idleTicks rather than printed.
 */
#pragma once
// The edit controller of viewhost's --builtin mode: the editor is linked into viewhost itself
// and every controller call it makes is printed on standard output.
#include "gui/EditorLink.h"

#include <cstdio>

namespace bf::viewhost {

class BuiltinController final : public IEditorController
{
public:
    void sendData(int32_t index, const uint8_t*, int32_t size) override
    {
        // Only the size of the data is printed, in the value column.
        print("sendData", index, static_cast<float>(size));
    }
    void sendCommand(int32_t index, float value) override { print("sendCommand", index, value); }
    void sendParameter(int32_t id, float value) override { print("sendParameter", id, value); }
    void setParameterNotify(int32_t id, float value) override
    {
        print("setParameterNotify", id, value);
    }
    float getParameter(int32_t id) override { return id == kPageParameter ? page : 0.f; }
    void getParameterDisplay(int32_t id, char* text, size_t size) override
    {
        // The display text is just the parameter id as a number.
        std::snprintf(text, size, "%d", id);
    }
    void beginEdit(int32_t id) override { print("beginEdit", id, 0); }
    void endEdit(int32_t id) override { print("endEdit", id, 0); }
    void sendSimpleMessage(const char* id) override { std::printf("controller message %s\n", id); }
    // The same fixed knob mode is reported on every call.
    int32_t knobMode() override { return 2; }
    void editorAttached(IEditorListener*) override { print("editorAttached", 0, 0); }
    void editorRemoved(IEditorListener*) override { print("editorRemoved", 0, 0); }
    void editorIdle() override { ++idleTicks; }
    void setEditorViewSwitch(bool) override {}
    bool hostIsAuWrapper() const override { return false; }

    // The one parameter id getParameter answers with a value other than 0.
    static constexpr int32_t kPageParameter = 55;
    long idleTicks = 0;
    float page = 0.f;  // the main page the editor opens on

private:
    static void print(const char* what, int32_t id, float value)
    {
        std::printf("controller %s %d %g\n", what, id, static_cast<double>(value));
        std::fflush(stdout);
    }
};

}  // namespace bf::viewhost
