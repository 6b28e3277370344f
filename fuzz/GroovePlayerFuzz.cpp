// The groove player fed arbitrary groove data between blocks of arbitrary sizes, over a small
// library of two grooves (one with a fill), with rate and tempo changes. Records are built from
// the input's bytes, so indices, kinds, bars and velocity offsets take every value.
#include "engine/GroovePlayer.h"
#include "grooves/GrooveLibrary.h"
#include "tests/support/GrooveFixture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class Sink : public bf::INoteReceiver, public bf::IGrooveStatus
{
public:
    int32_t noteOn(const bf::NoteEvent& e) override
    {
        check(e);
        return 1;
    }
    void noteOff(const bf::NoteEvent& e) override { check(e); }
    void grooveStatus(int32_t, float) override {}
    int32_t frames = 0;

private:
    void check(const bf::NoteEvent& e) const
    {
        if (e.note < 0 || e.note > 127 || e.sampleOffset < 0 ||
            (frames > 0 && e.sampleOffset >= frames))
            __builtin_trap();
    }
};

bf::GrooveLibrary& library()
{
    static bf::GrooveLibrary* lib = [] {
        bf::test::GrooveFixture fixture;
        fixture.groove({{36, 100, 0.0, 0.1}, {38, 90, 0.5, 0.1}, {42, 70, 1.75, 0.2}})
            .fill({{45, 70, 0.0, 0.1}, {49, 120, 0.875, 0.1}})
            .groove({{51, 64, 0.125, 0.05}}, 6, 3);
        auto* l = new bf::GrooveLibrary;
        l->loadFromMemory(fixture.catalogue(), fixture.block().data(), fixture.block().size());
        return l;
    }();
    return *lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sink sink;
    bf::GroovePlayer player;
    player.prepare(&library(), &sink, &sink, nullptr);
    player.setSampleRate(48000.0f);
    player.setTempo(120.0f);
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t op = data[at++];
        const uint8_t length = data[at++];
        const size_t n = length <= size - at ? length : size - at;
        std::vector<uint8_t> payload(data + at, data + at + n);
        at += n;
        switch (op % 4) {
            case 0: {
                // A record: the bytes given, padded to a full record when asked to be one.
                if (op & 0x80)
                    payload.resize(bf::GrooveSlot::kRecordSize, 0);
                player.handleData(static_cast<int32_t>(op >> 2) % 9 - 1, payload.data(),
                                  static_cast<int32_t>(payload.size()));
                break;
            }
            case 1:
                sink.frames = 1 + (length * 37) % 4096;
                player.process(sink.frames);
                break;
            case 2:
                player.setTempo(static_cast<float>(length) * 2.0f);
                break;
            default:
                player.setSampleRate(length == 0 ? 0.0f
                                                 : 8000.0f * static_cast<float>(length % 24));
                break;
        }
    }
    return 0;
}
