// A CPlug that records its outgoing notifications in one ordered log, for the engine tests.
#pragma once

#include "engine/Plug.h"
#include "tests/support/DevelopmentFolder.h"

#include <cstdint>
#include <vector>

namespace bf::test {

struct Sent
{
    enum Kind
    {
        ToEditor,
        Data,
        Param,
        MidiOut,
        ValuesUpdate
    };
    Kind kind;
    int32_t index;
    float value;
    std::vector<uint8_t> bytes;
};

// Without a kit unless a test gives it one: the developer folder is out of reach from before
// the core is built (the groove library looks there too).
class RecordingPlug : private NoDevelopmentFolder, public CPlug
{
public:
    using CPlug::programValues;
    using CPlug::reportKitState;

    void sendToEditor(int32_t index, float value) override
    {
        if (recording)
            log.push_back({Sent::ToEditor, index, value, {}});
    }
    void sendDataToEditor(int32_t index, const uint8_t* bytes, int32_t size) override
    {
        if (!recording)
            return;
        std::vector<uint8_t> copy;
        if (bytes != nullptr && size > 0)
            copy.assign(bytes, bytes + size);
        log.push_back({Sent::Data, index, 0.0f, copy});
    }
    void sendParamToEditor(int32_t id, float value) override
    {
        if (recording)
            log.push_back({Sent::Param, id, value, {}});
    }
    void sendMidiOut(const NoteEvent& e) override
    {
        if (recording)
            log.push_back({Sent::MidiOut, e.note, e.velocity, {}});
    }
    void sendValuesUpdate() override
    {
        if (recording)
            log.push_back({Sent::ValuesUpdate, 0, 0.0f, {}});
    }
    void hostNoteOn(const NoteEvent& e) override
    {
        ++hostNotes;
        CPlug::hostNoteOn(e);
    }

    std::vector<Sent> ofKind(Sent::Kind kind) const
    {
        std::vector<Sent> result;
        for (const Sent& s : log) {
            if (s.kind == kind)
                result.push_back(s);
        }
        return result;
    }
    // Values sent to the editor with `index` through sendToEditor, in order.
    std::vector<float> editorValues(int32_t index) const
    {
        std::vector<float> result;
        for (const Sent& s : log) {
            if (s.kind == Sent::ToEditor && s.index == index)
                result.push_back(s.value);
        }
        return result;
    }

    std::vector<Sent> log;
    bool recording = true;  // off: notifications are dropped (nothing allocates)
    int32_t hostNotes = 0;
};

}  // namespace bf::test
