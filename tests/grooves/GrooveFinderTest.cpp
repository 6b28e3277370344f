// The finder's behaviour on the shipped library: the host's tempo, the note map, and notes and
// MIDI files that are not a groove. This program embeds the generated library as its own
// resources.
#include "grooves/FindSession.h"
#include "grooves/GrooveFinder.h"
#include "grooves/GrooveLibrary.h"
#include "grooves/MidiFile.h"
#include "tests/support/PlayedGroove.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace bf {
namespace {

// Fixture whose library and finder are static, so the catalogue is loaded and the finder is built
// once for the whole suite and every test reads the same state. No test may change either object.
class GrooveFinderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The finder indexes the loaded library, so load() must succeed before build() is called.
        library_ = new GrooveLibrary;
        ASSERT_TRUE(library_->load());
        finder_ = new GrooveFinder;
        ASSERT_TRUE(finder_->build(*library_));
    }
    static void TearDownTestSuite()
    {
        // Deletes in the reverse order of creation; the finder goes first because it was built
        // from the library.
        delete finder_;
        delete library_;
    }

    // Picks a groove by super-style, style and groove position. The indexes are not checked, so
    // tests must pass positions that exist in the shipped library.
    static const GrooveItem& groove(int s, int st, int g)
    {
        return library_->superStyles()[static_cast<size_t>(s)]
            .styles[static_cast<size_t>(st)]
            .grooves[static_cast<size_t>(g)];
    }
    // The fixed seed makes every call with the same item and tempo produce the same notes, so each
    // test's result repeats from run to run. The small timing spread keeps the notes off an exact
    // grid, as a human player would.
    static std::vector<PlayedNote> played(const GrooveItem& item, double tempo)
    {
        std::mt19937 random(3);
        test::Playing how;
        how.tempo = tempo;
        how.timingSpread = 0.01;
        return test::playGroove(*library_, item, how, random);
    }
    // Used only to name the matched style in failure messages.
    static const std::string& styleName(const FinderMatch& m)
    {
        return library_->superStyles()[static_cast<size_t>(m.superStyle)]
            .styles[static_cast<size_t>(m.style)]
            .name;
    }

    static GrooveLibrary* library_;
    static GrooveFinder* finder_;
};

GrooveLibrary* GrooveFinderTest::library_ = nullptr;
GrooveFinder* GrooveFinderTest::finder_ = nullptr;

// Pins how many grooves and fills the finder indexed from the shipped library; a regenerated
// library with other items changes both numbers.
TEST_F(GrooveFinderTest, IndexesEveryGrooveAndFill)
{
    EXPECT_EQ(finder_->grooveCount(), 535u);
    EXPECT_EQ(finder_->fillCount(), 8581u);
}

// A nonzero host tempo is taken as given: the best match reports exactly 97. The groove list must
// also come back in non-increasing score order.
TEST_F(GrooveFinderTest, HostTempoFindsTheGrooveAndReportsItsTempo)
{
    const GrooveItem& item = groove(0, 3, 4);
    FinderResult result;
    ASSERT_TRUE(finder_->search(played(item, 97.0), identityKitNotes(), 97.0, 20, result));
    ASSERT_EQ(result.grooves.size(), 20u);
    ASSERT_EQ(result.fills.size(), 20u);
    EXPECT_EQ(result.grooves[0].item, item.index);
    EXPECT_FLOAT_EQ(result.grooves[0].tempo, 97.0f);
    EXPECT_GT(result.grooves[0].score, 0.95f);
    for (size_t i = 1; i < result.grooves.size(); ++i)
        EXPECT_LE(result.grooves[i].score, result.grooves[i - 1].score);
    // At least the first fill slot holds a real fill index.
    EXPECT_EQ(result.fills[0].fill >= 0, true);
}

// A host tempo of 0 makes the finder estimate the tempo itself; it must land within 1.5 bpm of the
// played 131.
TEST_F(GrooveFinderTest, EstimatedTempoComesCloseToThePlayedOne)
{
    const GrooveItem& item = groove(0, 1, 2);
    FinderResult result;
    ASSERT_TRUE(finder_->search(played(item, 131.0), identityKitNotes(), 0.0, 5, result));
    EXPECT_EQ(result.grooves[0].item, item.index);
    EXPECT_NEAR(result.tempo, 131.0f, 1.5f);
}

// Played on an e-drum kit whose kick is on note 60 and snare on 61: the note map says so.
TEST_F(GrooveFinderTest, NoteMapTranslatesPlayedNotes)
{
    // The map gives, for each library piece note, the kit note that plays it: kick 36 on 60 and
    // snare 38 on 61. kitNotesFor turns it into a table indexed by kit note, so 60 reads as 36 and
    // kit note 36 reads as nothing (-1). A null map gives the identity table. Without the map, the
    // moved notes no longer match the groove.
    const GrooveItem& item = groove(0, 1, 5);
    auto notes = played(item, 110.0);
    for (PlayedNote& n : notes)
        n.note = n.note == 36 ? 60 : n.note == 38 ? 61 : n.note;
    std::array<int8_t, 128> map;
    map.fill(-1);
    map[36] = 60;
    map[38] = 61;
    FinderResult mapped, unmapped;
    ASSERT_TRUE(finder_->search(notes, kitNotesFor(map.data()), 0.0, 5, mapped));
    EXPECT_EQ(mapped.grooves[0].item, item.index);
    ASSERT_TRUE(finder_->search(notes, identityKitNotes(), 0.0, 5, unmapped));
    EXPECT_NE(unmapped.grooves[0].item, item.index);
    // A kit note moved away no longer plays its piece.
    EXPECT_EQ(kitNotesFor(map.data())[36], -1);
    EXPECT_EQ(kitNotesFor(map.data())[60], 36);
    EXPECT_EQ(kitNotesFor(nullptr)[36], 36);
}

// Each case must fail and leave both result lists empty: no notes, one note, two notes, four notes
// at one instant, notes outside the drum range, all velocities 0, and NaN times with out-of-range
// notes. The result is pre-filled so the test can check that a failed search clears it.
TEST_F(GrooveFinderTest, TooFewOrUnusableNotesGiveNoResult)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<PlayedNote>> cases = {
        {},
        {{0.0, 36, 100}},
        {{0.0, 36, 100}, {0.5, 38, 100}},
        {{0.0, 36, 100}, {0.0, 36, 100}, {0.0, 38, 100}, {0.0, 42, 90}},   // one instant
        {{0.0, 20, 100}, {0.5, 21, 100}, {1.0, 22, 100}, {1.5, 23, 100}},  // no drum notes
        {{0.0, 36, 0}, {0.5, 36, 0}, {1.0, 36, 0}, {1.5, 36, 0}},          // velocity 0
        {{nan, 36, 100}, {nan, 38, 100}, {0.0, -5, 100}, {1.0, 300, 100}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        FinderResult result;
        result.grooves.resize(3);
        EXPECT_FALSE(finder_->search(cases[i], identityKitNotes(), 0.0, 20, result)) << i;
        EXPECT_TRUE(result.grooves.empty() && result.fills.empty()) << i;
    }
}

// 64 tom hits 0.125 s apart: at 120 bpm a beat lasts 0.5 s, so each hit is a sixteenth, eight
// seconds in all. The best match must itself hold more than eight tom-family notes.
TEST_F(GrooveFinderTest, OnlyTomsFindTomGrooves)
{
    std::vector<PlayedNote> notes;
    const int16_t toms[] = {48, 48, 45, 45, 41, 41, 45, 48};
    for (int i = 0; i < 64; ++i)
        notes.push_back({i * 0.125, toms[i % 8], 100});
    FinderResult result;
    ASSERT_TRUE(finder_->search(notes, identityKitNotes(), 120.0, 3, result));
    const FinderMatch& best = result.grooves[0];
    const MidiEventList& found = library_->source(groove(best.superStyle, best.style, best.groove));
    int tomNotes = 0;
    for (int32_t i = 0; i < found.count(); ++i)
        tomNotes += drumFamily(found.storedEvent(i).note) == kTomFamily;
    EXPECT_GT(tomNotes, 8) << styleName(best);
}

// 10000 alternating kick and hi-hat hits; the search still succeeds and reports no more onsets
// than kMaxNotes.
TEST_F(GrooveFinderTest, TenThousandNotesAreBoundedToTheFirstOnes)
{
    std::vector<PlayedNote> notes;
    for (int i = 0; i < 10000; ++i)
        notes.push_back({i * 0.125, static_cast<int16_t>(i % 2 ? 42 : 36), 90});
    FinderResult result;
    EXPECT_TRUE(finder_->search(notes, identityKitNotes(), 0.0, 20, result));
    EXPECT_LE(result.onsets, GrooveFinder::kMaxNotes);
}

// A library that was never loaded gives nothing to build, and a finder that failed to build
// refuses every search.
TEST_F(GrooveFinderTest, EmptyFinderFindsNothing)
{
    GrooveFinder empty;
    GrooveLibrary none;
    EXPECT_FALSE(empty.build(none));
    FinderResult result;
    EXPECT_FALSE(empty.search(played(groove(0, 1, 0), 120.0), identityKitNotes(), 0.0, 20, result));
}

// A MIDI file of one groove at `bpm` (a tempo event when bpm > 0), format `format`.
std::vector<uint8_t> midiFile(const MidiEventList& notes, double bpm, int format)
{
    // Header chunk: length 6, the given format, one track, and division 0x01E0 = 480 ticks per
    // quarter note.
    std::vector<uint8_t> out = {'M', 'T', 'h',  'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format),
                                0,   1,   0x01, 0xE0};
    std::vector<uint8_t> track;
    if (bpm > 0) {
        // The slowest tempo a file can state is 2^24 - 1 microseconds per quarter.
        const auto us = static_cast<uint32_t>(std::min(std::lround(60e6 / bpm), 0xFFFFFFL));
        track.insert(track.end(), {0, 0xFF, 0x51, 3, static_cast<uint8_t>(us >> 16),
                                   static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
    }
    uint32_t last = 0;
    for (int32_t i = 0; i < notes.count(); ++i) {
        const MidiEvent& e = notes.storedEvent(i);
        // Deltas are unsigned, so the events must come in tick order.
        uint32_t delta = e.tick - last;
        last = e.tick;
        uint8_t v[4];
        int n = 0;
        // Variable-length quantity: 7 bits per byte, high bit set on every byte but the last,
        // written most significant first. For example, a delta of 200 gives v = {0x48, 0x81},
        // pushed as 0x81 0x48.
        v[n++] = delta & 0x7F;
        while (delta >>= 7)
            v[n++] = static_cast<uint8_t>(0x80 | (delta & 0x7F));
        while (n > 0)
            track.push_back(v[--n]);
        // Note-on and note-off on the first channel, with the stored note and velocity.
        track.insert(track.end(), {static_cast<uint8_t>(e.on ? 0x90 : 0x80),
                                   static_cast<uint8_t>(e.note), static_cast<uint8_t>(e.velocity)});
    }
    track.insert(track.end(), {0, 0xFF, 0x2F, 0});
    // Only the low two bytes of the track length are written and the top two are zero, so the
    // track must stay under 65536 bytes.
    out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(track.size() >> 8),
                           static_cast<uint8_t>(track.size())});
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

TEST_F(GrooveFinderTest, MidiFilesAtAnyTempoAndFormatFindTheirGroove)
{
    const GrooveItem& item = groove(0, 4, 3);
    struct Case
    {
        double bpm;
        int format;
    };
    // Cases: a tempo too slow to state (clamped), a very fast one, no tempo event at all (format
    // 2, read as 0 so the finder estimates), and an ordinary 96 bpm.
    for (const Case c : {Case{1.0, 0}, Case{1000.0, 1}, Case{0.0, 2}, Case{96.0, 1}}) {
        const auto bytes = midiFile(library_->source(item), c.bpm, c.format);
        std::vector<PlayedNote> notes;
        double tempo = -1.0;
        readPlayedNotes(bytes.data(), bytes.size(), notes, tempo);
        // Expects the file's stated tempo: bpm itself, raised to the clamp floor 60e6/0xFFFFFF
        // when a tempo event exists, or 0 when none was written.
        EXPECT_NEAR(tempo, std::max(c.bpm, c.bpm > 0 ? 60e6 / 0xFFFFFF : 0.0), 0.01) << c.bpm;
        FinderResult result;
        ASSERT_TRUE(finder_->search(notes, identityKitNotes(), tempo, 5, result)) << c.bpm;
        EXPECT_EQ(result.grooves[0].item, item.index) << c.bpm;
    }
}

TEST_F(GrooveFinderTest, CorruptMidiFilesGiveWhatTheyHold)
{
    const auto whole = midiFile(library_->source(groove(0, 4, 3)), 120.0, 0);
    std::vector<PlayedNote> notes;
    double tempo = 0.0;
    // Cuts at nothing, inside the header, right after the 14-byte header, inside the track and at
    // half. Only the absence of a crash is checked.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{14}, size_t{30}, whole.size() / 2}) {
        readPlayedNotes(whole.data(), cut, notes, tempo);
        FinderResult result;
        finder_->search(notes, identityKitNotes(), tempo, 5, result);  // must not crash
    }
    // Fixed seed, so the same 50 damaged copies with 20 random bytes each are tried on every run.
    std::mt19937 random(11);
    std::vector<uint8_t> noise(4096);
    for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> damaged = whole;
        for (int k = 0; k < 20; ++k)
            damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        readPlayedNotes(damaged.data(), damaged.size(), notes, tempo);
        FinderResult result;
        finder_->search(notes, identityKitNotes(), tempo, 5, result);
    }
    // Two notes a huge tempo and division apart: their grid steps would not fit an int.
    const std::vector<uint8_t> farApart = {
        0x4d, 0x54, 0x68, 0x64, 0x00, 0x6b, 0x00, 0x00, 0x33, 0x81, 0x03, 0x01, 0x74, 0x00,
        0xff, 0x00, 0xff, 0x58, 0x04, 0x07, 0x33, 0x81, 0x03, 0x01, 0x74, 0x00, 0xff, 0x00,
        0xff, 0x58, 0x04, 0x07, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d,
        0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d, 0x4d,
        0x4d, 0x4d, 0xff, 0x00, 0x90, 0x24, 0x64, 0x91, 0x40, 0x80, 0x00};
    readPlayedNotes(farApart.data(), farApart.size(), notes, tempo);
    // The same notes are searched with the file's own tempo, with none and with 120.
    for (const double host : {tempo, 0.0, 120.0}) {
        FinderResult result;
        finder_->search(notes, identityKitNotes(), host, 5, result);
    }
    // Null data clears the outputs even when a size is given; tempo still held the previous read's
    // value before this call.
    readPlayedNotes(nullptr, 100, notes, tempo);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(tempo, 0.0);
}

// Records as the processor captures them: seconds, host tempo, note, velocity.
void putRecord(std::vector<uint8_t>& out, float seconds, float tempo, int note, int velocity)
{
    // Record layout: float seconds at byte 0, float host tempo at byte 4, note at byte 8, velocity
    // at byte 9, and the rest zero. Floats are copied in native byte order.
    uint8_t r[FindSession::kRecordSize] = {};
    std::memcpy(r, &seconds, 4);
    std::memcpy(r + 4, &tempo, 4);
    r[8] = static_cast<uint8_t>(note);
    r[9] = static_cast<uint8_t>(velocity);
    out.insert(out.end(), r, r + sizeof r);
}

TEST_F(GrooveFinderTest, SessionFindsCapturedNotesThroughTheNoteMap)
{
    // Only the snare moves, so map[38] = 40 gives its piece its kit note.
    const GrooveItem& item = groove(1, 2, 6);
    // Played along with a host at 180 bpm on a kit whose snare moved to note 40 ...
    std::vector<uint8_t> records;
    for (const PlayedNote& n : played(item, 180.0))
        putRecord(records, static_cast<float>(n.seconds), 180.0f, n.note == 38 ? 40 : n.note,
                  n.velocity);
    std::array<int8_t, 128> map;
    map.fill(-1);
    map[38] = 40;
    FindSession session;
    // ... delivered in pieces, the last one cut short.
    session.take(records.data(), 7 * FindSession::kRecordSize);
    // The second piece stops 3 bytes short, so the last record is incomplete and is not counted,
    // hence the one fewer note.
    session.take(records.data() + 7 * FindSession::kRecordSize,
                 records.size() - 7 * FindSession::kRecordSize - 3);
    EXPECT_EQ(session.noteCount(), records.size() / FindSession::kRecordSize - 1);
    EXPECT_EQ(session.hostTempo(), 180.0);
    FinderResult result;
    ASSERT_TRUE(session.search(*finder_, map.data(), 5, result));
    EXPECT_EQ(result.grooves[0].item, item.index);
    // The captured host tempo is used as given, so the result reports exactly 180.
    EXPECT_FLOAT_EQ(result.tempo, 180.0f);

    // Hostile records are left out; the host stopped under most notes: no host tempo.
    std::vector<uint8_t> bad;
    // NaN time, note 200 and velocity 0 are each dropped.
    putRecord(bad, std::numeric_limits<float>::quiet_NaN(), 0.0f, 36, 100);
    putRecord(bad, 1.0f, 0.0f, 200, 100);
    putRecord(bad, 1.0f, 0.0f, 36, 0);
    // 2000 valid records, of which only one in three carries a running host tempo of 120.
    for (int i = 0; i < 2 * 1000; ++i)
        putRecord(bad, 0.1f * i, i % 3 == 0 ? 120.0f : 0.0f, 36 + 2 * (i % 2), 100);
    session.clear();
    session.take(bad.data(), bad.size());
    // Null data is ignored, whatever size comes with it.
    session.take(nullptr, 50);
    // The count is capped at kMaxNotes, and the last kept note is the last record taken. Since
    // most notes had tempo 0, no host tempo is reported.
    EXPECT_EQ(session.noteCount(), size_t{GrooveFinder::kMaxNotes});
    EXPECT_EQ(session.notes().back().seconds, static_cast<double>(0.1f * 1999));
    EXPECT_EQ(session.hostTempo(), 0.0);
}

}  // namespace
}  // namespace bf
