/*
 * Records every IEditorController call a test may check. Gesture, parameter, command and message
 * calls become name, id and value entries in `calls`, and sendData also keeps its bytes.
 * setParameterNotify stores values that getParameter hands back later, while attach, remove and
 * idle only bump counters. Tests set the public fields (mode, kit, missingKit) to choose the
 * answers before acting, then compare `calls` or `callsOf(name)` with an expected list.
 */
#pragma once
// An IEditorController that records what editors ask of it.
#include "gui/EditorLink.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bf::test {

class FakeEditorController final : public IEditorController
{
public:
    struct Call
    {
        std::string what;
        int32_t id;
        float value;
        // Floats are compared exactly, so expected values must match bit for bit; the tests use
        // exact constants such as 0.5f.
        bool operator==(const Call& o) const
        {
            return what == o.what && id == o.id && value == o.value;
        }
    };

    void sendData(int32_t index, const uint8_t* bytes, int32_t size) override
    {
        // The value field holds the byte count here: sendData(6, bytes, 3) records {"sendData", 6,
        // 3.f}.
        calls.push_back({"sendData", index, static_cast<float>(size)});
        // A negative size copies no bytes.
        lastData.assign(bytes, bytes + (size > 0 ? size : 0));
        dataLog.push_back({index, lastData});
    }
    void sendCommand(int32_t index, float value) override
    {
        calls.push_back({"sendCommand", index, value});
    }
    void sendParameter(int32_t id, float value) override
    {
        calls.push_back({"sendParameter", id, value});
    }
    void setParameterNotify(int32_t id, float value) override
    {
        calls.push_back({"setParameterNotify", id, value});
        // Later writes to the same id replace earlier ones, and getParameter returns the last one.
        values[id] = value;
    }
    float getParameter(int32_t id) override
    {
        auto it = values.find(id);
        // Ids never set answer 0.
        return it != values.end() ? it->second : 0.f;
    }
    void getParameterDisplay(int32_t id, char* text, size_t size) override
    {
        // snprintf cuts the text to fit `size`, so id 53 gives "param 53".
        std::snprintf(text, size, "param %d", id);
    }
    void beginEdit(int32_t id) override { calls.push_back({"beginEdit", id, 0}); }
    void endEdit(int32_t id) override { calls.push_back({"endEdit", id, 0}); }
    // The message id itself becomes the call name, with id and value zero.
    void sendSimpleMessage(const char* id) override { calls.push_back({id, 0, 0}); }
    int32_t knobMode() override { return mode; }
    void editorAttached(IEditorListener* editor) override
    {
        editors.push_back(editor);
        ++attachCount;
    }
    void editorRemoved(IEditorListener* editor) override
    {
        // Only the first matching entry is removed; removeCount grows even when the editor was
        // never attached.
        for (auto it = editors.begin(); it != editors.end(); ++it) {
            if (*it == editor) {
                editors.erase(it);
                break;
            }
        }
        ++removeCount;
    }
    void editorIdle() override { ++idleCount; }
    void setEditorViewSwitch(bool on) override { viewSwitch = on; }
    bool hostIsAuWrapper() const override { return false; }
    void chooseKit(const std::string& name) override { chosenKits.push_back(name); }
    KitStatus kitStatus() const override { return kit; }
    std::string takeMissingKit() override
    {
        std::string taken;
        // The swap hands the text over and leaves missingKit empty, so a second call returns "".
        taken.swap(missingKit);
        return taken;
    }

    // Calls named `what`, in order.
    std::vector<Call> callsOf(const std::string& what) const
    {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.what == what)
                out.push_back(c);
        }
        return out;
    }

    std::vector<Call> calls;
    std::vector<uint8_t> lastData;
    // Every sendData in order: index and bytes.
    struct Data
    {
        int32_t index;
        std::vector<uint8_t> bytes;
    };
    // Unlike lastData, which keeps only the latest payload, this keeps every sendData.
    std::vector<Data> dataLog;
    std::map<int32_t, float> values;
    std::vector<IEditorListener*> editors;
    // Returned by knobMode; the editor tests expect 2 when they leave it alone.
    int32_t mode = 2;
    int attachCount = 0;
    int removeCount = 0;
    int idleCount = 0;
    bool viewSwitch = false;
    std::vector<std::string> chosenKits;
    // Default-constructed unless a test sets it before the editor asks.
    KitStatus kit;
    std::string missingKit;
};

}  // namespace bf::test
