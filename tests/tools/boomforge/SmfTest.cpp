/*
 * Checks the standard MIDI file reader and writer. A demo pattern written by writeSmf must read
 * back with the same events, timing and tempo. Hand-built files cover a tempo map spread across
 * tracks, the tempo override, SMPTE division, a track without its end, and broken input, which
 * must be refused with an error text. The helpers bytesOf and smf build those files byte by byte.
 */
#include "tools/boomforge/DemoPattern.h"
#include "tools/boomforge/Smf.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf::tool {
namespace {

// Keeps only the low byte of each int, so characters, lengths and status bytes can share one list.
std::vector<uint8_t> bytesOf(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// A file of the given tracks (already encoded track bodies) with `division` ticks per quarter.
std::vector<uint8_t> smf(int format, int division, const std::vector<std::vector<uint8_t>>& tracks)
{
    // Format and track count each take the low byte of a 16-bit field, so only values up to 255
    // fit. The division is split big-endian: 480 gives 0x01, 0xe0 and 0xe728 gives 0xe7, 0x28.
    std::vector<uint8_t> out =
        bytesOf({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, format, 0, static_cast<int>(tracks.size()),
                 (division >> 8) & 0xff, division & 0xff});
    for (const auto& t : tracks) {
        const auto n = static_cast<uint32_t>(t.size());
        // The track length is a 32-bit big-endian count of the body, e.g. a 19-byte body gives 0,
        // 0, 0, 0x13.
        const std::vector<uint8_t> header =
            bytesOf({'M', 'T', 'r', 'k', int(n >> 24), int((n >> 16) & 0xff), int((n >> 8) & 0xff),
                     int(n & 0xff)});
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

TEST(Smf, DemoRoundTripsWithItsTempo)
{
    const std::vector<SmfOut> events = demoPattern();
    const std::vector<uint8_t> bytes = writeSmf(kDemoDivision, kDemoTempo, "demo", events);
    SmfSong song;
    std::string error;
    ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), 0.0, song, error)) << error;
    EXPECT_EQ(song.format, 0);
    EXPECT_EQ(song.division, kDemoDivision);
    EXPECT_NEAR(song.firstTempo, kDemoTempo, 1e-3);
    ASSERT_EQ(song.events.size(), events.size());
    // The file keeps the tempo as whole microseconds per quarter note.
    const double secondsPerTick = std::round(60.0e6 / kDemoTempo) * 1.0e-6 / kDemoDivision;
    // Events must come back in the written order, with seconds derived from the rounded tempo
    // rather than the exact one.
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(song.events[i].tick, events[i].tick);
        EXPECT_NEAR(song.events[i].seconds, events[i].tick * secondsPerTick, 1e-6);
        EXPECT_EQ(song.events[i].status, events[i].status);
        EXPECT_EQ(song.events[i].data1, events[i].data1);
    }
    // Eight bars of 4/4 and the closing hit.
    EXPECT_NEAR(song.lengthSeconds, (8 * 4 + 0.5) * kDemoDivision * secondsPerTick, 1e-6);
    // Counts note-ons of note 36; the demo is expected to hold more than sixteen of them.
    int kicks = 0;
    for (const SmfEvent& e : song.events)
        kicks += e.isNoteOn() && e.data1 == 36;
    EXPECT_GT(kicks, 16);
}

TEST(Smf, TempoMapAcrossTracksAndTheTempoOverride)
{
    // Track 1: 120 bpm, at tick 960 (two quarters) 60 bpm. Track 2: notes at 0, 960, 1440, with
    // running status and a note-on of velocity 0 as the note-off.
    const std::vector<uint8_t> tempo =
        bytesOf({0x00, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, 0x87, 0x40, 0xff, 0x51, 3, 0x0f, 0x42, 0x40,
                 0x00, 0xff, 0x2f, 0x00});
    // Delta times are variable-length quantities: 0x87 0x40 is 7 * 128 + 0x40 = 960 and 0x83 0x60
    // is 3 * 128 + 96 = 480, so the third note lands at 1440.
    const std::vector<uint8_t> notes =
        bytesOf({0x00, 0x99, 36, 100, 0x87, 0x40, 38, 90,  0x83, 0x60, 36,   0,
                 0x00, 0xb9, 4,  127, 0x00, 0xa9, 49, 127, 0x00, 0xff, 0x2f, 0x00});
    const std::vector<uint8_t> bytes = smf(1, 480, {tempo, notes});
    SmfSong song;
    std::string error;
    ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), 0.0, song, error)) << error;
    // Only the five channel messages of the notes track are listed; the tempo and end-of-track
    // metas are not events.
    ASSERT_EQ(song.events.size(), 5u);
    EXPECT_DOUBLE_EQ(song.events[0].seconds, 0.0);
    EXPECT_DOUBLE_EQ(song.events[1].seconds, 1.0);  // two quarters at 120
    EXPECT_DOUBLE_EQ(song.events[2].seconds, 2.0);  // one quarter at 60
    EXPECT_FALSE(song.events[2].isNoteOn());
    // kind() drops the channel nibble, so status 0xb9 reports 0xb0 and channel() reports 9.
    EXPECT_EQ(song.events[3].kind(), 0xb0);
    EXPECT_EQ(song.events[4].kind(), 0xa0);
    EXPECT_EQ(song.events[4].channel(), 9);
    // Both tempo metas count, including the one at tick 0.
    EXPECT_EQ(song.tempoChanges, 2);

    // Reading again into the same song with 240 bpm replaces the whole tempo map: tick 1440 is
    // three quarters at 0.25 s each.
    ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), 240.0, song, error));
    EXPECT_DOUBLE_EQ(song.events[2].seconds, 0.75);  // three quarters at 240 bpm
}

TEST(Smf, SmpteDivisionCountsFramesPerSecond)
{
    // 25 frames per second, 40 ticks per frame: 1000 ticks per second.
    const std::vector<uint8_t> track = bytesOf({0x87, 0x68, 0x90, 60, 64, 0x00, 0xff, 0x2f, 0});
    // 0xe7 read as a signed byte is -25 frames per second and 0x28 is 40 ticks per frame. The
    // note's delta, 0x87 0x68, is 7 * 128 + 104 = 1000 ticks, which is one second.
    std::vector<uint8_t> bytes = smf(0, 0xe728, {track});
    SmfSong song;
    std::string error;
    ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), 0.0, song, error)) << error;
    ASSERT_EQ(song.events.size(), 1u);
    EXPECT_DOUBLE_EQ(song.events[0].seconds, 1.0);
}

TEST(Smf, BrokenFilesAreRefusedWithAReason)
{
    const std::vector<uint8_t> good = bytesOf({0x00, 0x90, 60, 64, 0x00, 0xff, 0x2f, 0x00});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cutTrack = smf(0, 96, {good});
    cutTrack.resize(cutTrack.size() - 3);
    std::vector<uint8_t> longHeader = smf(0, 96, {good});
    // Byte 7 is the low byte of the header chunk's length, so 200 claims more header than the file
    // holds.
    longHeader[7] = 200;
    // Running status first is a data byte with no status before it. The endless delta has the
    // continuation bit set on four bytes, which is past the four-byte limit. 0xf8 is a system
    // real-time status.
    const Case cases[] = {
        {"empty", {}},
        {"not MIDI", bytesOf({'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96})},
        {"header only", bytesOf({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96})},
        {"header longer than the file", longHeader},
        {"track past the end", cutTrack},
        {"zero division", smf(0, 0, {good})},
        {"format 7", smf(7, 96, {good})},
        {"running status first", smf(0, 96, {bytesOf({0x00, 60, 64})})},
        {"endless delta time", smf(0, 96, {bytesOf({0xff, 0xff, 0xff, 0xff, 0x7f})})},
        {"cut channel message", smf(0, 96, {bytesOf({0x00, 0x90, 60})})},
        {"cut meta event", smf(0, 96, {bytesOf({0x00, 0xff, 0x03, 0x10, 'a'})})},
        {"cut sysex", smf(0, 96, {bytesOf({0x00, 0xf0, 0x05, 1, 2})})},
        {"system message", smf(0, 96, {bytesOf({0x00, 0xf8})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmfSong song;
        std::string error;
        EXPECT_FALSE(readSmf(c.bytes.data(), c.bytes.size(), 0.0, song, error));
        // Every refusal must leave a reason in error.
        EXPECT_FALSE(error.empty());
    }
    SmfSong song;
    std::string error;
    // A file that cannot be opened fails, and its error names the path.
    EXPECT_FALSE(readSmfFile("/nonexistent/file.mid", 0.0, song, error));
    EXPECT_NE(error.find("/nonexistent/file.mid"), std::string::npos);
}

TEST(Smf, ATrackWithoutItsEndStillCounts)
{
    // With no tempo meta, 96 ticks at 96 per quarter come out as 0.5 s, so the reader assumes 120
    // bpm.
    const std::vector<uint8_t> bytes = smf(0, 96, {bytesOf({0x60, 0x90, 60, 64})});
    SmfSong song;
    std::string error;
    ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), 0.0, song, error)) << error;
    ASSERT_EQ(song.events.size(), 1u);
    EXPECT_DOUBLE_EQ(song.events[0].seconds, 0.5);
}

}  // namespace
}  // namespace bf::tool
