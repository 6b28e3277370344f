// The groove player inside the core: groove data through handleData, tempo rules, notes on the
// note-on path and MIDI out, the note map, and what a newly opened editor is told.
#include "RecordingPlug.h"
#include "engine/ByteOrder.h"
#include "tests/support/GrooveFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

using test::GrooveFixture;
using test::RecordingPlug;
using test::Sent;

// A RecordingPlug with grooves loaded from a GrooveFixture whose first groove holds notes 36 and
// 38. It runs at 48 kHz with kParamMidiOn set, so groove notes reach MIDI out.
class GroovePlug : public RecordingPlug
{
public:
    GroovePlug()
    {
        GrooveFixture fixture;
        fixture.groove({{36, 100, 0.0, 0.1}, {38, 90, 0.5, 0.1}})
            .fill({{45, 70, 0.0, 0.1}})
            .groove({{42, 60, 0.0, 0.1}});
        EXPECT_TRUE(loadGroovesFromMemory(fixture.catalogue(), fixture.block().data(),
                                          fixture.block().size()));
        setSampleRate(48000.0);
        setParameter(kParamMidiOn, 1.0f);
    }
    // Serialises the slot with toBytes and feeds it to handleData at the given index, as the
    // editor would.
    void record(int32_t index, const GrooveSlot& slot)
    {
        const GrooveSlot::Record r = slot.toBytes();
        handleData(index, r.data(), static_cast<int32_t>(r.size()));
    }
    // Sends a 4-byte little-endian integer payload.
    void flag(int32_t index, int32_t value)
    {
        uint8_t bytes[4];
        putLE32(bytes, static_cast<uint32_t>(value));
        handleData(index, bytes, 4);
    }
    // Sets only the tempo and, if valid, the tempo-valid flag (no transport flag);
    // setTimeInfoFilled makes the time info readable by the core.
    void hostTempo(double bpm, bool valid)
    {
        timeInfo().tempo = bpm;
        timeInfo().flags = valid ? kTimeTempoValid : 0;
        setTimeInfoFilled(true);
    }
    // The buffers are static, so they are shared by every GroovePlug and limit a block to 4096
    // frames on 16 outputs; inputs are passed as null.
    void render(int32_t frames)
    {
        static float buffers[16][4096];
        float* outputs[16];
        for (int32_t c = 0; c < 16; ++c)
            outputs[c] = buffers[c];
        processReplacing(nullptr, outputs, frames);
    }
    // Only entries with a positive value (note-ons) count, and each is reported by its index,
    // which is the note.
    std::vector<int32_t> midiOutNotes() const
    {
        std::vector<int32_t> notes;
        for (const Sent& s : ofKind(Sent::MidiOut))
            if (s.value > 0.0f)
                notes.push_back(s.index);
        return notes;
    }
};

// Tempos of 30 and 360 are accepted, while 25, 400 or an invalid tempo fall back to 120. A whole
// note spans rate x 240 / tempo samples, e.g. 48000 x 240 / 120 = 96000.
TEST(PlugGroove, HostTempoOutsideItsRangeOrNotValidPlaysAt120)
{
    struct Case
    {
        double host;
        bool valid;
        float played;
    };
    for (const Case& c :
         {Case{25.0, true, 120.0f}, Case{400.0, true, 120.0f}, Case{90.0, false, 120.0f},
          Case{90.0, true, 90.0f}, Case{30.0, true, 30.0f}, Case{360.0, true, 360.0f}}) {
        GroovePlug plug;
        plug.hostTempo(c.host, c.valid);
        plug.render(64);
        EXPECT_EQ(plug.currentTempo(), c.played) << c.host;
        EXPECT_DOUBLE_EQ(plug.groovePlayer().samplesPerWholeNote(), 48000.0 * 240.0 / c.played);
    }
}

// At 120 bpm the groove spans 96000 samples; 100 blocks of 1024 make 102400, so it wraps once
// (kick, snare, kick). Editor index 178 gets one value per block, the last being 102400 / 96000 -
// 1, about 0.0667.
TEST(PlugGroove, SelectedGrooveReachesMidiOutAndStatusReachesTheEditor)
{
    GroovePlug plug;
    plug.log.clear();
    plug.record(0, GrooveFixture::grooveSlot(0));
    plug.flag(1, 1);
    for (int32_t block = 0; block < 100; ++block)  // 100 x 1024 > 96000: kick, snare, kick
        plug.render(1024);
    EXPECT_EQ(plug.midiOutNotes(), (std::vector<int32_t>{36, 38, 36}));
    EXPECT_EQ(plug.hostNotes, 3);
    EXPECT_EQ(plug.editorValues(178).size(), 100u);
    EXPECT_NEAR(plug.editorValues(178).back(), 102400.0f / 96000.0f - 1.0f, 1e-5f);
}

// 41/128 decodes to note 40; setProgram(0) rebuilds the note map, so the groove's kick on 36 goes
// out as 40.
TEST(PlugGroove, GrooveNotesFollowTheNoteMap)
{
    GroovePlug plug;
    plug.setParameter(kParamMap1First, 41.0f / 128.0f);  // the kick's piece now plays on 40
    plug.setProgram(0);
    ASSERT_EQ(plug.noteMap()[36], 40);
    plug.record(0, GrooveFixture::grooveSlot(0));
    plug.flag(1, 1);
    plug.render(1024);
    EXPECT_EQ(plug.midiOutNotes(), (std::vector<int32_t>{40}));
}

// Two composition records come out at 211, then the note map and the selection at 198. The
// velocity-change record does not replace the selection, so its groove, bars and offset come from
// grooveSlot(1, 2, 5). Flags set through data indices 2 and 6 arrive as the single byte 3 at 212.
TEST(PlugGroove, EditorStateCarriesCompositionSelectionFlagsAndClearedNotice)
{
    GroovePlug plug;
    plug.record(3, GrooveFixture::grooveSlot(0));
    plug.record(3, GrooveFixture::fillSlot(0, 0));
    plug.record(0, GrooveFixture::grooveSlot(1, 2, 5));
    GrooveSlot velocity;
    velocity.kind = GrooveSlot::kVelocityChange;
    velocity.velocityOffset = 9;
    plug.record(0, velocity);
    plug.flag(2, 1);
    plug.flag(6, 1);
    plug.log.clear();
    plug.handleCommand(209, 0.0f);

    std::vector<std::pair<Sent::Kind, int32_t>> order;
    for (const Sent& s : plug.log)
        order.emplace_back(s.kind, s.index);
    const std::vector<std::pair<Sent::Kind, int32_t>> expected = {
        {Sent::Data, 211},    {Sent::Data, 211}, {Sent::Data, 197},
        {Sent::Data, 198},    {Sent::Data, 212}, {Sent::ToEditor, 174},  // no kit in these tests
        {Sent::ToEditor, 176}};
    EXPECT_EQ(order, expected);

    GrooveSlot selection;
    ASSERT_TRUE(
        GrooveSlot::fromBytes(plug.log[3].bytes.data(), plug.log[3].bytes.size(), selection));
    EXPECT_EQ(selection.groove, 1);  // the last record that was not a velocity change
    EXPECT_EQ(selection.bars, 2);
    EXPECT_EQ(selection.velocityOffset, 5);
    EXPECT_EQ(plug.log[4].bytes, (std::vector<uint8_t>{3}));
}

}  // namespace
}  // namespace bf
