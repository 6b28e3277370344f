// The groove player against a recording note receiver: timing in samples, loop wraps inside
// blocks, composer slots, start/stop/select rules and hostile groove data.
#include "engine/ByteOrder.h"
#include "engine/GroovePlayer.h"
#include "grooves/GrooveLibrary.h"
#include "tests/support/GrooveFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace bf {
namespace {

using test::GrooveFixture;

// Tests the groove player by driving it through PlayerRig, which loads a small library of five
// grooves and hands the player a Recorder that serves as both its note receiver and its status
// listener. The rig sends slot records, flags and jumps as raw little-endian payloads through the
// same entry point the processor uses, then runs blocks while advancing an absolute sample clock.
// The Recorder turns each block-relative note into an absolute Played event, so results can be
// compared whole against expectedLoops. At 48000 Hz and 120 bpm a whole note is 96000 samples, and
// the two-bar groove loops every 192000 samples.
struct Played
{
    bool on;
    int32_t note;
    int32_t velocity;
    // Absolute position: Recorder adds the current blockStart to the event's offset within the
    // block.
    int64_t sample;  // from the start of the run

    friend bool operator==(const Played&, const Played&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Played& p)
    {
        return out << (p.on ? "on " : "off ") << p.note << "/" << p.velocity << "@" << p.sample;
    }
};

// Captures every note and status report in arrival order; the tests clear played between phases to
// look at just one stretch.
class Recorder : public INoteReceiver, public IGrooveStatus
{
public:
    int32_t noteOn(const NoteEvent& e) override
    {
        record(true, e);
        return 1;
    }
    void noteOff(const NoteEvent& e) override { record(false, e); }
    void grooveStatus(int32_t kind, float value) override { status.push_back({kind, value}); }

    std::vector<Played> ons() const
    {
        std::vector<Played> out;
        for (const Played& p : played)
            if (p.on)
                out.push_back(p);
        return out;
    }

    std::vector<Played> played;
    std::vector<std::pair<int32_t, float>> status;
    // Both fields are advanced by PlayerRig::run; calls made outside run see the values left by
    // the last block.
    int64_t blockStart = 0;
    int32_t blockFrames = 0;

private:
    void record(bool on, const NoteEvent& e)
    {
        EXPECT_GE(e.sampleOffset, 0);
        // When blockFrames is still 0 (handleData sending note-offs before any block has run), max
        // raises the bound to 1, so the offset must be exactly 0.
        EXPECT_LT(e.sampleOffset, std::max(blockFrames, 1));
        // Checks that the float velocity and the MIDI velocity describe the same value, for
        // note-offs as well as note-ons.
        EXPECT_FLOAT_EQ(e.velocity, static_cast<float>(e.velocityMidi) / 127.0f);
        played.push_back({on, e.note, e.velocityMidi, blockStart + e.sampleOffset});
    }
};

// Two bars of 4/4: kick on 1, snare on 3, kick on the second bar's 1, hi-hat late in bar 2.
const std::vector<test::GrooveNote> kTwoBars = {
    {36, 100, 0.0, 0.1}, {38, 90, 0.5, 0.1}, {36, 80, 1.0, 0.1}, {42, 70, 1.75, 0.2}};
// One bar: crash on 1, tom on 3.
const std::vector<test::GrooveNote> kOneBar = {{49, 110, 0.0, 0.2}, {45, 60, 0.5, 0.2}};
// Two bars of ride on the offbeats.
const std::vector<test::GrooveNote> kRide = {{51, 64, 0.25, 0.1}, {51, 65, 1.25, 0.1}};
// Two kicks that overlap: two note-ons of 36 are open after 0.3 whole notes.
const std::vector<test::GrooveNote> kOverlap = {{36, 100, 0.0, 1.5}, {36, 100, 0.25, 1.5}};

class PlayerRig
{
public:
    explicit PlayerRig(float rate = 48000.0f, float tempo = 120.0f)
    {
        GrooveFixture fixture;
        fixture.groove(kTwoBars).fill(kOneBar).groove(kOneBar).groove(kRide).groove(kOverlap);
        EXPECT_TRUE(library.loadFromMemory(fixture.catalogue(), fixture.block().data(),
                                           fixture.block().size()));
        // The same Recorder is passed as both receiver and status listener; the last argument is
        // null.
        EXPECT_TRUE(player.prepare(&library, &recorder, &recorder, nullptr));
        player.setSampleRate(rate);
        player.setTempo(tempo);
    }

    void data(int32_t index, const std::vector<uint8_t>& bytes)
    {
        player.handleData(index, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    void record(int32_t index, const GrooveSlot& slot)
    {
        const GrooveSlot::Record r = slot.toBytes();
        data(index, {r.begin(), r.end()});
    }
    void flag(int32_t index, int32_t value)
    {
        // A 4-byte int32 flag; FlagsOfOneByteStartAndStopLikeInt32Flags also sends single-byte and
        // empty forms.
        std::vector<uint8_t> bytes(4);
        putLE32(bytes.data(), static_cast<uint32_t>(value));
        data(index, bytes);
    }
    void jump(int32_t slot, float position)
    {
        // Jump payload: an int32 slot index followed by a float position, both little-endian.
        std::vector<uint8_t> bytes(8);
        putLE32(bytes.data(), static_cast<uint32_t>(slot));
        putLEFloat(bytes.data() + 4, position);
        data(GroovePlayer::kJump, bytes);
    }

    // Runs `total` samples in blocks of `frames`.
    void run(int64_t total, int32_t frames)
    {
        // Blocks are never shortened, so a total that is not a multiple of frames overshoots:
        // run(576000, 700) makes 823 blocks and leaves blockStart at 576100.
        for (int64_t done = 0; done < total; done += frames) {
            // Set before process so Recorder can bound offsets; blockStart moves only after the
            // block, so every event in it is measured from the block's start.
            recorder.blockFrames = frames;
            player.process(frames);
            recorder.blockStart += frames;
        }
    }

    GrooveLibrary library;
    GroovePlayer player;
    Recorder recorder;
};

// What `notes` looped every `loopSamples` from `start` sound like before sample `end`, at 96000
// samples per whole note; note-ons only unless `offs`.
std::vector<Played> expectedLoops(const std::vector<test::GrooveNote>& notes, int64_t loopSamples,
                                  int64_t start, int64_t end, bool offs = false)
{
    std::vector<Played> out;
    // One copy of the notes per loop, from start up to end, all at the fixed 96000 samples per
    // whole note of the default rig.
    for (int64_t base = start; base < end; base += loopSamples) {
        for (const test::GrooveNote& n : notes) {
            // Example: the kTwoBars snare at 0.5 lands at 48000, and at 240000 in the second loop.
            out.push_back({true, n.note, n.velocity, base + std::llround(n.start * 96000)});
            if (offs)
                out.push_back(
                    {false, n.note, 0, base + std::llround((n.start + n.length) * 96000)});
        }
    }
    // Stable, so events on the same sample keep their generation order; offs past end are removed
    // afterwards.
    std::stable_sort(out.begin(), out.end(),
                     [](const Played& a, const Played& b) { return a.sample < b.sample; });
    std::erase_if(out, [&](const Played& p) { return p.sample >= end; });
    return out;
}

TEST(GroovePlayer, WholeNoteAndLoopLengthFollowRateAndTempo)
{
    PlayerRig rig;
    EXPECT_DOUBLE_EQ(rig.player.samplesPerWholeNote(), 96000.0);
    rig.player.setTempo(90.0f);
    // 90 bpm: four beats of two thirds of a second each at 48000 Hz gives 128000.
    EXPECT_DOUBLE_EQ(rig.player.samplesPerWholeNote(), 128000.0);
    rig.player.setTempo(0.5f);  // ignored below 1 bpm
    EXPECT_DOUBLE_EQ(rig.player.samplesPerWholeNote(), 128000.0);
}

// The loop wraps every 192000 samples whatever the block size: blocks that end exactly on the
// loop end (1000), blocks that straddle it (700, 4096) and tiny ones. The kick at 0 of each new
// loop sounds exactly once.
TEST(GroovePlayer, SingleModeLoopsSampleAccuratelyAcrossBlockBoundaries)
{
    for (int32_t frames : {1000, 700, 64, 4096, 1}) {
        SCOPED_TRACE(frames);
        PlayerRig rig;
        rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(0));
        rig.flag(GroovePlayer::kSingleMode, 1);
        // With 1-frame blocks the run stops at 200000, just past the first wrap at 192000, so the
        // kick of the second loop is still checked.
        rig.run(frames == 1 ? 200000 : 3 * 192000, frames);
        // Using blockStart as the end includes everything the overshooting last block could have
        // played.
        EXPECT_EQ(rig.recorder.played,
                  expectedLoops(kTwoBars, 192000, 0, rig.recorder.blockStart, true));
        ASSERT_FALSE(rig.recorder.status.empty());
        EXPECT_EQ(rig.recorder.status.back().first, 0);
    }
}

// Flags come as an int32 or as one byte; both start and stop the player.
TEST(GroovePlayer, FlagsOfOneByteStartAndStopLikeInt32Flags)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(0));
    // Single bytes: 1 starts the player and 0 stops it.
    rig.data(GroovePlayer::kSingleMode, {1});
    EXPECT_TRUE(rig.player.playing());
    rig.data(GroovePlayer::kSingleMode, {0});
    EXPECT_FALSE(rig.player.playing());
    rig.data(GroovePlayer::kCompositionCleared, {1});
    EXPECT_TRUE(rig.player.compositionCleared());
    // An empty payload does not start it again.
    rig.data(GroovePlayer::kSingleMode, {});
    EXPECT_FALSE(rig.player.playing());
}

TEST(GroovePlayer, ComposerPlaysSlotsInTurnAndWrapsToTheFirst)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kAppend, GrooveFixture::grooveSlot(0));  // 2 bars
    rig.record(GroovePlayer::kAppend, GrooveFixture::grooveSlot(1));  // 1 bar
    ASSERT_EQ(rig.player.compositionSize(), 2);
    rig.flag(GroovePlayer::kComposerMode, 1);
    // One round and the first slot again, in blocks that straddle both slot changes.
    rig.run(288000 + 192000, 625);

    std::vector<Played> expected = expectedLoops(kTwoBars, 192000, 0, 192000);
    // Slot 1 is one bar, so it loops every 96000 and plays only from 192000 to 288000.
    for (const Played& p : expectedLoops(kOneBar, 96000, 192000, 288000))
        expected.push_back(p);
    for (const Played& p : expectedLoops(kTwoBars, 192000, 288000, rig.recorder.blockStart))
        expected.push_back(p);
    EXPECT_EQ(rig.recorder.ons(), expected);

    std::vector<float> slots;
    for (const auto& [kind, value] : rig.recorder.status)
        if (kind == 2)
            slots.push_back(value);
    // The last block ends exactly where the second slot begins again.
    EXPECT_EQ(slots, (std::vector<float>{0.0f, 1.0f / 128.0f, 0.0f, 1.0f / 128.0f}));
    EXPECT_EQ(rig.player.statusFlags(), 3);
}

TEST(GroovePlayer, ComposerResumesWhereItStoppedAndSingleModeRestarts)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kAppend, GrooveFixture::grooveSlot(0));
    rig.flag(GroovePlayer::kComposerMode, 1);
    rig.run(100000, 1000);
    rig.flag(GroovePlayer::kComposerMode, 0);
    EXPECT_FALSE(rig.player.playing());
    rig.recorder.played.clear();
    rig.flag(GroovePlayer::kComposerMode, 1);
    // Stopping the composer keeps its position: 100 blocks of 1000 left it at 100000.
    EXPECT_DOUBLE_EQ(rig.player.position(), 100000.0);
    rig.run(100000, 1000);
    // Resumed: the hi-hat at 168000 comes 68000 samples after the restart.
    ASSERT_FALSE(rig.recorder.ons().empty());
    EXPECT_EQ(rig.recorder.ons().front(), (Played{true, 42, 70, 100000 + 68000}));

    rig.flag(GroovePlayer::kComposerMode, 0);
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(0));
    rig.flag(GroovePlayer::kSingleMode, 1);
    // This single-mode run starts from the selection's beginning, as the kick at restart shows.
    rig.run(50000, 1000);
    rig.flag(GroovePlayer::kSingleMode, 0);
    const int64_t restart = rig.recorder.blockStart;
    rig.recorder.played.clear();
    rig.flag(GroovePlayer::kSingleMode, 1);
    rig.run(1000, 1000);
    EXPECT_DOUBLE_EQ(rig.player.position(), 1000.0);
    EXPECT_EQ(rig.recorder.ons(), (std::vector<Played>{{true, 36, 100, restart}}));

    // A single-mode run in between does not lose the composer's place.
    rig.flag(GroovePlayer::kSingleMode, 0);
    rig.flag(GroovePlayer::kComposerMode, 1);
    // The composer ran 200000 samples in a 192000-sample loop, so it resumes at 8000.
    EXPECT_DOUBLE_EQ(rig.player.position(), 200000.0 - 192000.0);
}

TEST(GroovePlayer, SelectingWhilePlayingKeepsTheLoopPosition)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(0));
    rig.flag(GroovePlayer::kSingleMode, 1);
    rig.run(50000, 500);
    rig.recorder.played.clear();
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(2));  // the ride groove
    // Runs from 50000 to 200000. The ride's first offbeat at 24000 has passed, its second lands at
    // 1.25 × 96000 = 120000, and the next loop's first offbeat at 216000 falls after the end.
    rig.run(150000, 500);
    // The ride's second offbeat (1.25 whole notes) at its place in the running loop; the first
    // one (0.25) had already passed.
    EXPECT_EQ(rig.recorder.ons(), (std::vector<Played>{{true, 51, 65, 120000}}));
    EXPECT_EQ(rig.player.selection().groove, 2);
}

TEST(GroovePlayer, SelectEndsSoundingNotesAndVelocityChangeKeepsTheItem)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(3));
    rig.flag(GroovePlayer::kSingleMode, 1);
    // 288 blocks of 100 up to 28800: the kicks started at 0 and 24000, and each lasts 144000
    // samples, so both are open.
    rig.run(0.3 * 96000, 100);
    EXPECT_EQ(rig.player.openNotes(36), 2);

    GrooveSlot change;
    change.kind = GrooveSlot::kVelocityChange;
    change.velocityOffset = -30;
    rig.recorder.played.clear();
    rig.record(GroovePlayer::kSelect, change);
    EXPECT_EQ(rig.player.openNotes(36), 0);
    // Both offs arrive before any further block runs, so they are stamped with the block start
    // 28800 and offset 0.
    EXPECT_EQ(rig.recorder.played,
              (std::vector<Played>{{false, 36, 0, 28800}, {false, 36, 0, 28800}}));
    EXPECT_EQ(rig.player.selection().groove, 3);
    EXPECT_EQ(rig.player.selection().velocityOffset, -30);
    EXPECT_EQ(rig.player.lastSelection().kind, GrooveSlot::kGroove);  // not the velocity record

    rig.run(2 * 192000, 1000);
    // Every kOverlap note-on has velocity 100, which the -30 offset brings down to 70.
    for (const Played& p : rig.recorder.ons())
        EXPECT_EQ(p.velocity, 70);
}

TEST(GroovePlayer, StopSendsOneNoteOffPerOpenNoteOn)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(3));
    rig.flag(GroovePlayer::kSingleMode, 1);
    rig.run(0.3 * 96000, 100);
    rig.recorder.played.clear();
    rig.flag(GroovePlayer::kSingleMode, 0);
    EXPECT_EQ(rig.recorder.played,
              (std::vector<Played>{{false, 36, 0, 28800}, {false, 36, 0, 28800}}));
    EXPECT_EQ(rig.player.openNotes(36), 0);
    EXPECT_EQ(rig.player.statusFlags(), 0);
}

TEST(GroovePlayer, ARateChangeSendsTheNextBlockAsNoteOffsOnly)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(0));
    rig.flag(GroovePlayer::kSingleMode, 1);
    rig.run(47000, 1000);
    rig.recorder.played.clear();
    rig.player.setSampleRate(48000.0f);  // announced again while playing
    // One block from 47000 to 49000 contains the snare's start at 48000. The only event recorded
    // is a note-off for it, with velocity 90, and no note-on.
    rig.run(2000, 2000);                 // holds the snare at 48000
    EXPECT_EQ(rig.recorder.played, (std::vector<Played>{{false, 38, 90, 48000}}));
    // Runs up to 98000, so the second-bar kick at 1.0 × 96000 = 96000 is included.
    rig.run(49000, 1000);  // the next kick sounds again
    EXPECT_EQ(rig.recorder.ons(), (std::vector<Played>{{true, 36, 80, 96000}}));
}

TEST(GroovePlayer, JumpWhileStoppedLocatesAndReports)
{
    PlayerRig rig;
    rig.record(GroovePlayer::kAppend, GrooveFixture::grooveSlot(0));
    rig.record(GroovePlayer::kAppend, GrooveFixture::grooveSlot(1));
    // Position is in whole notes: 0.5 × 96000 = 48000, inside the one-bar slot 1.
    rig.jump(1, 0.5f);
    EXPECT_EQ(rig.player.slotIndex(), 1);
    EXPECT_DOUBLE_EQ(rig.player.position(), 48000.0);
    // A stopped jump reports at once: first the slot (kind 2, index 1 over 128), then the position
    // (kind 1).
    ASSERT_EQ(rig.recorder.status.size(), 2u);
    EXPECT_EQ(rig.recorder.status[0], (std::pair<int32_t, float>{2, 1.0f / 128.0f}));
    EXPECT_EQ(rig.recorder.status[1], (std::pair<int32_t, float>{1, 0.5f}));
    rig.flag(GroovePlayer::kComposerMode, 1);
    rig.run(1000, 1000);
    // Playback starts at 48000 in slot 1, where the tom sits, so it sounds at offset 0.
    EXPECT_EQ(rig.recorder.ons(), (std::vector<Played>{{true, 45, 60, 0}}));

    // While playing the jump waits for the next block; a cleared composition plays nothing.
    rig.jump(0, 1.0f);
    rig.run(1000, 1000);
    EXPECT_EQ(rig.recorder.ons().back(), (Played{true, 36, 80, 1000}));
    rig.flag(GroovePlayer::kCompositionCleared, 1);
    const size_t before = rig.recorder.played.size();
    rig.run(192000, 1000);
    // Once the composition is cleared, a full two-bar run adds no event at all.
    EXPECT_EQ(rig.recorder.played.size(), before);
    EXPECT_TRUE(rig.player.compositionCleared());
}

TEST(GroovePlayer, AnEmptyCompositionStopsTheComposer)
{
    PlayerRig rig;
    rig.flag(GroovePlayer::kComposerMode, 1);
    EXPECT_TRUE(rig.player.playing());
    // The mode flag sets playing, but one block with nothing to play stops it.
    rig.run(512, 512);
    EXPECT_FALSE(rig.player.playing());

    rig.record(GroovePlayer::kAppend, GrooveFixture::grooveSlot(0));
    rig.flag(GroovePlayer::kComposerMode, 1);
    rig.run(512, 512);
    // Clearing while playing also ends playback by the next block.
    rig.data(GroovePlayer::kClearComposition, {});
    rig.run(512, 512);
    EXPECT_FALSE(rig.player.playing());
}

// Hostile data: nothing crashes, nothing reads past the payload, and the player still works.
TEST(GroovePlayer, BadGrooveDataIsIgnored)
{
    PlayerRig rig;
    // One byte short of a full slot record, every byte 0xff.
    const std::vector<uint8_t> shortRecord(GrooveSlot::kRecordSize - 1, 0xff);
    for (int32_t index : {-1, 0, 1, 2, 3, 5, 6, 7, 1000})
        rig.data(index, {1, 2, 3});
    rig.data(GroovePlayer::kSelect, shortRecord);
    rig.data(GroovePlayer::kAppend, shortRecord);
    // A null pointer with a positive size, and below a negative size.
    rig.player.handleData(GroovePlayer::kSelect, nullptr, 192);
    rig.player.handleData(GroovePlayer::kSingleMode, nullptr, -4);
    GrooveSlot wild = GrooveFixture::grooveSlot(0);
    // Record kinds outside what the player accepts, each sent both as a selection and as an
    // append.
    for (int32_t kind : {-7, 0, 1, 2, 6, 99}) {
        wild.kind = kind;
        rig.record(GroovePlayer::kSelect, wild);
        rig.record(GroovePlayer::kAppend, wild);
    }
    // A groove index beyond the library, and a fill with a negative index.
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(500));
    rig.record(GroovePlayer::kSelect, GrooveFixture::fillSlot(0, -1));
    rig.jump(99, 0.5f);
    rig.jump(-5, std::numeric_limits<float>::quiet_NaN());
    rig.jump(0, std::numeric_limits<float>::infinity());
    rig.data(GroovePlayer::kClearComposition, {});
    // Forty appends exceed the limit; the composition stops growing at kMaxCompositionSlots.
    for (int32_t i = 0; i < 40; ++i)
        rig.record(GroovePlayer::kAppend, GrooveFixture::grooveSlot(1));
    EXPECT_EQ(rig.player.compositionSize(), GroovePlayer::kMaxCompositionSlots);
    rig.flag(GroovePlayer::kComposerMode, 1);
    // 999-frame blocks never line up with the loop, and at least one note must still sound.
    rig.run(100000, 999);
    EXPECT_FALSE(rig.recorder.ons().empty());

    // Unresolvable selection: single mode plays nothing but keeps running.
    rig.flag(GroovePlayer::kComposerMode, 0);
    rig.recorder.played.clear();
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(500));
    // The flag sets playing even though the selection resolves to no groove.
    rig.flag(GroovePlayer::kSingleMode, 1);
    rig.run(200000, 1000);
    EXPECT_TRUE(rig.recorder.played.empty());
    EXPECT_TRUE(rig.player.playing());

    // Then a good one.
    rig.record(GroovePlayer::kSelect, GrooveFixture::grooveSlot(1));
    rig.flag(GroovePlayer::kSingleMode, 1);
    rig.run(1000, 1000);
    // The one-bar groove starts with the crash on 0, so one 1000-frame block holds exactly one
    // note-on.
    EXPECT_EQ(rig.recorder.ons().size(), 1u);
}

TEST(GroovePlayer, WithoutALibraryNothingIsSelected)
{
    GroovePlayer player;
    Recorder recorder;
    // prepare succeeds with a null library; selections and appends then resolve to nothing.
    ASSERT_TRUE(player.prepare(nullptr, &recorder, &recorder, nullptr));
    const GrooveSlot::Record r = GrooveFixture::grooveSlot(0).toBytes();
    player.handleData(GroovePlayer::kSelect, r.data(), static_cast<int32_t>(r.size()));
    player.handleData(GroovePlayer::kAppend, r.data(), static_cast<int32_t>(r.size()));
    EXPECT_EQ(player.lastSelection().kind, GrooveSlot::kNone);
    EXPECT_EQ(player.compositionSize(), 0);
}

}  // namespace
}  // namespace bf
