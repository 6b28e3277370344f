/*
 * Exercises the groove library: it loads an XML catalogue of super-styles, styles, grooves and
 * fills whose items point by offset and size into a block of concatenated MIDI files, and it
 * resolves slots against that tree. SmallLibrary writes the catalogue and the block together, so
 * each offset in the XML matches the byte where its file lands. The fixture loads that pair before
 * each test. Slots then answer child counts, names, source lists, and working copies cut to a
 * number of bars or with shifted velocities. Malformed catalogues, out-of-range items, a huge file
 * and loading from a developer folder named by an environment variable are each covered.
 */
#include "grooves/GrooveLibrary.h"
#include "grooves/MidiFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bf {
namespace {

using Bytes = std::vector<uint8_t>;

// A standard MIDI file of `bars` bars: on every beat a note (kick on the bar's first beat,
// hi-hat on the others) at velocity 100, each 60 ticks long.
Bytes grooveFile(const std::string& name, int bars, bool sixEight = false)
{
    // At 480 ticks per quarter, positions in whole notes are tick / 1920. A 4/4 bar is 4 beats of
    // 480 ticks. A 6/8 bar is 6 eighths of 240 ticks, 1440 ticks or 0.75 of a whole note. Each
    // beat adds a note-on and its note-off, so a 4/4 bar holds 8 events and a 6/8 bar 12.
    MidiFile file;
    file.setDivision(480);
    file.setTrackName(name);
    file.setTimeSignaturePresent(true);
    file.source().setTimeSignature(sixEight ? TimeSignature{6, 3, 24, 8} : TimeSignature{});
    const uint32_t beat = sixEight ? 240 : 480;
    const int beatsPerBar = sixEight ? 6 : 4;
    for (int b = 0; b < bars * beatsPerBar; ++b) {
        const uint32_t tick = static_cast<uint32_t>(b) * beat;
        const int16_t note = b % beatsPerBar == 0 ? 36 : 42;
        file.source().add({note, 100, tick / 1920.0f, tick, true});
        file.source().add({note, 0, (tick + 60) / 1920.0f, tick + 60, false});
    }
    return file.encode();
}

// A catalogue and block in the module's format, small enough to reason about.
class SmallLibrary
{
public:
    SmallLibrary()
    {
        xml_ = "<?xml version=\"1.0\"?>\n<GrooveDef FromFile=\"1\" Path=\"grooves\\\">\n";
        xml_ += " <SuperStyle Name=\"4/4 GROOVES\">\n  <Style Name=\"Intro\">\n";
        // Each item's offset is the block size before its file is appended, so the items lie back
        // to back in this order.
        item("Groove", "Intro 01", grooveFile("Intro 01", 1), true);
        xml_ += "  </Style>\n  <Style Name=\"Rock\">\n";
        // Left open so the two fills that follow nest inside it; the open element is closed before
        // Groove 02.
        item("Groove", "Groove 01", grooveFile("Groove 01", 4), false);
        item("Fill", "Fill 01", grooveFile("Fill 01", 1), true);
        item("Fill", "Fill 02", grooveFile("Fill 02", 2), true);
        xml_ += "   </Groove>\n";
        item("Groove", "Groove 02", grooveFile("Groove 02", 2, true), true);
        xml_ += "  </Style>\n </SuperStyle>\n";
        xml_ += " <SuperStyle Name=\"Empty\"/>\n</GrooveDef>\n";
    }

    const std::string& xml() const { return xml_; }
    const Bytes& block() const { return block_; }
    // Offset and size of the n-th item in document order.
    uint32_t offset(size_t n) const { return offsets_[n]; }
    uint32_t size(size_t n) const { return sizes_[n]; }

private:
    void item(const char* element, const std::string& name, const Bytes& file, bool close)
    {
        offsets_.push_back(static_cast<uint32_t>(block_.size()));
        sizes_.push_back(static_cast<uint32_t>(file.size()));
        xml_ += "   <" + std::string(element) + " Name=\"" + name + "\" Offset=\"" +
                std::to_string(block_.size()) + "\" Size=\"" + std::to_string(file.size()) +
                (close ? "\"/>\n" : "\">\n");
        block_.insert(block_.end(), file.begin(), file.end());
    }

    std::string xml_;
    Bytes block_;
    std::vector<uint32_t> offsets_;
    std::vector<uint32_t> sizes_;
};

class GrooveLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            library.loadFromMemory(small.xml(), small.block().data(), small.block().size()));
    }

    // Count-query tests pass kind 0 here because resolveAs supplies the kind itself.
    GrooveSlot slotFor(int32_t kind, int32_t superStyle, int32_t style = 0, int32_t groove = 0,
                       int32_t fill = 0)
    {
        GrooveSlot s;
        s.kind = kind;
        s.countQuery = false;
        s.superStyle = superStyle;
        s.style = style;
        s.groove = groove;
        s.fill = fill;
        return s;
    }

    SmallLibrary small;
    GrooveLibrary library;
};

TEST_F(GrooveLibraryTest, CatalogueTreeAndRootAttributes)
{
    EXPECT_TRUE(library.fromFile());
    EXPECT_EQ(library.path(), "grooves\\");
    ASSERT_EQ(library.superStyles().size(), 2u);
    EXPECT_EQ(library.itemCount(), 5u);
    const GrooveStyle& rock = library.superStyles()[0].styles[1];
    EXPECT_EQ(rock.name, "Rock");
    ASSERT_EQ(rock.grooves.size(), 2u);
    EXPECT_EQ(rock.grooves[0].fills.size(), 2u);
    EXPECT_EQ(rock.grooves[0].offset, small.offset(1));
    EXPECT_EQ(rock.grooves[0].size, small.size(1));
    // Four 4/4 bars of 8 events each give 32 events.
    EXPECT_EQ(library.source(rock.grooves[0]).count(), 32);
    EXPECT_EQ(library.source(rock.grooves[0]).barCount(), 4);
    // Item indexes run across the whole catalogue in document order, so Fill 02 is item 3.
    EXPECT_EQ(rock.grooves[0].fills[1].index, 3u);  // document order
}

struct CountCase
{
    int32_t kind;
    int32_t superStyle, style, groove;
    int32_t expected;
};

TEST_F(GrooveLibraryTest, CountQueriesAnswerTheNumberOfChildren)
{
    // Expected counts: 2 super-styles; 2 styles under super-style 0 and none under "Empty"; 2
    // grooves in Rock and 1 in Intro; 2 fills under Groove 01 and none under Groove 02 or the
    // Intro groove.
    const CountCase cases[] = {
        {GrooveSlot::kSuperStyle, 0, 0, 0, 2}, {GrooveSlot::kStyle, 0, 0, 0, 2},
        {GrooveSlot::kStyle, 1, 0, 0, 0},      {GrooveSlot::kGroove, 0, 1, 0, 2},
        {GrooveSlot::kGroove, 0, 0, 0, 1},     {GrooveSlot::kFill, 0, 1, 0, 2},
        {GrooveSlot::kFill, 0, 1, 1, 0},       {GrooveSlot::kFill, 0, 0, 0, 0},
    };
    for (const CountCase& c : cases) {
        GrooveSlot s = slotFor(0, c.superStyle, c.style, c.groove);
        // A count query is not a playable find, so it returns false and answers only through
        // countResult.
        EXPECT_FALSE(library.resolveAs(c.kind, true, s));
        EXPECT_EQ(s.countResult, c.expected)
            << c.kind << " " << c.superStyle << c.style << c.groove;
    }
}

TEST_F(GrooveLibraryTest, NamesOfSuperStylesAndStyles)
{
    GrooveSlot s = slotFor(GrooveSlot::kSuperStyle, 1);
    // Super-styles and styles have nothing to play, so resolve returns false, yet it still fills
    // in the name.
    EXPECT_FALSE(library.resolve(s));
    EXPECT_STREQ(s.name, "Empty");
    s = slotFor(GrooveSlot::kStyle, 0, 1);
    EXPECT_FALSE(library.resolve(s));
    EXPECT_STREQ(s.name, "Rock");
}

TEST_F(GrooveLibraryTest, WholeGrooveResolvesToItsOwnSourceList)
{
    GrooveSlot s = slotFor(GrooveSlot::kGroove, 0, 1, 0);
    // With no bar count and no velocity offset, the resolved list is the item's source list
    // itself, and rawData points at the item's bytes inside the library's block.
    ASSERT_TRUE(library.resolve(s));
    const GrooveItem& groove = library.superStyles()[0].styles[1].grooves[0];
    EXPECT_EQ(s.resolved, &library.source(groove));
    EXPECT_EQ(s.source, &library.source(groove));
    EXPECT_EQ(s.working, &library.working(groove));
    EXPECT_STREQ(s.name, "Groove 01");
    EXPECT_EQ(s.offset, static_cast<int32_t>(small.offset(1)));
    EXPECT_EQ(s.size, static_cast<int32_t>(small.size(1)));
    EXPECT_EQ(s.rawData, library.block() + small.offset(1));
}

TEST_F(GrooveLibraryTest, BarsTwoOfAFourBarGrooveCutsIntoTheWorkingList)
{
    GrooveSlot s = slotFor(GrooveSlot::kGroove, 0, 1, 0);
    s.bars = 2;
    // Two of four bars: the working copy keeps the first 16 events, all before position 2.0 whole
    // notes.
    ASSERT_TRUE(library.resolve(s));
    ASSERT_EQ(s.resolved, s.working);
    EXPECT_EQ(s.resolved->count(), 16);
    EXPECT_EQ(s.resolved->barCount(), 2);
    for (int32_t i = 0; i < s.resolved->count(); ++i)
        EXPECT_LT(s.resolved->storedEvent(i).position, 2.0f);
    EXPECT_EQ(s.source->count(), 32);  // the source stays whole
}

TEST_F(GrooveLibraryTest, SixEightBarsAreThreeQuartersOfAWholeNote)
{
    GrooveSlot s = slotFor(GrooveSlot::kGroove, 0, 1, 1);
    s.bars = 1;
    ASSERT_TRUE(library.resolve(s));
    // One 6/8 bar lasts 0.75 of a whole note and holds 6 beats times 2 events.
    EXPECT_FLOAT_EQ(s.resolved->barLength(), 0.75f);
    EXPECT_EQ(s.resolved->count(), 12);
    EXPECT_EQ(s.source->barCount(), 2);
}

TEST_F(GrooveLibraryTest, VelocityOffsetsApplyToTheWorkingCopyOnly)
{
    // Fill 02 plays velocity 100. +40 gives 140, clamped to 127. -120 gives -20, held at 1 so the
    // note-on stays a note-on. -30 gives 70.
    for (const auto& [offset, expected] :
         {std::pair{40, 127}, std::pair{-120, 1}, std::pair{-30, 70}}) {
        GrooveSlot s = slotFor(GrooveSlot::kFill, 0, 1, 0, 1);
        s.velocityOffset = offset;
        ASSERT_TRUE(library.resolve(s));
        ASSERT_EQ(s.resolved, s.working);
        ASSERT_EQ(s.resolved->count(), 16);
        // The whole item keeps its own length, not the "all bars" marker.
        EXPECT_EQ(s.resolved->barCount(), s.source->barCount());
        EXPECT_EQ(s.resolved->storedEvent(0).velocity, expected);
        EXPECT_EQ(s.resolved->storedEvent(1).velocity, 0);  // note-offs stay 0
        EXPECT_EQ(s.source->storedEvent(0).velocity, 100);
    }
}

TEST_F(GrooveLibraryTest, IndexesOutsideTheirListsFindNothing)
{
    // Each slot is out of range or of a kind that cannot be resolved: super-style 2 or -1, style 2
    // of two, groove 2 or -1, fill 2 or -1, a fill under "Empty" (which has no styles), and the
    // velocity-change, none and 0 kinds.
    const GrooveSlot cases[] = {
        slotFor(GrooveSlot::kSuperStyle, 2),
        slotFor(GrooveSlot::kSuperStyle, -1),
        slotFor(GrooveSlot::kStyle, 0, 2),
        slotFor(GrooveSlot::kGroove, 0, 1, 2),
        slotFor(GrooveSlot::kGroove, 0, 1, -1),
        slotFor(GrooveSlot::kFill, 0, 1, 0, 2),
        slotFor(GrooveSlot::kFill, 0, 1, 0, -1),
        slotFor(GrooveSlot::kFill, 1, 0, 0, 0),
        slotFor(GrooveSlot::kVelocityChange, 0, 1, 0, 0),
        slotFor(GrooveSlot::kNone, 0, 1, 0, 0),
        slotFor(0, 0, 1, 0, 0),
    };
    for (GrooveSlot s : cases) {
        // The sentinel -7 shows that a failed plain resolve leaves countResult alone.
        s.countResult = -7;
        EXPECT_FALSE(library.resolve(s));
        EXPECT_FALSE(s.found);
        EXPECT_EQ(s.rawData, nullptr);
        EXPECT_EQ(s.countResult, -7);
        EXPECT_EQ(s.resolved, nullptr);
    }
}

TEST_F(GrooveLibraryTest, ResolvingAgainOverwritesTheWorkingList)
{
    GrooveSlot a = slotFor(GrooveSlot::kGroove, 0, 1, 0);
    a.bars = 1;
    library.resolve(a);
    GrooveSlot b = a;
    b.bars = 3;
    // Both slots share one working list, so the second resolve (3 bars, 24 events) changes what
    // the first slot points at. Callers must finish with a resolved list before resolving again.
    library.resolve(b);
    EXPECT_EQ(a.resolved, b.resolved);
    EXPECT_EQ(a.resolved->count(), 24);
}

TEST_F(GrooveLibraryTest, NoteMapIsSetOnEverySourceList)
{
    int8_t map[128];
    for (int i = 0; i < 128; ++i)
        map[i] = -1;
    map[42] = 44;
    library.setNoteMap(map);
    GrooveSlot s = slotFor(GrooveSlot::kFill, 0, 1, 0, 1);
    ASSERT_TRUE(library.resolve(s));
    // event() reads through the note map while storedEvent() does not. Event 2 is the second
    // beat's hi-hat note-on, 42, reported as 44.
    EXPECT_EQ(s.resolved->event(2).note, 44);
    s.bars = 1;  // the working copy keeps the map
    ASSERT_TRUE(library.resolve(s));
    EXPECT_EQ(s.resolved->event(2).note, 44);
}

TEST_F(GrooveLibraryTest, ClearFreesTreeAndBlock)
{
    library.clear();
    EXPECT_TRUE(library.superStyles().empty());
    EXPECT_EQ(library.itemCount(), 0u);
    EXPECT_EQ(library.block(), nullptr);
    EXPECT_FALSE(library.fromFile());
    GrooveSlot s;
    // After clear(), a super-style count query finds no children and answers 0.
    EXPECT_FALSE(library.resolveAs(GrooveSlot::kSuperStyle, true, s));
    EXPECT_EQ(s.countResult, 0);
}

TEST(GrooveLibraryBadInput, ItemsOutsideTheBlockAreFoundWithoutData)
{
    // The block holds one 2-bar file with 16 events. The items are: the whole file; one starting
    // at the block's end; one at the largest offset; one whose size exceeds 32 bits; and one cut
    // to 60 bytes.
    const Bytes file = grooveFile("g", 2);
    const std::string xml =
        "<GrooveDef FromFile=\"1\"><SuperStyle Name=\"s\"><Style Name=\"t\">"
        "<Groove Name=\"whole\" Offset=\"0\" Size=\"" +
        std::to_string(file.size()) +
        "\"/>"
        "<Groove Name=\"at end\" Offset=\"" +
        std::to_string(file.size()) +
        "\" Size=\"10\"/>"
        "<Groove Name=\"huge\" Offset=\"4294967295\" Size=\"4294967295\"/>"
        "<Groove Name=\"past end\" Offset=\"0\" Size=\"99999999999\"/>"
        "<Groove Name=\"cut\" Offset=\"0\" Size=\"60\"/>"
        "</Style></SuperStyle></GrooveDef>";
    GrooveLibrary library;
    ASSERT_TRUE(library.loadFromMemory(xml, file.data(), file.size()));
    const auto& grooves = library.superStyles()[0].styles[0].grooves;
    ASSERT_EQ(grooves.size(), 5u);
    EXPECT_EQ(library.source(grooves[0]).count(), 16);
    EXPECT_EQ(library.source(grooves[1]).count(), 0);
    EXPECT_EQ(library.source(grooves[2]).count(), 0);
    EXPECT_EQ(library.source(grooves[3]).count(), 16);  // read as far as the block reaches
    // A size beyond 32 bits is stored as UINT32_MAX and read only as far as the block reaches.
    EXPECT_EQ(grooves[3].size, UINT32_MAX);
    EXPECT_GT(library.source(grooves[4]).count(), 0);  // a truncated file keeps its first notes
    EXPECT_LT(library.source(grooves[4]).count(), 16);

    GrooveSlot s;
    s.kind = GrooveSlot::kGroove;
    s.countQuery = false;
    s.groove = 1;
    s.bars = 1;
    s.velocityOffset = 5;
    // The item at the block's end is found but has no bytes. With no notes there is nothing to cut
    // or shift, so the resolved list is the empty source despite the bar count and velocity
    // offset.
    EXPECT_TRUE(library.resolve(s));
    EXPECT_EQ(s.rawData, nullptr);
    EXPECT_EQ(s.resolved, s.source);  // no note preparation
    s.groove = 2;
    EXPECT_TRUE(library.resolve(s));
    EXPECT_EQ(s.rawData, nullptr);
    // The stored offset 4294967295 shows as -1 in the slot's signed 32-bit field.
    EXPECT_EQ(s.offset, -1);
}

// A file with more notes than one storage block holds (a roll of 100000 hits on one tick).
TEST(GrooveLibraryBadInput, AHugeFileIsReadWhole)
{
    MidiFile file;
    file.setDivision(480);
    for (int i = 0; i < 100000; ++i)
        file.source().add({38, static_cast<int16_t>(1 + i % 127), 0.0f, 0, true});
    const Bytes bytes = file.encode();
    const Bytes small = grooveFile("after", 1);
    Bytes block = bytes;
    block.insert(block.end(), small.begin(), small.end());
    const std::string xml =
        "<GrooveDef><SuperStyle><Style><Groove Name=\"roll\" Offset=\"0\" Size=\"" +
        std::to_string(bytes.size()) + "\"/><Groove Name=\"after\" Offset=\"" +
        std::to_string(bytes.size()) + "\" Size=\"" + std::to_string(small.size()) +
        "\"/></Style></SuperStyle></GrooveDef>";
    GrooveLibrary library;
    ASSERT_TRUE(library.loadFromMemory(xml, block.data(), block.size()));
    const auto& grooves = library.superStyles()[0].styles[0].grooves;
    ASSERT_EQ(grooves.size(), 2u);
    const MidiEventList& roll = library.source(grooves[0]);
    ASSERT_EQ(roll.count(), 100000);
    EXPECT_EQ(roll.storedEvent(99999).velocity, 1 + 99999 % 127);
    EXPECT_EQ(library.source(grooves[1]).count(), 8);

    // One working list serves the small groove and then the whole roll.
    GrooveSlot s;
    s.kind = GrooveSlot::kGroove;
    s.countQuery = false;
    // A velocity offset of 1 forces a working copy, so the same list must first hold 8 events and
    // then grow to 100000.
    s.velocityOffset = 1;
    s.groove = 1;
    ASSERT_TRUE(library.resolve(s));
    EXPECT_EQ(s.resolved->count(), 8);
    s.groove = 0;
    ASSERT_TRUE(library.resolve(s));
    EXPECT_EQ(s.resolved->count(), 100000);
}

TEST(GrooveLibraryBadInput, MissingAttributesWrongNamesAndBrokenDocuments)
{
    // Elements in the wrong place are skipped: a Style directly under the root, a Groove directly
    // under a SuperStyle, a Fill directly under a Style, and a Style inside a Groove. The Fill
    // inside the Groove counts. Missing attributes read as an empty name and a zero offset and
    // size. The last super-style ends with a mismatched tag, so the parser may or may not keep it.
    const std::string xml =
        "<GrooveDef>"
        "<Style Name=\"misplaced\"/>"  // not a super-style: ignored
        "<SuperStyle><Groove Name=\"misplaced\"/>"
        "<Style><Fill Name=\"misplaced\"/><Groove><Style/><Fill/></Groove></Style>"
        "</SuperStyle>"
        "<SuperStyle Name=\"broken\"><Style Name=\"a\"><Groove Name=\"g\" Offset=\"x1\" "
        "Size=\"-3\">"
        "</Style>";  // mismatched: the tree read so far is used
    GrooveLibrary library;
    ASSERT_TRUE(library.loadFromMemory(xml, nullptr, 0));
    EXPECT_FALSE(library.fromFile());
    EXPECT_EQ(library.path(), "");
    const auto& supers = library.superStyles();
    ASSERT_GE(supers.size(), 1u);
    EXPECT_EQ(supers[0].name, "");
    ASSERT_EQ(supers[0].styles.size(), 1u);
    ASSERT_EQ(supers[0].styles[0].grooves.size(), 1u);
    const GrooveItem& groove = supers[0].styles[0].grooves[0];
    EXPECT_EQ(groove.name, "");
    EXPECT_EQ(groove.offset, 0u);
    EXPECT_EQ(groove.size, 0u);
    EXPECT_EQ(groove.fills.size(), 1u);
    // Checked only if the broken super-style was kept: the offset "x1" and size "-3" both read as
    // 0.
    if (supers.size() > 1 && !supers[1].styles.empty() && !supers[1].styles[0].grooves.empty()) {
        EXPECT_EQ(supers[1].styles[0].grooves[0].offset, 0u);
        EXPECT_EQ(supers[1].styles[0].grooves[0].size, 0u);
    }

    GrooveSlot s;
    s.kind = GrooveSlot::kFill;
    s.countQuery = false;
    // The slot's other fields stay at their defaults. The fill is found, but with no block its
    // list is empty and rawData is null.
    EXPECT_TRUE(library.resolve(s));  // found, but without a block no data
    EXPECT_EQ(s.rawData, nullptr);
    EXPECT_EQ(s.resolved->count(), 0);
}

TEST(GrooveLibraryBadInput, NotADocumentGivesAnEmptyCatalogue)
{
    // Neither empty text, plain text nor an unfinished tag yields any super-style.
    for (const char* text : {"", "no markup at all", "<", "<GrooveDef", "\0\0\0"}) {
        GrooveLibrary library;
        library.loadFromMemory(text, nullptr, 0);
        EXPECT_TRUE(library.superStyles().empty()) << text;
    }
}

// Files for the developer pair, removed again at the end.
class DeveloperFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("bf_grooves_dev_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
        std::filesystem::remove_all(folder);
    }
    void write(const char* name, const void* data, size_t size)
    {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::filesystem::path folder;
    SmallLibrary small;
};

TEST_F(DeveloperFolder, PairInTheDeveloperFolderIsLoaded)
{
    // gd.bin holds the catalogue and gr.bin the block; the environment variable points load() at
    // the folder.
    write("gd.bin", small.xml().data(), small.xml().size());
    write("gr.bin", small.block().data(), small.block().size());
    ::setenv(GrooveLibrary::kDeveloperFolderVariable, folder.string().c_str(), 1);
    GrooveLibrary library;
    ASSERT_TRUE(library.load());
    EXPECT_EQ(library.itemCount(), 5u);
    EXPECT_EQ(library.blockSize(), small.block().size());

    // Loading again replaces the tree rather than adding to it.
    ASSERT_TRUE(library.load());
    EXPECT_EQ(library.itemCount(), 5u);
}

TEST_F(DeveloperFolder, AnIncompletePairFallsBackToTheResources)
{
    // This test program embeds no groove resources, so the fallback finds nothing.
    write("gd.bin", small.xml().data(), small.xml().size());
    // An empty block makes the pair incomplete, so load() falls back to the resources; without
    // embedded resources it fails and leaves an empty tree and a null block.
    write("gr.bin", "", 0);
    ::setenv(GrooveLibrary::kDeveloperFolderVariable, folder.string().c_str(), 1);
    GrooveLibrary library;
    EXPECT_FALSE(library.load());
    EXPECT_TRUE(library.superStyles().empty());
    EXPECT_EQ(library.block(), nullptr);

    // Neither a missing block file nor an empty folder variable loads anything.
    std::filesystem::remove(folder / "gr.bin");
    EXPECT_FALSE(library.load());
    ::setenv(GrooveLibrary::kDeveloperFolderVariable, "", 1);
    EXPECT_FALSE(library.load());
}

}  // namespace
}  // namespace bf
