// The processor linked into the test, with its MIDI entry points observed: what the host's
// process call hands to the core.
#include "host/HostContext.h"
#include "host/Message.h"
#include "host/ProcessBlock.h"
#include "shell/Vst3Plugin.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

class ProbePlugin : public CVst3Plugin
{
public:
    struct Short
    {
        uint8_t bytes[3];
        int32_t offset;
    };
    // Records the first sixteen three-byte messages with their sample offset, then always passes
    // the call on to the base class, so what the core does with each message is unchanged.
    void midiShortMessage(const uint8_t* bytes, int32_t sampleOffset) override
    {
        // Once the sixteen slots are full, further messages are not recorded, but they still reach
        // the base class.
        if (shortCount < shorts.size())
            shorts[shortCount++] = {{bytes[0], bytes[1], bytes[2]}, sampleOffset};
        CVst3Plugin::midiShortMessage(bytes, sampleOffset);
    }
    // Captures each note-on the core is handed, again keeping at most sixteen and forwarding every
    // one.
    void hostNoteOn(const NoteEvent& e) override
    {
        if (noteCount < notes.size())
            notes[noteCount++] = e;
        CVst3Plugin::hostNoteOn(e);
    }
    // Fixed arrays keep recording free of allocation inside process; the counts tell the tests how
    // many calls arrived.
    std::array<Short, 16> shorts{};
    size_t shortCount = 0;
    std::array<NoteEvent, 16> notes{};
    size_t noteCount = 0;
};

class InProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = new ProbePlugin();
        context = host::HostContext::make();
        ASSERT_EQ(plugin->initialize(context->unknown()), kResultOk);
        // No input buses and eight stereo outputs; setBusArrangements is expected to return
        // kResultTrue for this layout.
        SpeakerArrangement outs[8];
        for (auto& a : outs)
            a = SpeakerArr::kStereo;
        ASSERT_EQ(plugin->setBusArrangements(nullptr, 0, outs, 8), kResultTrue);
        // Realtime mode, 32-bit samples, a 128-frame maximum and 44100 Hz; the block below uses
        // the same 128-frame maximum.
        ProcessSetup setup{kRealtime, kSample32, 128, 44100.0};
        ASSERT_EQ(plugin->setupProcessing(setup), kResultOk);
        ASSERT_EQ(plugin->setActive(true), kResultOk);
        block = std::make_unique<host::ProcessBlock>(static_cast<IAudioProcessor*>(plugin),
                                                     host::ProcessConfig{.maxBlock = 128});
        // Offers the eight output pairs that the bus arrangement above declared.
        block->outputs().offer(8);
    }
    void TearDown() override
    {
        // The block is dropped while the plug-in is still active; the plug-in is then deactivated,
        // terminated and released, which undoes the reference it got from new.
        block.reset();
        plugin->setActive(false);
        plugin->terminate();
        plugin->release();
    }

    ProbePlugin* plugin = nullptr;
    IPtr<host::HostContext> context;
    std::unique_ptr<host::ProcessBlock> block;
};

TEST_F(InProcess, HostTimeInformationLandsInTheTimeRecord)
{
    ProcessContext ctx{};
    ctx.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid |
                ProcessContext::kContTimeValid | ProcessContext::kChordValid;
    ctx.sampleRate = 44100.0;
    ctx.projectTimeSamples = 4410;
    ctx.systemTime = 123456789;
    ctx.projectTimeMusic = 2.5;
    ctx.barPositionMusic = 2.0;
    ctx.cycleStartMusic = 1.0;
    ctx.cycleEndMusic = 9.0;
    ctx.tempo = 97.0;
    ctx.timeSigNumerator = 6;
    ctx.timeSigDenominator = 8;
    ctx.samplesToNextClock = 17;
    block->setContext(ctx);
    ASSERT_EQ(block->process(128), kResultOk);

    // A context that carries the playing and validity flags must fill the time record during
    // process.
    ASSERT_TRUE(plugin->timeInfoFilled());
    const TimeInfo& t = plugin->timeInfo();
    EXPECT_EQ(t.samplePos, 4410.0);
    EXPECT_EQ(t.sampleRate, 44100.0);
    EXPECT_EQ(t.nanoSeconds, 123456789.0);
    EXPECT_EQ(t.ppqPos, 2.5);
    EXPECT_EQ(t.tempo, 97.0);
    EXPECT_EQ(t.barStartPos, 2.0);
    EXPECT_EQ(t.cycleStartPos, 1.0);
    EXPECT_EQ(t.cycleEndPos, 9.0);
    EXPECT_EQ(t.timeSigNumerator, 6);
    EXPECT_EQ(t.timeSigDenominator, 8);
    EXPECT_EQ(t.samplesToNextClock, 17);
    // Continuous-time and chord bits are not part of the record.
    EXPECT_EQ(t.flags, 0x2 | 0x400 | 0x2000 | 0x200);
    EXPECT_FLOAT_EQ(plugin->currentTempo(), 97.0f);

    // After the context is cleared, the next block leaves the record unfilled and the tempo falls
    // back to 120.
    block->clearContext();
    ASSERT_EQ(block->process(128), kResultOk);
    EXPECT_FALSE(plugin->timeInfoFilled());
    EXPECT_FLOAT_EQ(plugin->currentTempo(), 120.0f);
}

TEST_F(InProcess, ControllerParametersBecomeControllerMessages)
{
    // Controller parameters start at 215, with 130 ids per channel plus the controller number, so
    // channel 9, controller 4 is 215 + 1170 + 4 = 1389.
    const ParamID ch9cc4 = 215 + 130 * 9 + 4;
    block->inputChanges().addChange(ch9cc4, 3, 0.25);
    block->inputChanges().addChange(ch9cc4, 17, 1.0);    // only the last point counts
    block->inputChanges().addChange(215 + 128, 0, 1.0);  // number 128: ignored
    block->inputChanges().addChange(215 + 129, 0, 1.0);  // number 129: ignored
    block->inputChanges().addChange(215 + 7, 9, 0.5);    // channel 0, controller 7
    ASSERT_EQ(block->process(128), kResultOk);

    ASSERT_EQ(plugin->shortCount, 2u);
    const auto& a = plugin->shorts[0];
    // The status byte is 0xB0 with the channel in its low nibble, so channel 9 gives 0xB9; the
    // value 1.0 becomes 0x7F at offset 17, the last point of the queue.
    EXPECT_EQ(a.bytes[0], 0xB9);
    EXPECT_EQ(a.bytes[1], 0x04);
    EXPECT_EQ(a.bytes[2], 0x7F);
    EXPECT_EQ(a.offset, 17);
    const auto& b = plugin->shorts[1];
    EXPECT_EQ(b.bytes[0], 0xB0);
    EXPECT_EQ(b.bytes[1], 7);
    EXPECT_EQ(b.bytes[2], 63);  // int(0.5 * 127)
}

TEST_F(InProcess, EventsReachTheCoreAsNotesAndShortMessages)
{
    block->inputEvents().addNoteOn(10, 2, 38, 0.0f);  // velocity 0: nothing
    block->inputEvents().addNoteOff(11, 2, 38);       // note-offs play no part
    // Only this note-on reaches hostNoteOn; the 0x99 data event below arrives as a short message,
    // not as a NoteEvent.
    block->inputEvents().addNoteOn(12, 3, 40, 1.0f);
    const uint8_t data[4] = {0x99, 42, 100, 0};
    // A four-byte data event passes on its first three bytes.
    block->inputEvents().addDataEvent(20, data, 4);
    const uint8_t shortData[2] = {0xB0, 1};
    block->inputEvents().addDataEvent(21, shortData, 2);  // too short: ignored
    // Poly pressure becomes 0xA0 with the channel in its low nibble, so channel 5 gives 0xA5, with
    // note 49 and a full pressure of 127.
    block->inputEvents().addPolyPressure(30, 5, 49, 1.0f);
    ASSERT_EQ(block->process(128), kResultOk);

    ASSERT_EQ(plugin->noteCount, 1u);
    const NoteEvent& n = plugin->notes[0];
    EXPECT_EQ(n.eventKind, 1);
    EXPECT_EQ(n.sampleOffset, 12);
    EXPECT_EQ(n.noteId, -1);
    EXPECT_EQ(n.channel, 3);
    EXPECT_EQ(n.note, 40);
    EXPECT_EQ(n.velocity, 1.0f);
    EXPECT_EQ(n.velocityMidi, 127);
    EXPECT_EQ(n.level, 1.0f);
    EXPECT_EQ(n.mixFirst, 0.5f);
    EXPECT_EQ(n.mixSecond, 0.5f);
    EXPECT_EQ(n.soundGain, 1.0f);

    ASSERT_EQ(plugin->shortCount, 2u);
    EXPECT_EQ(plugin->shorts[0].bytes[0], 0x99);
    EXPECT_EQ(plugin->shorts[0].bytes[1], 42);
    EXPECT_EQ(plugin->shorts[0].bytes[2], 100);
    EXPECT_EQ(plugin->shorts[0].offset, 20);
    EXPECT_EQ(plugin->shorts[1].bytes[0], 0xA5);
    EXPECT_EQ(plugin->shorts[1].bytes[1], 49);
    EXPECT_EQ(plugin->shorts[1].bytes[2], 127);
    EXPECT_EQ(plugin->shorts[1].offset, 30);
}

TEST_F(InProcess, ZeroOutputsStillApplyParametersAndEvents)
{
    // No output buffers at all: the 64-frame block must still apply the parameter changes and
    // deliver the note.
    block->outputs().offer(0);
    block->inputChanges().addChange(140, 0, 1.0);  // "MidiOn"
    block->inputChanges().addChange(53, 0, 0.25);  // "global volume"
    block->inputEvents().addNoteOn(0, 0, 36, 0.5f);
    ASSERT_EQ(block->process(64), kResultOk);
    EXPECT_EQ(plugin->getParameterValue(140), 1.0f);
    EXPECT_EQ(plugin->getParameterValue(53), 0.25f);
    EXPECT_EQ(plugin->noteCount, 1u);
}

TEST_F(InProcess, EditorRequestsApplyAtTheNextBlock)
{
    // This first block puts the host in the processing state, so the notify below is expected to
    // take effect at the next process call.
    ASSERT_EQ(block->process(128), kResultOk);  // the host is now processing
    // owned takes over the reference that new created, so the message is released when the pointer
    // goes out of scope.
    auto message = owned(new host::Message("setparam", {{"index", int64_t(141)}, {"value", 0.75}}));
    plugin->notify(message);
    ASSERT_EQ(block->process(128), kResultOk);
    EXPECT_EQ(plugin->getParameterValue(141), 0.75f);
}

}  // namespace
}  // namespace bf::test
