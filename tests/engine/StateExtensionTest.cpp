// The extension after the state chunk: written records read back, and damaged, foreign or
// oversized extensions dropped or cut without reading past the bytes.
#include "engine/ByteOrder.h"
#include "engine/StateExtension.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf {
namespace {

// Copies the string's characters byte for byte, with no terminator.
std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Two records: "KIT " naming "Jazz" and an unknown "ZZZZ" after it.
std::vector<uint8_t> twoRecords()
{
    // Built fresh for each caller, so every test case starts from the same known-good bytes.
    StateExtensionWriter writer;
    EXPECT_TRUE(writer.add(kKitRecordTag, kitRecordPayload("Jazz")));
    EXPECT_TRUE(writer.add({'Z', 'Z', 'Z', 'Z'}, bytesOf("\x01future")));
    return writer.bytes();
}

TEST(StateExtensionTest, RecordsReadBackAndUnknownTagsAreSkipped)
{
    const std::vector<uint8_t> bytes = twoRecords();
    const ExtensionRecords records = parseStateExtension(bytes);
    ASSERT_EQ(records.count, 2u);
    const ExtensionRecord* kit = records.find(kKitRecordTag);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kitNameOfRecord(kit->payload), "Jazz");
    EXPECT_EQ(records.find({'N', 'O', 'N', 'E'}), nullptr);
    // A writer with no records produces no bytes at all, not even a header.
    EXPECT_EQ(StateExtensionWriter().bytes().size(), 0u);
}

TEST(StateExtensionTest, DamagedExtensionsKeepWhatLiesBeforeTheDamage)
{
    const std::vector<uint8_t> good = twoRecords();
    // The end of the first record: the kit payload for "Jazz" is 3 header bytes (a version byte
    // and a two-byte length) plus 4 name bytes.
    const size_t firstRecordEnd = kExtensionHeaderBytes + kRecordHeaderBytes + 3 + 4;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t records;
    };
    // Copies the good bytes and overwrites the 32-bit little-endian word at offset at with value,
    // so each case damages exactly one field.
    auto with = [&good](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        putLE32(b.data() + at, value);
        return b;
    };
    // records is how many records the parser must still return; any record that survives must be
    // the intact "Jazz" one, so parsing never keeps a damaged record or reads past the bytes it
    // was given.
    const Case cases[] = {
        {"empty", {}, 0},
        {"header only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 11), 0},
        {"bad magic",
         [&] {
             auto b = good;
             b[0] = 'X';
             return b;
         }(),
         0},
        {"unknown container version", with(4, 2), 0},
        {"count above the cap", with(8, uint32_t(kMaxExtensionBytes) + 1), 0},
        {"second record cut", std::vector<uint8_t>(good.begin(), good.end() - 1), 1},
        {"second record's length runs past the end", with(firstRecordEnd + 4, 0xFFFFFFF0u), 1},
        {"count shorter than the records", with(8, uint32_t(firstRecordEnd - 12)), 1},
        {"count longer than the bytes", with(8, 100000), 2},
        {"trailing bytes after the records",
         [&] {
             auto b = good;
             b.resize(b.size() + 5);
             return b;
         }(),
         2},
    };
    for (const Case& c : cases) {
        const ExtensionRecords records = parseStateExtension(c.bytes);
        EXPECT_EQ(records.count, c.records) << c.what;
        if (c.records > 0) {
            EXPECT_EQ(kitNameOfRecord(records.records[0].payload), "Jazz") << c.what;
        }
    }
}

TEST(StateExtensionTest, ManyTinyRecordsStopAtTheRecordCap)
{
    StateExtensionWriter writer;
    for (size_t i = 0; i < kMaxExtensionRecords + 10; ++i)
        ASSERT_TRUE(writer.add({'R', 'E', 'C', ' '}, {}));
    // The writer accepts more records than the cap, but parsing returns at most
    // kMaxExtensionRecords.
    EXPECT_EQ(parseStateExtension(writer.bytes()).count, kMaxExtensionRecords);
    // Once the writer already holds data, a payload of the full byte cap is refused.
    EXPECT_FALSE(writer.add(kKitRecordTag, std::vector<uint8_t>(kMaxExtensionBytes)));
}

TEST(StateExtensionTest, KitRecordNamesAreCappedAndDamagedOnesNameTheDefaultKit)
{
    // 300 bytes of two-byte characters: cut at a character boundary below the cap.
    std::string longName;
    // 150 copies of a two-byte sequence make 300 bytes.
    for (int i = 0; i < 150; ++i)
        longName += "\xC3\xA9";
    const std::string cut = kitNameOfRecord(kitRecordPayload(longName));
    // 254 is even, so the cut falls between two characters rather than inside one.
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_EQ(cut, longName.substr(0, 254));

    struct Case
    {
        const char* what;
        std::vector<uint8_t> payload;
    };
    const Case damaged[] = {
        {"empty", {}},
        {"other version", {2, 1, 0, 'A'}},
        {"length past the payload", {1, 5, 0, 'A', 'B'}},
        {"length above the cap",
         [] {
             std::vector<uint8_t> p(3 + 300, 'A');
             p[0] = 1;
             // Bytes 1 and 2 are a little-endian length of 44 + 256 = 300, which is above the name
             // cap.
             p[1] = 44;
             p[2] = 1;
             return p;
         }()},
        {"zero byte in the name", {1, 3, 0, 'A', 0, 'B'}},
    };
    for (const Case& c : damaged)
        EXPECT_EQ(kitNameOfRecord(c.payload), "") << c.what;
    // An empty name reads back as empty, the same result a damaged record gives.
    EXPECT_EQ(kitNameOfRecord(kitRecordPayload("")), "");
}

}  // namespace
}  // namespace bf
