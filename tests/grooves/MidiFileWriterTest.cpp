/*
 * Fills MidiFile objects in memory and checks encode's exact bytes. The header is followed by one
 * track holding a name meta, a time signature only when the flag is set, note events with
 * variable-length deltas, and an end-of-track meta. Further tests check the clamping of large and
 * backward deltas. They also write a file with write and read it back with read, comparing every
 * event.
 */
#include "grooves/MidiFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace bf {
namespace {

using Bytes = std::vector<uint8_t>;

MidiEvent ev(int16_t note, int16_t velocity, uint32_t tick, bool on)
{
    // Position is derived from the tick at 1920 ticks per whole note, to match what the reader
    // computes.
    return MidiEvent{note, velocity, tick / 1920.0f, tick, on};
}

TEST(MidiFileWriter, WritesHeaderNameSignatureNotesAndEnd)
{
    MidiFile file;
    file.setFormat(1);
    file.setDivision(480);
    file.setTrackName("Ab");
    file.setTimeSignaturePresent(true);
    file.source().setTimeSignature({6, 3, 24, 8});
    file.source().add(ev(36, 100, 0, true));
    file.source().add(ev(36, 0, 60, false));
    file.source().add(ev(38, 127, 200, true));  // delta 140: two bytes

    // The track length of 31 is the name's 6 bytes, the signature's 8, the three notes' 4, 4 and
    // 5, and the end meta's 4.
    const Bytes expected = {
        'M',  'T',  'h',  'd', 0,    0,    0,  6,
        0,    1,    0,    1,   0x01, 0xE0,          // format 1, one track, 480
        'M',  'T',  'r',  'k', 0,    0,    0,  31,  //
        0,    0xFF, 0x03, 2,   'A',  'b',           // track name
        0,    0xFF, 0x58, 4,   6,    3,    24, 8,   // time signature
        0,    0x90, 36,   100,                      //
        60,   0x80, 36,   0,                        //
        0x81, 0x0C, 0x90, 38,  127,                 // delta 140
        0,    0xFF, 0x2F, 0,                        // end of track
    };
    EXPECT_EQ(file.encode(), expected);
}

TEST(MidiFileWriter, NoSignatureWithoutTheFlagAndNotesThroughTheMap)
{
    int8_t map[128];
    for (int i = 0; i < 128; ++i)
        map[i] = -1;
    map[36] = 35;
    MidiFile file;
    file.setDivision(96);
    file.source().setNoteMap(map);
    file.source().add(ev(36, 90, 0, true));
    const Bytes& bytes = file.encode();
    // The first 22 bytes are the 14-byte header chunk and the 8-byte track header.
    const Bytes track(bytes.begin() + 22, bytes.end());
    // The empty name is still written with length 0. No signature follows since the flag is unset,
    // and note 36 goes out as 35 through the map.
    const Bytes expected = {0, 0xFF, 0x03, 0, 0, 0x90, 35, 90, 0, 0xFF, 0x2F, 0};
    EXPECT_EQ(track, expected);
}

struct DeltaCase
{
    uint32_t delta;
    Bytes encoded;
};

class MidiFileWriterDelta : public testing::TestWithParam<DeltaCase>
{};

TEST_P(MidiFileWriterDelta, DeltasAreVariableLengthNumbers)
{
    const DeltaCase c = GetParam();
    MidiFile file;
    file.setDivision(480);
    file.source().add(ev(42, 0, c.delta, false));
    const Bytes& bytes = file.encode();
    // The delta starts at byte 26, after the 22 header bytes and the 4-byte empty name meta.
    const Bytes delta(bytes.begin() + 26, bytes.begin() + 26 + c.encoded.size());
    EXPECT_EQ(delta, c.encoded);
    // The off event's status 0x80 must follow the delta directly.
    EXPECT_EQ(bytes[26 + c.encoded.size()], 0x80);
}

// 140 = 1*128 + 12 explains the two-byte form, and 0xFFFFFFFF is clamped to the largest four-byte
// value, 0x0FFFFFFF.
INSTANTIATE_TEST_SUITE_P(Lengths, MidiFileWriterDelta,
                         testing::Values(DeltaCase{0, {0x00}}, DeltaCase{127, {0x7F}},
                                         DeltaCase{128, {0x81, 0x00}},
                                         DeltaCase{0x3FFF, {0xFF, 0x7F}},
                                         DeltaCase{0x4000, {0x81, 0x80, 0x00}},
                                         DeltaCase{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
                                         DeltaCase{0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}));

TEST(MidiFileWriter, AnEventEarlierThanItsPredecessorGetsDeltaZero)
{
    MidiFile file;
    file.setDivision(480);
    file.source().add(ev(36, 100, 500, true));
    // Tick 100 comes before 500, so it gets delta 0 and reads back at 500; the next delta of 100
    // gives 600.
    file.source().add(ev(38, 100, 100, true));
    file.source().add(ev(42, 100, 600, true));
    MidiFile back;
    const Bytes& bytes = file.encode();
    back.read(bytes.data(), bytes.size());
    ASSERT_EQ(back.source().count(), 3);
    EXPECT_EQ(back.source().storedEvent(1).tick, 500u);
    EXPECT_EQ(back.source().storedEvent(2).tick, 600u);
}

TEST(MidiFileWriter, WriteThenReadGivesTheSameNotes)
{
    MidiFile file;
    file.setDivision(480);
    file.setTrackName("Fill 03 - Groove 02 - 8th Bell 6/8 - 6/8");
    file.setTimeSignaturePresent(true);
    file.source().setTimeSignature({6, 3, 24, 8});
    const int notes[] = {36, 42, 38, 45, 41, 49, 53, 65};
    for (uint32_t i = 0; i < 40; ++i) {
        // Adding i % 3 puts ticks off the 240-tick grid, so the deltas are not all equal.
        const uint32_t tick = i * 240 + (i % 3);
        file.source().add(ev(notes[i % 8], 20 + static_cast<int>(i) * 2, tick, true));
        file.source().add(ev(notes[i % 8], 0, tick + 30, false));
    }

    // The file goes to the system temp folder and is removed after reading.
    const auto path = std::filesystem::temp_directory_path() / "bf_grooves_roundtrip.mid";
    ASSERT_TRUE(file.write(path.string().c_str()));
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();  // Windows removes no file that is still open
    std::filesystem::remove(path);
    EXPECT_EQ(bytes, file.encode());

    MidiFile back;
    back.read(bytes.data(), bytes.size());
    // setFormat was never called, so the format read back is 0.
    EXPECT_EQ(back.format(), 0);
    EXPECT_EQ(back.division(), 480);
    EXPECT_EQ(back.trackName(), file.trackName());
    EXPECT_TRUE(back.timeSignaturePresent());
    EXPECT_EQ(back.source().timeSignature(), file.source().timeSignature());
    // 40 eighths of 6/8 = 6 2/3 bars: all kept.
    ASSERT_EQ(back.source().count(), file.source().count());
    for (int32_t i = 0; i < back.source().count(); ++i) {
        const MidiEvent& a = file.source().storedEvent(i);
        const MidiEvent& b = back.source().storedEvent(i);
        EXPECT_EQ(a.note, b.note);
        EXPECT_EQ(a.velocity, b.velocity);
        EXPECT_EQ(a.tick, b.tick);
        EXPECT_EQ(a.on, b.on);
        EXPECT_FLOAT_EQ(a.position, b.position);
    }
    // Matching bar counts show the off events and signature came back in the same order.
    EXPECT_EQ(back.source().barCount(), file.source().barCount());
}

TEST(MidiFileWriter, APathThatCannotBeOpenedFails)
{
    MidiFile file;
    file.setDivision(480);
    // A missing folder and a null path both make write return false.
    EXPECT_FALSE(file.write("/nonexistent-folder/for/sure/bforg.mid"));
    EXPECT_FALSE(file.write(nullptr));
}

}  // namespace
}  // namespace bf
