// Mapping preset files: the written layout, what each kind of file sets, and files that must
// set nothing.
#include "TempFolder.h"
#include "settings/MappingPreset.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace bf::test {
namespace {

// Every third note is 0, the other notes are (30 + i) / 128, and the e-drum values run 1/16, 2/16
// and so on. This way each slot holds a distinct value that the round trip below shows the decoder
// accepts.
MappingPreset samplePreset()
{
    MappingPreset p;
    for (size_t i = 0; i < p.notes.size(); ++i)
        p.notes[i] = static_cast<float>(i % 3 == 0 ? 0 : 30 + i) / 128.f;
    for (size_t i = 0; i < p.edrums.size(); ++i)
        p.edrums[i] = static_cast<float>(i + 1) / 16.f;
    return p;
}

// Encodes in memory and copies the bytes into a vector, so tests can patch and truncate them.
std::vector<uint8_t> fileBytes(const MappingPreset& p)
{
    const MappingPresetBytes b = EncodeMappingPreset(p);
    return {b.begin(), b.end()};
}

// Overwrites four bytes at offset with the float's raw bytes, so the vector must already hold at
// least offset + 4 bytes.
void putFloat(std::vector<uint8_t>& bytes, size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, 4);  // the test machines are little-endian
}

// Writes the bytes verbatim as a binary file and replaces any earlier content. A failed write goes
// unreported.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(MappingPreset, WritesTheLayoutAndReadsItBack)
{
    TempFolder folder;
    const MappingPreset p = samplePreset();
    ASSERT_TRUE(WriteMappingPresetFile(folder / "kit.BFGmap", p));
    std::ifstream in(folder / "kit.BFGmap", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The layout as these checks read it: note floats from offset 0, the version float at 204, and
    // e-drum floats from 208 up to 264. E-drum 13 therefore sits at 208 + 13 * 4 = 260.
    ASSERT_EQ(bytes.size(), 264u);
    float v = 0;
    std::memcpy(&v, bytes.data() + 204, 4);
    // A freshly written file carries version 2.
    EXPECT_EQ(v, 2.f);
    std::memcpy(&v, bytes.data() + 4, 4);
    EXPECT_EQ(v, p.notes[1]);
    std::memcpy(&v, bytes.data() + 208 + 13 * 4, 4);
    EXPECT_EQ(v, p.edrums[13]);

    const DecodedMappingPreset back = ReadMappingPresetFile(folder / "kit.BFGmap");
    EXPECT_EQ(back.status, MappingPresetStatus::kComplete);
    ASSERT_TRUE(back.notes && back.edrums);
    // Exact equality shows the floats come back unchanged.
    EXPECT_EQ(*back.notes, p.notes);
    EXPECT_EQ(*back.edrums, p.edrums);
}

// A 204-byte file stops before the version and the e-drums, and the decoder moves each nonzero
// note up by 24. 12/128 becomes 36/128, 0 stays 0, and 104/128 becomes 128/128 = 1.
TEST(MappingPreset, OlderFilesHoldNotes24Lower)
{
    std::vector<uint8_t> bytes = fileBytes(samplePreset());
    bytes.resize(204);
    putFloat(bytes, 0, 12.f / 128.f);   // Kick
    putFloat(bytes, 4, 0.f);            // stays empty
    putFloat(bytes, 8, 104.f / 128.f);  // the highest that still fits: note 127
    // The arguments are the data, the bytes available in it and the file's full size, all equal
    // here.
    const DecodedMappingPreset d = DecodeMappingPreset(bytes.data(), bytes.size(), bytes.size());
    EXPECT_EQ(d.status, MappingPresetStatus::kNotesOnly);
    ASSERT_TRUE(d.notes);
    EXPECT_FALSE(d.edrums);
    EXPECT_EQ((*d.notes)[0], 36.f / 128.f);
    EXPECT_EQ((*d.notes)[1], 0.f);
    EXPECT_EQ((*d.notes)[2], 1.f);
}

// Each row writes the version float at 204, then cuts or zero-pads the encoded preset to the row's
// size. A full 264 bytes with version 2 (2.9 included) sets both parts. A full block with another
// version sets only the e-drums. From 208 to 263 bytes with version 2 sets only the notes. Below
// 208 bytes the status is kWrongSize, and 240 bytes at version 1 gives kWrongVersion.
TEST(MappingPreset, WhatEachSizeAndVersionSets)
{
    struct Case
    {
        const char* what;
        size_t size;
        float version;
        MappingPresetStatus status;
        bool notes;
        bool edrums;
    };
    const Case cases[] = {
        {"whole file", 264, 2.f, MappingPresetStatus::kComplete, true, true},
        {"longer file", 300, 2.f, MappingPresetStatus::kComplete, true, true},
        {"version 1 with e-drums", 264, 1.f, MappingPresetStatus::kEdrumsOnly, false, true},
        {"no e-drums", 208, 2.f, MappingPresetStatus::kNotesOnly, true, false},
        {"cut in the e-drums", 263, 2.f, MappingPresetStatus::kNotesOnly, true, false},
        {"version 1 without e-drums", 240, 1.f, MappingPresetStatus::kWrongVersion, false, false},
        {"cut before the version", 206, 2.f, MappingPresetStatus::kWrongSize, false, false},
        {"cut in the notes", 100, 2.f, MappingPresetStatus::kWrongSize, false, false},
        {"one byte", 1, 2.f, MappingPresetStatus::kWrongSize, false, false},
        {"version 2.9", 264, 2.9f, MappingPresetStatus::kComplete, true, true},
        // A version far beyond any int (2^39, found by fuzzing) is not 2.
        {"version 2^39 with e-drums", 269, 549755813888.f, MappingPresetStatus::kEdrumsOnly, false,
         true},
        {"version 2^39 without e-drums", 240, 549755813888.f, MappingPresetStatus::kWrongVersion,
         false, false},
        {"version -inf", 264, -INFINITY, MappingPresetStatus::kEdrumsOnly, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = fileBytes(samplePreset());
        putFloat(bytes, 204, c.version);
        // Growing pads with zeros, so the 269- and 300-byte rows hold a whole preset followed by
        // zero bytes.
        bytes.resize(c.size, 0);
        // The data passed is capped at the 264 bytes a preset uses, while the third argument
        // carries the row's full size.
        const DecodedMappingPreset d =
            DecodeMappingPreset(bytes.data(), std::min<size_t>(c.size, 264), c.size);
        EXPECT_EQ(d.status, c.status);
        EXPECT_EQ(d.notes.has_value(), c.notes);
        EXPECT_EQ(d.edrums.has_value(), c.edrums);
    }
}

// Each row corrupts one value in an otherwise valid file: a note above 1, a negative note, a NaN
// note, or an e-drum value that is infinite, above 1 or NaN. Any one of these makes the whole file
// kBadValue with neither part set, even though the other part is valid.
TEST(MappingPreset, AFileWithOneBadValueSetsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        size_t offset;
        float value;
    };
    const Case cases[] = {
        {"note 128", 4, 129.f / 128.f},      {"negative note", 8, -1.f / 128.f},
        {"note not a number", 0, nan},       {"infinite e-drum value", 208, INFINITY},
        {"e-drum value above 1", 220, 1.5f}, {"e-drum value not a number", 260, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = fileBytes(samplePreset());
        putFloat(bytes, c.offset, c.value);
        const DecodedMappingPreset d = DecodeMappingPreset(bytes.data(), bytes.size(), 264);
        EXPECT_EQ(d.status, MappingPresetStatus::kBadValue);
        EXPECT_FALSE(d.notes);
        EXPECT_FALSE(d.edrums);
    }
    // An older file whose note lands above 127 once moved up.
    std::vector<uint8_t> old = fileBytes(samplePreset());
    old.resize(204);
    // After the move up, 105/128 becomes 129/128, one step past the 1.0 that 104 reaches in the
    // test above.
    putFloat(old, 0, 105.f / 128.f);
    EXPECT_EQ(DecodeMappingPreset(old.data(), old.size(), 204).status,
              MappingPresetStatus::kBadValue);
}

TEST(MappingPreset, HostileFilesOnDisk)
{
    // On disk, an empty file, a missing file and a folder all give kCannotRead.
    TempFolder folder;
    // Empty, missing, a folder.
    writeFile(folder / "empty.BFGmap", {});
    EXPECT_EQ(ReadMappingPresetFile(folder / "empty.BFGmap").status,
              MappingPresetStatus::kCannotRead);
    EXPECT_EQ(ReadMappingPresetFile(folder / "missing.BFGmap").status,
              MappingPresetStatus::kCannotRead);
    EXPECT_EQ(ReadMappingPresetFile(folder.folder("dir.BFGmap")).status,
              MappingPresetStatus::kCannotRead);

    // Random bytes, short and long: nothing they hold reads as a preset.
    std::mt19937 random(16);
    std::vector<uint8_t> noise(10 * 1024 * 1024);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    putFloat(noise, 208, NAN);  // make sure the e-drum part is refused whatever the seed
    writeFile(folder / "big.BFGmap", noise);
    const DecodedMappingPreset big = ReadMappingPresetFile(folder / "big.BFGmap");
    // Only the two parts are checked for the 10 MB file, and neither may be set, whatever the
    // notes decode to.
    EXPECT_FALSE(big.notes);
    EXPECT_FALSE(big.edrums);
    // The first 264 bytes still hold the NaN at 208, so this file must be kBadValue.
    noise.resize(264);
    writeFile(folder / "noise.BFGmap", noise);
    EXPECT_EQ(ReadMappingPresetFile(folder / "noise.BFGmap").status,
              MappingPresetStatus::kBadValue);

    // A preset followed by 10 MB of anything still loads (only its first 264 bytes count).
    std::vector<uint8_t> padded = fileBytes(samplePreset());
    padded.resize(10 * 1024 * 1024, 0xFF);
    writeFile(folder / "padded.BFGmap", padded);
    EXPECT_EQ(ReadMappingPresetFile(folder / "padded.BFGmap").status,
              MappingPresetStatus::kComplete);

    // Duplicate notes are a matter for the editor's checks: the file loads.
    MappingPreset dup = samplePreset();
    dup.notes[0] = dup.notes[1] = 36.f / 128.f;
    ASSERT_TRUE(WriteMappingPresetFile(folder / "dup.BFGmap", dup));
    // The decoder does not compare notes with each other.
    EXPECT_EQ(ReadMappingPresetFile(folder / "dup.BFGmap").status, MappingPresetStatus::kComplete);
}

TEST(MappingPreset, WritingWhereNoFileCanBeMadeFails)
{
    TempFolder folder;
    writeFile(folder / "plain", {1});
    // Writing fails when the parent folder is missing and when the parent path is a plain file.
    EXPECT_FALSE(WriteMappingPresetFile(folder / "missing/kit.BFGmap", samplePreset()));
    EXPECT_FALSE(WriteMappingPresetFile(folder / "plain/kit.BFGmap", samplePreset()));
}

TEST(MappingPreset, TheSavedNameEndsInTheExtension)
{
    // The extension is matched in any case and rewritten in one exact spelling. Any other
    // extension is kept and the extension is added after it, and an empty name gives the bare
    // extension.
    EXPECT_EQ(MappingPresetPath("/p/kit"), "/p/kit.BFGmap");
    EXPECT_EQ(MappingPresetPath("/p/kit.bfgmap"), "/p/kit.BFGmap");
    EXPECT_EQ(MappingPresetPath("/p/kit.BFGMAP"), "/p/kit.BFGmap");
    EXPECT_EQ(MappingPresetPath("/p/kit.BFGmap"), "/p/kit.BFGmap");
    EXPECT_EQ(MappingPresetPath("/p/kit.map"), "/p/kit.map.BFGmap");
    EXPECT_EQ(MappingPresetPath(""), ".BFGmap");
}

}  // namespace
}  // namespace bf::test
