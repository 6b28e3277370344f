/*
 * Reads standard MIDI files built byte by byte with SmfBytes through MidiFile::read, then inspects
 * the header values, track name, tempo, time signature and the events collected into source().
 * Events from all tracks are appended to one list, and their positions come from ticks over 1920
 * per whole note. Damaged input is checked as well: odd chunk and header lengths, truncation,
 * endless running status, over-long delta numbers and notes past eight bars. None of these may
 * make the reader read beyond the data.
 */
#include "SmfBytes.h"
#include "grooves/MidiFile.h"

#include <gtest/gtest.h>

namespace bf {
namespace {

using test::SmfBytes;

// The result of read is not checked; each test inspects the fields it left behind.
MidiFile readFile(const SmfBytes& smf)
{
    MidiFile file;
    file.read(smf.data(), smf.size());
    return file;
}

// A one-bar 4/4 groove: kick on 1, snare on 2, each 60 ticks long.
SmfBytes oneBar()
{
    SmfBytes smf;
    // Exponent 2 gives a denominator of 2^2, so this is 4/4.
    smf.header().beginTrack().trackName("Groove 01").timeSignature(4, 2);
    // The deltas 0, 60, 420 and 60 place the events at ticks 0, 60, 480 and 540, and the end delta
    // of 1380 brings the track to 1920.
    smf.on(0, 36, 100).off(60, 36).on(420, 38, 110).off(60, 38);
    return smf.endTrack(1380);
}

TEST(MidiFileReader, ReadsHeaderNameTimeSignatureAndNotes)
{
    const MidiFile file = readFile(oneBar());
    EXPECT_EQ(file.format(), 0);
    EXPECT_EQ(file.trackCount(), 1);
    EXPECT_EQ(file.division(), 480);
    // 480 ticks per quarter times four quarters gives 1920 ticks per whole note.
    EXPECT_EQ(file.ticksPerWholeNote(), 1920u);
    EXPECT_EQ(file.trackName(), "Groove 01");
    EXPECT_TRUE(file.timeSignaturePresent());
    // Without a tempo meta the tempo stays 0.
    EXPECT_EQ(file.tempo(), 0.0);
    // 1920 ticks of track: exactly one whole note, so the longest length is 2.
    EXPECT_EQ(file.longestLength(), 2);

    const MidiEventList& list = file.source();
    ASSERT_EQ(list.count(), 4);
    const MidiEvent& snare = list.storedEvent(2);
    EXPECT_EQ(snare.note, 38);
    EXPECT_EQ(snare.velocity, 110);
    // The snare's tick is 60 + 420 = 480, and 480 / 1920 gives the position 0.25.
    EXPECT_EQ(snare.tick, 480u);
    EXPECT_FLOAT_EQ(snare.position, 0.25f);
    EXPECT_TRUE(snare.on);
    EXPECT_FALSE(list.storedEvent(3).on);
    EXPECT_EQ(list.barCount(), 1);
    EXPECT_EQ(list.note36Count(), 2);
    // The last two fields are filled with 24 and 8, as the builder's four-argument meta carries.
    EXPECT_EQ(list.timeSignature(), (TimeSignature{4, 2, 24, 8}));
}

TEST(MidiFileReader, NoteOnWithVelocityZeroIsAnOffEvent)
{
    SmfBytes smf;
    smf.header().beginTrack().on(0, 42, 90).on(120, 42, 0).endTrack();
    const MidiFile file = readFile(smf);
    ASSERT_EQ(file.source().count(), 2);
    EXPECT_TRUE(file.source().storedEvent(0).on);
    EXPECT_FALSE(file.source().storedEvent(1).on);
    // Such an event is stored as off with its velocity kept at 0.
    EXPECT_EQ(file.source().storedEvent(1).velocity, 0);
}

TEST(MidiFileReader, RunningStatusReusesTheLastChannelStatus)
{
    SmfBytes smf;
    smf.header().beginTrack();
    smf.on(0, 36, 100).raw({0x00, 38, 90});  // running status: another note-on
    smf.raw({0x78, 36, 0, 0x00, 38, 0});     // two more, velocity 0: offs
    smf.endTrack();
    const MidiFile file = readFile(smf);
    const MidiEventList& list = file.source();
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.storedEvent(1).note, 38);
    EXPECT_TRUE(list.storedEvent(1).on);
    // 0x78 is a delta of 120 ticks, which moves the third event to tick 120.
    EXPECT_EQ(list.storedEvent(2).tick, 120u);
    EXPECT_FALSE(list.storedEvent(2).on);
    EXPECT_FALSE(list.storedEvent(3).on);
}

TEST(MidiFileReader, ChannelIsIgnoredAndOneByteMessagesAreDropped)
{
    SmfBytes smf;
    smf.header().beginTrack();
    smf.raw({0x00, 0xC3, 5});                 // program change, one data byte
    smf.raw({0x00, 0xD1, 64});                // channel pressure
    smf.raw({0x00, 0xF0, 0x02, 0x7E, 0xF7});  // system exclusive, skipped by its length
    // The trailing channel arguments differ (3 and 2), and both events are still read since the
    // channel is ignored.
    smf.on(0, 38, 77, 3).off(10, 38, 64, 2);
    smf.endTrack();
    const MidiFile file = readFile(smf);
    ASSERT_EQ(file.source().count(), 2);
    EXPECT_EQ(file.source().storedEvent(0).note, 38);
    // A note-off keeps its own velocity of 64 rather than being zeroed.
    EXPECT_EQ(file.source().storedEvent(1).velocity, 64);
    EXPECT_FALSE(file.source().storedEvent(1).on);
}

TEST(MidiFileReader, TempoAndTimeSignatureMetas)
{
    SmfBytes smf;
    smf.header().beginTrack().tempo(500000).timeSignature(6, 3);
    smf.raw({0x00, 0xFF, 0x01, 0x03}).text("abc");  // a text event is dropped
    smf.raw({0x00, 0xFF, 0x7F, 0x02, 0x01, 0x02});  // unknown meta, skipped by its length
    smf.on(0, 46, 80).off(10, 46).endTrack();
    const MidiFile file = readFile(smf);
    // The tempo is the meta's microseconds per quarter divided by a million: 500000 gives 0.5.
    EXPECT_DOUBLE_EQ(file.tempo(), 0.5);
    EXPECT_TRUE(file.timeSignaturePresent());
    // Only a track-name meta sets the name; the dropped text event leaves it empty.
    EXPECT_EQ(file.trackName(), "");
    EXPECT_FLOAT_EQ(file.source().barLength(), 0.75f);
    // barsPerWholeNote is the reciprocal of the 0.75 bar length.
    EXPECT_FLOAT_EQ(file.source().barsPerWholeNote(), 1.0f / 0.75f);
    EXPECT_EQ(file.source().count(), 2);
}

TEST(MidiFileReader, TimeSignatureOfAnotherLengthSetsTheBarButNotTheFlag)
{
    SmfBytes smf;
    // This time-signature meta has length 5 instead of 4, with one trailing byte.
    smf.header().beginTrack().raw({0x00, 0xFF, 0x58, 0x05, 3, 2, 24, 8, 0});
    smf.on(0, 36, 100).endTrack();
    const MidiFile file = readFile(smf);
    EXPECT_FALSE(file.timeSignaturePresent());
    EXPECT_FLOAT_EQ(file.source().barLength(), 0.75f);
    EXPECT_EQ(file.source().count(), 1);  // the extra byte did not derail the track
}

struct BarLimitCase
{
    int numerator;
    int exponent;
    uint32_t barTicks;
};

class MidiFileBarLimit : public testing::TestWithParam<BarLimitCase>
{};

// Notes are kept while position / bar length is below 8.
TEST_P(MidiFileBarLimit, NotesFromTheNinthBarOnAreDropped)
{
    const BarLimitCase c = GetParam();
    // Eight bars in ticks: for 6/8 with 1440-tick bars this is 11520.
    const uint32_t limit = 8 * c.barTicks;
    SmfBytes smf;
    smf.header().beginTrack().timeSignature(c.numerator, c.exponent);
    // The note-on at limit - 1 is kept. The off at limit and the on after it fall in the ninth bar
    // and are dropped, leaving two events.
    smf.on(0, 36, 100).on(limit - 1, 38, 100).off(1, 38).on(0, 42, 90).endTrack();
    const MidiFile file = readFile(smf);
    const MidiEventList& list = file.source();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.storedEvent(1).tick, limit - 1);
    // The longest length is the track's ticks over 1920 plus one: for 4/4 the limit is 15360, so 8
    // + 1 = 9.
    EXPECT_EQ(file.longestLength(), static_cast<int32_t>(limit / 1920) + 1);
}

INSTANTIATE_TEST_SUITE_P(Meters, MidiFileBarLimit,
                         testing::Values(BarLimitCase{4, 2, 1920}, BarLimitCase{6, 3, 1440},
                                         BarLimitCase{3, 2, 1440}, BarLimitCase{2, 1, 1920}));

TEST(MidiFileReader, EveryEventDeltaMovesTheTrackTime)
{
    SmfBytes smf;
    // The time-signature meta's delta of 480 counts, so the note at delta 480 after it sits at
    // tick 960.
    smf.header().beginTrack().timeSignature(4, 2, 480).on(480, 36, 100).endTrack();
    const MidiFile file = readFile(smf);
    ASSERT_EQ(file.source().count(), 1);
    EXPECT_EQ(file.source().storedEvent(0).tick, 960u);
}

TEST(MidiFileReader, TracksRestartTheirTimeAndAppendToOneList)
{
    SmfBytes smf;
    // Format 1 with two tracks.
    smf.header(1, 2);
    smf.beginTrack().on(960, 36, 100).off(60, 36).endTrack(900);
    smf.beginTrack().on(120, 42, 80).off(60, 42).endTrack();
    const MidiFile file = readFile(smf);
    ASSERT_EQ(file.source().count(), 4);
    // The second track's time starts again at zero, so its first event is at tick 120, not after
    // the first track.
    EXPECT_EQ(file.source().storedEvent(2).tick, 120u);
    EXPECT_EQ(file.longestLength(), 2);  // the first track's 1920 ticks
}

TEST(MidiFileReader, WithoutAHeaderNotesHaveNoPositionAndAreDropped)
{
    SmfBytes smf;
    // With no header chunk the division stays 0, so no position can be worked out and the note is
    // dropped.
    smf.beginTrack().on(0, 36, 100).endTrack();
    const MidiFile file = readFile(smf);
    EXPECT_EQ(file.division(), 0);
    EXPECT_EQ(file.source().count(), 0);
}

TEST(MidiFileReader, HeaderOfAnotherLengthIsSkippedAndLeavesTheValuesUnset)
{
    SmfBytes smf;
    // A header chunk of length 8 instead of 6 is skipped whole, leaving the format and division
    // unset.
    smf.text("MThd").be32(8).be16(0).be16(1).be16(480).be16(0);
    smf.beginTrack().trackName("x").on(0, 36, 100).endTrack();
    const MidiFile file = readFile(smf);
    EXPECT_EQ(file.format(), 0);
    EXPECT_EQ(file.division(), 0);
    EXPECT_EQ(file.trackName(), "x");  // the track after it is still read
    EXPECT_EQ(file.source().count(), 0);
}

TEST(MidiFileReader, UnknownChunksAreSkippedByTheirLength)
{
    SmfBytes smf;
    // The unknown chunk's three bytes are skipped by its length, and the track after it is read.
    smf.header().text("XFIH").be32(3).raw({1, 2, 3});
    smf.beginTrack().on(0, 36, 100).endTrack();
    EXPECT_EQ(readFile(smf).source().count(), 1);
}

TEST(MidiFileReader, ChunkLengthPastTheEndStopsTheReading)
{
    SmfBytes smf;
    // A length reaching past the data ends the reading: the header read before it stays, and the
    // track after it is not read.
    smf.header().text("JUNK").be32(0xFFFFFFF0u).raw({0, 0, 0, 0});
    smf.beginTrack().on(0, 36, 100).endTrack();
    const MidiFile file = readFile(smf);
    EXPECT_EQ(file.division(), 480);
    EXPECT_EQ(file.source().count(), 0);
}

TEST(MidiFileReader, TrackChunkLengthIsNotNeededToReadTheTrack)
{
    // The track is read up to its end-of-track meta whatever its declared length, zero and lengths
    // past the data included.
    for (uint32_t length : {0u, 3u, 0x7FFFFFFFu}) {
        SmfBytes smf;
        smf.header().text("MTrk").be32(length).on(0, 36, 100).off(60, 36);
        smf.raw({0x00, 0xFF, 0x2F, 0x00});
        EXPECT_EQ(readFile(smf).source().count(), 2) << length;
    }
}

TEST(MidiFileReader, EndlessRunningStatusEndsWithTheData)
{
    SmfBytes smf;
    smf.header().beginTrack().on(0, 42, 90);
    for (int i = 0; i < 1000; ++i)
        smf.raw({0x3C, 42, i % 2 == 0 ? 0 : 90});
    const MidiFile file = readFile(smf);
    // 60-tick steps: everything before 8 bars (15360 ticks) is kept.
    EXPECT_EQ(file.source().count(), 256);
    EXPECT_EQ(file.longestLength(), 32);  // 60000 ticks of track
}

TEST(MidiFileReader, VariableLengthNumbersStopAfterFourBytes)
{
    SmfBytes smf;
    smf.header().beginTrack().on(0, 36, 100);
    // Five continuation bytes: the fifth is no longer part of the delta.
    smf.raw({0x81, 0x81, 0x81, 0x81, 0x81, 38, 90});
    smf.off(0, 36).endTrack();
    const MidiFile file = readFile(smf);
    // Only the first event, read before the over-long number, is checked.
    ASSERT_GE(file.source().count(), 1);
    EXPECT_EQ(file.source().storedEvent(0).note, 36);
}

// Cutting a good file anywhere keeps the events read before the cut, in order.
TEST(MidiFileReader, TruncatedFilesKeepTheEventsReadBeforeTheEnd)
{
    const SmfBytes full = oneBar();
    const MidiFile whole = readFile(full);
    int32_t previous = 0;
    // Every cut from no bytes up to the whole file, so each partial event, chunk header and meta
    // is hit once.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        MidiFile file;
        file.read(full.data(), cut);
        const MidiEventList& list = file.source();
        // Events never disappear as the cut grows, and none appear that the whole file lacks.
        ASSERT_GE(list.count(), previous) << cut;
        ASSERT_LE(list.count(), whole.source().count()) << cut;
        for (int32_t i = 0; i < list.count(); ++i) {
            EXPECT_EQ(list.storedEvent(i).note, whole.source().storedEvent(i).note);
            EXPECT_EQ(list.storedEvent(i).tick, whole.source().storedEvent(i).tick);
        }
        previous = list.count();
    }
    // The whole file gives all four events.
    EXPECT_EQ(previous, 4);
}

TEST(MidiFileReader, ReadingAgainStartsFromScratch)
{
    MidiFile file;
    SmfBytes six;
    six.header().beginTrack().trackName("six").tempo(600000).timeSignature(6, 3);
    six.on(0, 36, 100).off(60, 36).endTrack();
    file.read(six.data(), six.size());
    SmfBytes plain;
    plain.header(0, 1, 96).beginTrack().on(0, 38, 100).endTrack();
    // Reading a second file clears the name, tempo, flag and bar length left by the first, and
    // takes its division of 96.
    file.read(plain.data(), plain.size());
    EXPECT_EQ(file.trackName(), "");
    EXPECT_EQ(file.tempo(), 0.0);
    EXPECT_FALSE(file.timeSignaturePresent());
    EXPECT_FLOAT_EQ(file.source().barLength(), 1.0f);
    EXPECT_EQ(file.division(), 96);
    ASSERT_EQ(file.source().count(), 1);
    // The only event is an on event, so the bar count stays 0.
    EXPECT_EQ(file.source().barCount(), 0);
}

}  // namespace
}  // namespace bf
