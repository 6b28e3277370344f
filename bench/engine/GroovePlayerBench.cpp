// The groove player's share of a block: a dense one-bar groove (64 hits) looping in single mode,
// and a composition of eight such blocks, into a receiver that only counts.
#include "engine/ByteOrder.h"
#include "engine/GroovePlayer.h"
#include "grooves/GrooveLibrary.h"
#include "tests/support/GrooveFixture.h"

#include <benchmark/benchmark.h>

namespace bf {
namespace {

// Counts note-ons and note-offs together in `notes`; `noteOn` returns the running count. Status
// reports are ignored.
class CountingReceiver : public INoteReceiver, public IGrooveStatus
{
public:
    int32_t noteOn(const NoteEvent&) override { return ++notes; }
    void noteOff(const NoteEvent&) override { ++notes; }
    void grooveStatus(int32_t, float) override {}
    int64_t notes = 0;
};

// Serialises the slot to its record bytes and hands them to the player under the given index.
void send(GroovePlayer& player, int32_t index, const GrooveSlot& slot)
{
    const GrooveSlot::Record r = slot.toBytes();
    player.handleData(index, r.data(), static_cast<int32_t>(r.size()));
}

// A 4-byte little-endian 1, sent under a mode index to start that mode.
void start(GroovePlayer& player, int32_t index)
{
    uint8_t flag[4];
    putLE32(flag, 1);
    player.handleData(index, flag, 4);
}

void playGrooves(benchmark::State& state)
{
    test::GrooveFixture fixture;
    std::vector<test::GrooveNote> notes;
    // 64 hits at positions i/64, from 0 up to 63/64. They cycle through notes 36 to 47, with
    // velocities rising from 40 to 103 and length 0.01.
    for (int32_t i = 0; i < 64; ++i)
        notes.push_back({36 + i % 12, 40 + i, i / 64.0, 0.01});
    fixture.groove(notes);
    GrooveLibrary library;
    library.loadFromMemory(fixture.catalogue(), fixture.block().data(), fixture.block().size());
    GroovePlayer player;
    CountingReceiver receiver;
    player.prepare(&library, &receiver, &receiver, nullptr);
    player.setSampleRate(48000.0f);
    player.setTempo(180.0f);
    // A non-zero argument appends eight copies of slot 0 and starts composer mode. Zero selects
    // the slot once and starts single mode.
    const bool composer = state.range(0) != 0;
    if (composer) {
        for (int32_t i = 0; i < 8; ++i)
            send(player, GroovePlayer::kAppend, test::GrooveFixture::grooveSlot(0));
        start(player, GroovePlayer::kComposerMode);
    } else {
        send(player, GroovePlayer::kSelect, test::GrooveFixture::grooveSlot(0));
        start(player, GroovePlayer::kSingleMode);
    }
    for (auto _ : state)
        player.process(256);
    // Both note-ons and note-offs are counted, averaged over blocks of 256 frames at 48 kHz and
    // 180 bpm.
    state.counters["notes/block"] =
        static_cast<double>(receiver.notes) / static_cast<double>(state.iterations());
}
BENCHMARK(playGrooves)->Arg(0)->Arg(1)->ArgNames({"composer"});

}  // namespace
}  // namespace bf
