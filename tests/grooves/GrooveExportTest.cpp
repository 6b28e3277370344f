/*
 * Tests groove export by building a small catalogue in the module's XML-plus-block format from
 * hand-made Standard MIDI Files and loading it into a GrooveLibrary. It exports single items with
 * exportItem or block sequences with exportComposition to a temporary .mid path, then reads the
 * file back through checkSmf to compare format, division, track name, signature and notes. Cuts to
 * a bar count, velocity offsets, the note map, raw-byte fallbacks, rejected slots and unwritable
 * paths are each covered. A last test checks how exportFolder and temporaryMidiPath choose between
 * a pointer-file folder, the developer folder and the documents settings folder.
 */
#include "grooves/GrooveExport.h"
#include "grooves/GrooveLibrary.h"
#include "settings/SettingsStore.h"
#include "tests/grooves/SmfBytes.h"
#include "tests/grooves/SmfCheck.h"
#include "tests/settings/TempFolder.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bf {
namespace {

using test::checkSmf;
using test::readBytes;
using test::SmfBytes;
using test::SmfCheck;
using test::SmfNote;
using test::TempFolder;

// Named values for the on/off field of SmfNote, so the expected note lists read as on or off.
constexpr bool kOn = true;
constexpr bool kOff = false;

// The cut case: a 4-bar 4/4 groove at division 480 whose notes straddle the end of bar 2.
SmfBytes cutGroove()
{
    SmfBytes f;
    f.header(0, 1, 480).beginTrack().trackName("Groove 01 - Cut").timeSignature(4, 2);
    // Each event takes a delta from the previous one, and the trailing comments give the absolute
    // tick; a 4/4 bar at division 480 is 1920 ticks, so bar 2 ends at 3840.
    f.on(0, 36, 100).off(60, 36);         // 0, 60
    f.on(2940, 38, 90);                   // 3000
    f.on(500, 49, 80);                    // 3500: never ended
    f.on(336, 46, 70);                    // 3836: after the end tick
    f.on(4, 36, 100);                     // 3840: the next bar
    f.off(60, 38).off(0, 46).off(0, 36);  // 3900
    f.on(1860, 42, 100).off(60, 42);      // 5760, 5820: bar 4
    return f.endTrack();
}

// `bars` bars of `beats` beats at `ticksPerBeat`: kick on the first beat, hi-hat on the others,
// velocity 100, each 60 ticks long; the last off of every bar has velocity 64.
SmfBytes beatGroove(const char* name, int bars, int division = 480, int numerator = 4,
                    int exponent = 2)
{
    // Multiplication binds before the shift, so 480 * 4 >> 2 gives 480 ticks per quarter beat, and
    // 6/8 with exponent 3 gives 1920 >> 3 = 240 ticks per eighth.
    const int ticksPerBeat = division * 4 >> exponent;
    SmfBytes f;
    f.header(0, 1, division).beginTrack().trackName(name).timeSignature(numerator, exponent);
    for (int b = 0; b < bars * numerator; ++b) {
        const int note = b % numerator == 0 ? 36 : 42;
        const bool lastBeat = b % numerator == numerator - 1;
        // After the first note, each on comes ticksPerBeat - 60 after the previous 60-tick note,
        // so it lands on a beat: 60 + 420 = 480 for the second beat at division 480.
        f.on(b == 0 ? 0 : static_cast<uint32_t>(ticksPerBeat - 60), note, 100);
        // The velocity-64 off on each bar's last beat lets the velocity test show that offs with a
        // velocity are shifted too: 64 + 50 gives 114 at tick 1500.
        f.off(60, note, lastBeat ? 64 : 0);
    }
    return f.endTrack();
}

// One note held from tick 0 for three whole notes, for the end tick of a cut.
SmfBytes heldNote(const char* name, int division, int numerator, int exponent)
{
    SmfBytes f;
    f.header(0, 1, division).beginTrack().trackName(name).timeSignature(numerator, exponent);
    // Twelve quarter-division lengths make three whole notes, longer than any cut the tests ask
    // for, so a cut always has to close this note itself.
    f.on(0, 51, 100).off(static_cast<uint32_t>(division * 12), 51);
    return f.endTrack();
}

// A catalogue and block in the module's format, built from the files above.
class ExportLibrary
{
public:
    // Element order fixes the indexes the tests use: in Rock, groove 0 is the cut groove with one
    // four-bar fill, groove 1 is two bars with a one-bar fill, and grooves 2 and 3 are held notes
    // at divisions 960 and 96; style 1 ("Six") holds a 6/8 beat groove and a held 6/8 note.
    ExportLibrary()
    {
        xml_ = "<GrooveDef FromFile=\"1\">\n <SuperStyle Name=\"4/4\">\n  <Style Name=\"Rock\">\n";
        open("Groove", "Groove 01 - Cut", cutGroove());
        item("Fill", "Fill 01 - Four", beatGroove("Fill 01 - Four", 4));
        xml_ += "   </Groove>\n";
        open("Groove", "Groove 02 - Two", beatGroove("Groove 02 - Two", 2));
        item("Fill", "Fill 01 - One", beatGroove("Fill 01 - One", 1));
        xml_ += "   </Groove>\n";
        item("Groove", "Groove 03 - 960", heldNote("Groove 03 - 960", 960, 4, 2));
        item("Groove", "Groove 04 - 96", heldNote("Groove 04 - 96", 96, 4, 2));
        xml_ += "  </Style>\n  <Style Name=\"Six\">\n";
        item("Groove", "Groove 01 - 6/8", beatGroove("Groove 01 - 6/8", 2, 480, 6, 3));
        item("Groove", "Groove 02 - held 6/8", heldNote("Groove 02 - held 6/8", 480, 6, 3));
        xml_ += "  </Style>\n </SuperStyle>\n</GrooveDef>\n";
    }
    const std::string& xml() const { return xml_; }
    const std::vector<uint8_t>& block() const { return block_; }

private:
    void add(const char* element, const std::string& name, const SmfBytes& file, bool close)
    {
        // Offset is read before the bytes are appended, so each entry points at its own file
        // inside the concatenated block.
        xml_ += "   <" + std::string(element) + " Name=\"" + name + "\" Offset=\"" +
                std::to_string(block_.size()) + "\" Size=\"" + std::to_string(file.size()) +
                (close ? "\"/>\n" : "\">\n");
        // This must come after the XML line; appending first would shift every Offset by the
        // file's own size.
        block_.insert(block_.end(), file.bytes().begin(), file.bytes().end());
    }
    // open leaves the Groove element unclosed, so the items added before the closing tag become
    // its fills.
    void open(const char* e, const std::string& n, const SmfBytes& f) { add(e, n, f, false); }
    void item(const char* e, const std::string& n, const SmfBytes& f) { add(e, n, f, true); }

    std::string xml_;
    std::vector<uint8_t> block_;
};

// countQuery is cleared so the slot asks for an export rather than a count, and superStyle keeps
// the GrooveSlot default.
GrooveSlot slotFor(int32_t kind, int32_t style, int32_t groove, int32_t fill = 0,
                   int32_t bars = GrooveSlot::kWholeItem, int32_t velocityOffset = 0)
{
    GrooveSlot s;
    s.kind = kind;
    s.countQuery = false;
    s.style = style;
    s.groove = groove;
    s.fill = fill;
    s.bars = bars;
    s.velocityOffset = velocityOffset;
    return s;
}

// A groove slot carries its index in the groove field and fill 0.
GrooveSlot groove(int32_t style, int32_t index, int32_t bars = GrooveSlot::kWholeItem,
                  int32_t velocityOffset = 0)
{
    return slotFor(GrooveSlot::kGroove, style, index, 0, bars, velocityOffset);
}

// A fill slot names its parent groove in the groove field and its own index in fill.
GrooveSlot fill(int32_t style, int32_t grooveIndex, int32_t index,
                int32_t bars = GrooveSlot::kWholeItem)
{
    return slotFor(GrooveSlot::kFill, style, grooveIndex, index, bars);
}

class GrooveExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT ends the test here if the catalogue fails to load, so later checks never run on
        // an empty library.
        ASSERT_TRUE(library.loadFromMemory(data.xml(), data.block().data(), data.block().size()));
    }

    // With null raw bytes and size 0, the catalogue's own file is the source.
    SmfCheck exportOne(const GrooveSlot& slot, bool signature = false)
    {
        EXPECT_TRUE(exportItem(&library, slot, nullptr, 0, signature, path));
        return checked();
    }
    SmfCheck exportBlocks(const std::vector<CompositionBlock>& blocks, int32_t offset = 0,
                          bool signature = false)
    {
        EXPECT_TRUE(exportComposition(library, blocks, offset, signature, path));
        return checked();
    }
    // EXPECT rather than ASSERT, so a malformed file reports the checker's error and still returns
    // the parsed result.
    SmfCheck checked()
    {
        SmfCheck c = checkSmf(readBytes(path));
        EXPECT_TRUE(c.ok()) << c.error;
        return c;
    }
    // On failure a default block comes back after the failure is recorded, so the calling test
    // keeps running.
    CompositionBlock block(const GrooveSlot& slot)
    {
        std::optional<CompositionBlock> b = makeCompositionBlock(library, slot);
        EXPECT_TRUE(b.has_value());
        return b.value_or(CompositionBlock{});
    }

    ExportLibrary data;
    GrooveLibrary library;
    // Declared before path because members are initialised in declaration order and path is built
    // from the folder.
    TempFolder folder;
    const std::string path = folder / "bforg.mid";
};

TEST_F(GrooveExportTest, TwoBarCutDropsLateNotesAndClosesHeldOnesBeforeTheCut)
{
    // Groove 0 cut to its first two bars.
    const SmfCheck c = exportOne(groove(0, 0, 2));
    EXPECT_EQ(c.format, 1);
    EXPECT_EQ(c.tracks, 1);
    EXPECT_EQ(c.division, 480);
    EXPECT_EQ(c.trackName, "Groove 01 - Cut");
    EXPECT_EQ(c.tempoEvents, 0);
    // 3835 = 3840 - max(2, 480 / 96). The note-on at 3840 and the one at 3836 go, so do the
    // offs that would have ended them.
    const std::vector<SmfNote> expected = {
        {0, kOn, 36, 100},   {60, kOff, 36, 0},   {3000, kOn, 38, 90},
        {3500, kOn, 49, 80}, {3835, kOff, 38, 0}, {3835, kOff, 49, 0},
    };
    EXPECT_EQ(c.notes, expected);
}

TEST_F(GrooveExportTest, WholeGrooveKeepsEveryNoteInExportOrder)
{
    const SmfCheck c = exportOne(groove(0, 0));
    // At 3900 the offs come by note; the unmatched offs stay when nothing is cut.
    const std::vector<SmfNote> expected = {
        {0, kOn, 36, 100},   {60, kOff, 36, 0},    {3000, kOn, 38, 90}, {3500, kOn, 49, 80},
        {3836, kOn, 46, 70}, {3840, kOn, 36, 100}, {3900, kOff, 36, 0}, {3900, kOff, 38, 0},
        {3900, kOff, 46, 0}, {5760, kOn, 42, 100}, {5820, kOff, 42, 0},
    };
    EXPECT_EQ(c.notes, expected);
}

struct EndTickCase
{
    int32_t style, groove, bars;
    uint32_t endTick;
};

TEST_F(GrooveExportTest, CutEndTickFollowsDivisionAndTimeSignature)
{
    const EndTickCase cases[] = {
        {0, 2, 1, 3840 - 10},  // division 960: gap 960 / 96
        {0, 3, 1, 384 - 2},    // division 96: gap at least 2
        {0, 3, 2, 768 - 2},
        {1, 1, 1, 1440 - 5},  // 6/8 at 480: a bar is 0.75 whole notes
    };
    // Each held-note item has exactly one on and one off, so the second note shows the end tick of
    // the cut.
    for (const EndTickCase& t : cases) {
        SCOPED_TRACE(testing::Message() << t.style << "/" << t.groove << " bars " << t.bars);
        const SmfCheck c = exportOne(groove(t.style, t.groove, t.bars));
        ASSERT_EQ(c.notes.size(), 2u);
        EXPECT_EQ(c.notes[1], (SmfNote{t.endTick, kOff, 51, 0}));
    }
}

TEST_F(GrooveExportTest, FillsAreExportedWholeWhateverTheirBars)
{
    // The four-bar fill has 4 × 4 beats, each with an on and an off, so 32 notes; the last off is
    // at bar 4, beat 4: 3 × 1920 + 3 × 480 + 60.
    const SmfCheck c = exportOne(fill(0, 0, 0, 1));
    EXPECT_EQ(c.trackName, "Fill 01 - Four");
    ASSERT_EQ(c.notes.size(), 32u);
    EXPECT_EQ(c.notes.back().tick, 3u * 1920 + 3 * 480 + 60);
}

TEST_F(GrooveExportTest, VelocityOffsetLimitsOnsAndLeavesSilentOffs)
{
    // 100 + 50 is held at 127; the velocity-0 offs stay 0; groove 1 has 2 bars × 4 beats × 2
    // events = 16 notes.
    const SmfCheck up = exportOne(groove(0, 1, GrooveSlot::kWholeItem, 50));
    ASSERT_EQ(up.notes.size(), 16u);
    EXPECT_EQ(up.notes[0], (SmfNote{0, kOn, 36, 127}));
    EXPECT_EQ(up.notes[1], (SmfNote{60, kOff, 36, 0}));
    EXPECT_EQ(up.notes[7], (SmfNote{1500, kOff, 42, 114}));  // 64 + 50

    // 100 - 120 stops at 1, not at 0, while silent offs keep 0.
    const SmfCheck down = exportOne(groove(0, 1, GrooveSlot::kWholeItem, -120));
    EXPECT_EQ(down.notes[0].velocity, 1);
    EXPECT_EQ(down.notes[1].velocity, 0);

    // The offset passed to exportComposition adjusts velocities the same way as the slot's own
    // offset.
    const SmfCheck composed = exportBlocks({block(groove(0, 1))}, 50);
    EXPECT_EQ(composed.notes[0].velocity, 127);
    EXPECT_EQ(composed.notes[1].velocity, 0);
    EXPECT_EQ(composed.notes[7].velocity, 114);
}

TEST_F(GrooveExportTest, CompositionPlacesBlocksBarAfterBar)
{
    const CompositionBlock two = block(groove(0, 1));
    const CompositionBlock one = block(fill(0, 1, 0));
    EXPECT_EQ(two.bars, 2);
    EXPECT_EQ(one.bars, 1);

    // Each block starts where the previous one's bars end: two bars of 1920 ticks put the fill at
    // 3840.
    const SmfCheck c = exportBlocks({two, one});
    EXPECT_EQ(c.format, 1);
    EXPECT_EQ(c.division, 480);
    EXPECT_EQ(c.trackName, "BFORG Composition");
    ASSERT_EQ(c.notes.size(), 24u);
    // Notes 0 to 15 are the two-bar groove; index 15 is its last off at 1920 + 1440 + 60.
    EXPECT_EQ(c.notes[15].tick, 3360u + 60);
    EXPECT_EQ(c.notes[16], (SmfNote{3840, kOn, 36, 100}));
    EXPECT_EQ(c.notes.back().tick, 3840u + 1440 + 60);
}

TEST_F(GrooveExportTest, BlockBarsAreTheItemsOrTheCutsNotTheWholeItemMarker)
{
    // The whole-item marker resolves to the groove's two bars, a cut of 3 stays 3, a cut of 5
    // stops at the item's 2 bars, and a fill gives its own 4 bars.
    EXPECT_EQ(block(groove(0, 1, GrooveSlot::kWholeItem, 30)).bars, 2);
    EXPECT_EQ(block(groove(0, 0, 3, -30)).bars, 3);
    EXPECT_EQ(block(groove(0, 1, 5)).bars, 2);
    EXPECT_EQ(block(fill(0, 0, 0)).bars, 4);
}

TEST_F(GrooveExportTest, CompositionBlockTakesOnlyItsBars)
{
    // Two bars of the four-bar fill, then the same again: the notes of bars 3 and 4 never appear.
    const CompositionBlock part{fill(0, 0, 0), 2};
    const SmfCheck c = exportBlocks({part, part});
    ASSERT_EQ(c.notes.size(), 32u);
    EXPECT_EQ(c.notes[15].tick, 1920u + 1440 + 60);
    EXPECT_EQ(c.notes[16].tick, 3840u);
}

TEST_F(GrooveExportTest, SixEightBlocksAdvanceByTheFirstBlocksBarLength)
{
    // A 6/8 bar at division 480 is 6 × 240 = 1440 ticks, so the second two-bar block starts at
    // 2880 after 24 notes; the signature fields are numerator, power-of-two exponent, clocks per
    // click and 32nds per quarter.
    const SmfCheck c = exportBlocks({block(groove(1, 0)), block(groove(1, 0))}, 0, true);
    ASSERT_EQ(c.notes.size(), 48u);
    EXPECT_EQ(c.notes[24].tick, 2u * 1440);
    EXPECT_TRUE(c.hasSignature);
    EXPECT_EQ(c.signature, (std::array<int, 4>{6, 3, 24, 8}));
}

TEST_F(GrooveExportTest, SignatureFlagWritesTheItemsTimeSignature)
{
    // Without the flag no time-signature event is written.
    EXPECT_FALSE(exportOne(groove(1, 0), false).hasSignature);
    const SmfCheck with = exportOne(groove(1, 0), true);
    EXPECT_TRUE(with.hasSignature);
    EXPECT_EQ(with.signature, (std::array<int, 4>{6, 3, 24, 8}));
    EXPECT_FALSE(exportBlocks({block(groove(0, 1))}, 0, false).hasSignature);
    EXPECT_EQ(exportBlocks({block(groove(0, 1))}, 0, true).signature,
              (std::array<int, 4>{4, 2, 24, 8}));
}

TEST_F(GrooveExportTest, NotesAreWrittenThroughTheNoteMap)
{
    // Only key 36 is remapped, to 35; every other entry holds -1.
    int8_t map[128];
    for (int8_t& m : map)
        m = -1;
    map[36] = 35;
    ASSERT_TRUE(library.setNoteMap(map));
    EXPECT_EQ(exportOne(groove(0, 0, 2)).notes[0].note, 35);
    // Index 5 of the whole export is the kick at 3840, which the two-bar cut drops.
    EXPECT_EQ(exportOne(groove(0, 0)).notes[5].note, 35);  // the 3840 kick
    EXPECT_EQ(exportBlocks({block(groove(0, 1))}).notes[0].note, 35);
}

TEST_F(GrooveExportTest, ASecondExportReplacesTheWholeFile)
{
    // The four-bar fill makes a longer file than the one-bar fill, so a smaller size after the
    // second export shows the old bytes were not kept.
    exportOne(fill(0, 0, 0));
    const size_t longer = readBytes(path).size();
    const SmfCheck shorter = exportOne(fill(0, 1, 0));
    EXPECT_EQ(shorter.trackName, "Fill 01 - One");
    EXPECT_LT(readBytes(path).size(), longer);
}

TEST_F(GrooveExportTest, BadRecordsAndBlocksExportNothing)
{
    GrooveSlot countQuery = groove(0, 0);
    countQuery.countQuery = true;  // exports ignore the query flag
    EXPECT_TRUE(exportItem(&library, countQuery, nullptr, 0, false, path));
    // The file is removed so the final existence check only sees what the rejected calls below
    // might write.
    std::remove(path.c_str());

    // These are non-item kinds, unknown kinds 0 and 99, style 2 past the two styles, groove 4 past
    // Rock's four, fill 1 where groove 0 has one fill, groove 2 which has no fills, negative
    // indexes, and super-style 1 where only one exists.
    const GrooveSlot bad[] = {
        slotFor(GrooveSlot::kSuperStyle, 0, 0),
        slotFor(GrooveSlot::kStyle, 0, 0),
        slotFor(GrooveSlot::kVelocityChange, 0, 0),
        slotFor(GrooveSlot::kNone, 0, 0),
        slotFor(0, 0, 0),
        slotFor(99, 0, 0),
        groove(2, 0),
        groove(-1, 0),
        groove(0, 4),
        groove(0, -1),
        fill(0, 0, 1),
        fill(0, 2, 0),
        fill(0, 0, -7),
        [] {
            GrooveSlot s = groove(0, 0);
            s.superStyle = 1;
            return s;
        }(),
    };
    for (const GrooveSlot& s : bad) {
        SCOPED_TRACE(testing::Message() << "kind " << s.kind << " at " << s.superStyle << "/"
                                        << s.style << "/" << s.groove << "/" << s.fill);
        // Single export, composition and block creation must all reject the same slot.
        EXPECT_FALSE(exportItem(&library, s, nullptr, 0, true, path));
        EXPECT_FALSE(
            exportComposition(library, std::vector<CompositionBlock>{{s, 1}}, 0, true, path));
        EXPECT_FALSE(makeCompositionBlock(library, s).has_value());
    }
    const CompositionBlock good = block(groove(0, 1));
    // An empty list is rejected, and so is a list with one zero-bar block or a bar count past the
    // whole-item marker, even when a good block is also present.
    EXPECT_FALSE(exportComposition(library, std::vector<CompositionBlock>{}, 0, false, path));
    EXPECT_FALSE(exportComposition(library, std::vector<CompositionBlock>{good, {good.slot, 0}}, 0,
                                   false, path));
    EXPECT_FALSE(exportComposition(
        library, std::vector<CompositionBlock>{{good.slot, GrooveSlot::kWholeItem + 1}}, 0, false,
        path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GrooveExportTest, AFolderThatCannotBeWrittenGivesNoExport)
{
    // These are a path whose parent folder does not exist, a path that is itself a folder, and an
    // empty path.
    const std::string nowhere = folder / "missing/bforg.mid";
    const std::string aFolder = folder.folder("taken.mid");
    for (const std::string& p : {nowhere, aFolder, std::string()}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(exportItem(&library, groove(0, 0), nullptr, 0, false, p));
        EXPECT_FALSE(exportComposition(library, std::vector<CompositionBlock>{block(groove(0, 0))},
                                       0, false, p));
        // With raw bytes and no library, the bad path still makes the export fail.
        EXPECT_FALSE(exportItem(nullptr, groove(0, 0), data.block().data(), 10, false, p));
    }
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(GrooveExportTest, WithoutACatalogueTheRawBytesAreWrittenAsTheyAre)
{
    const SmfBytes raw = beatGroove("Raw", 1);
    // With no library, the slot is not looked up (7/7 exists nowhere) and the bytes are copied
    // unchanged.
    EXPECT_TRUE(exportItem(nullptr, groove(7, 7), raw.data(), raw.size(), false, path));
    EXPECT_EQ(readBytes(path), raw.bytes());

    GrooveLibrary empty;
    // A library that loaded nothing behaves the same, even with the signature flag set.
    EXPECT_TRUE(exportItem(&empty, groove(0, 0), raw.data(), raw.size(), true, path));
    EXPECT_EQ(readBytes(path), raw.bytes());
    // With neither a library nor bytes there is nothing to write.
    EXPECT_FALSE(exportItem(nullptr, groove(0, 0), nullptr, 0, false, path));
}

TEST_F(GrooveExportTest, GivenRawBytesNameTheTrackAndSetTheDivision)
{
    // The editor passes the item's file; its name and division win over the catalogue's.
    const SmfBytes raw = heldNote("Other name", 960, 4, 2);
    ASSERT_TRUE(exportItem(&library, groove(0, 0, 1), raw.data(), raw.size(), false, path));
    const SmfCheck c = checked();
    EXPECT_EQ(c.trackName, "Other name");
    EXPECT_EQ(c.division, 960);
    // Division 960: a bar is 3840 ticks, the gap 10; the notes are the catalogue item's.
    EXPECT_EQ(c.notes.back(), (SmfNote{3830, kOff, 49, 0}));

    // A file without a header chunk falls back to division 480.
    const uint8_t junk[] = {'x', 'y', 'z'};
    ASSERT_TRUE(exportItem(&library, groove(0, 0, 2), junk, sizeof junk, false, path));
    const SmfCheck fallback = checked();
    EXPECT_EQ(fallback.division, 480);
    EXPECT_EQ(fallback.trackName, "");
    EXPECT_EQ(fallback.notes.back(), (SmfNote{3835, kOff, 49, 0}));
}

// ---- export folder ----

// Module folder (with or without a pointer file), developer folder (existing or not) and
// documents folder in a fresh temporary folder.
struct FolderCase
{
    const char* line1;  // "" = no pointer file; {o} = the override folder, {t} = the root
    bool devExists;
    const char* expected;  // {o}, {d} (developer) or {s} (Documents settings folder)
};

// Each key is searched from the start again after every replacement until none is left; no value
// contains a key, so the loop ends.
std::string expand(std::string text, const TempFolder& root)
{
    const std::pair<std::string, std::string> keys[] = {
        {"{o}", root / "override/"},
        {"{t}", root.path()},
        {"{d}", root / "dev/"},
        {"{s}", root / "docs/QUILL_AUDIO/Boomforge/Settings/"},
    };
    for (const auto& [key, value] : keys)
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value);
    return text;
}

TEST(ExportFolder, PointerFileThenDeveloperFolderThenDocuments)
{
    // A quoted first line naming an existing folder wins; otherwise the developer folder is used
    // if it exists, and the documents settings folder if it does not.
    const FolderCase cases[] = {
        {"\"{t}override\"", true, "{o}"},  // the separator is appended
        {"\"{o}\"", false, "{o}"},
        {"\"{t}gone\"", true, "{d}"},
        {"{o}", true, "{d}"},  // without quotes the line names no folder
        {"", true, "{d}"},
        {"", false, "{s}"},
        {"\"{t}gone\"", false, "{s}"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line1 << (c.devExists ? " dev" : " no dev"));
        TempFolder root;
        // The override folder always exists, and "gone" is never created, so each case turns only
        // on the pointer line and devExists.
        root.folder("override");
        SettingsFolders f;
        f.moduleFolder = root.folder("module");
        f.developerFolder = root / "dev/";
        f.documentsFolder = root.folder("docs");
        if (c.devExists)
            root.folder("dev");
        if (*c.line1 != '\0')
            root.file("module/Boomforge-Settings.txt", expand(c.line1, root) + "\n\"/\"\n");
        const SettingsStore store(f);
        EXPECT_EQ(exportFolder(store), expand(c.expected, root));
        // The temporary MIDI path is the chosen export folder plus the fixed file name.
        EXPECT_EQ(temporaryMidiPath(store), expand(c.expected, root) + "bforg.mid");
    }
}

}  // namespace
}  // namespace bf
