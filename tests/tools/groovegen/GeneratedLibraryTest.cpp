// The shipped groove library, as the plug-in loads it: this test program embeds the generated
// "gd.bin" and "gr.bin" as its own resources.
#include "grooves/GrooveLibrary.h"
#include "grooves/GroovePack.h"
#include "grooves/MidiFile.h"
#include "platform/EmbeddedResources.h"
#include "tests/support/CatalogueCompare.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The process environment, passed unchanged to the spawned generator.
extern char** environ;

namespace bf {
namespace {

// Every stored note of every shipped item must be one of these numbers.
constexpr int kAllowedNotes[] = {36, 38, 41, 42, 44, 45, 46, 48, 49, 51, 52, 53, 57, 62, 65};
// Ticks of a quarter-note beat at the library's division of 480.
constexpr int kBeatTicks44 = 480;
constexpr int kBeatTicks68 = 240;  // an eighth: the counting unit of 6/8
// Tolerance in ticks for humanised timing. It bounds how far time-keeping notes may sit from the
// grid, the on-beat window, the kick-on-one window and a fill's end.
constexpr int kTimingSpread = 4;

// One groove or fill, flattened with pointers into the library's tree. The pointers stay valid
// only while library_ is alive.
struct ItemRef
{
    const GrooveItem* item;
    const GrooveSuperStyle* superStyle;
    const GrooveStyle* style;
    int grooveIndex;  // within the style
    int fillIndex;    // -1 for a groove
};

// What the plug-in does at construction, once for all tests.
class ShippedLibrary : public testing::Test
{
protected:
    // Loads once for the whole suite with the developer-folder variable cleared. It then collects
    // items_ in super-style, style and groove order, each groove followed by its fills.
    static void SetUpTestSuite()
    {
        ::unsetenv(GrooveLibrary::kDeveloperFolderVariable);
        library_ = new GrooveLibrary();
        loaded_ = library_->load();
        for (const GrooveSuperStyle& s : library_->superStyles())
            for (const GrooveStyle& t : s.styles)
                for (size_t g = 0; g < t.grooves.size(); ++g) {
                    // ItemsTileTheBlockInDocumentOrder relies on this order matching the items'
                    // offsets in the block.
                    items_.push_back({&t.grooves[g], &s, &t, static_cast<int>(g), -1});
                    for (size_t f = 0; f < t.grooves[g].fills.size(); ++f)
                        items_.push_back({&t.grooves[g].fills[f], &s, &t, static_cast<int>(g),
                                          static_cast<int>(f)});
                }
    }
    // Deletes the library first, since items_ point into it, then empties the cached lists.
    static void TearDownTestSuite()
    {
        delete library_;
        library_ = nullptr;
        items_.clear();
        files_.clear();
    }

    // The item's file read on its own from the block, for the header values.
    static const MidiFile& file(const ItemRef& r)
    {
        // Parses every item's file on the first call and caches it by item index, so files_ must
        // hold itemCount() entries. Later calls return references into the unchanged vector.
        if (files_.empty()) {
            files_.resize(library_->itemCount());
            for (const ItemRef& item : items_)
                files_[item.item->index].read(library_->block() + item.item->offset,
                                              item.item->size);
        }
        return files_[r.item->index];
    }
    // The event list the library itself serves for the item, as opposed to the one parsed from its
    // file.
    static const MidiEventList& notes(const ItemRef& r) { return library_->source(*r.item); }

    // The meter comes from the super-style name's prefix, e.g. "6/8 GROOVES 60 - 150 bpm".
    static bool sixEight(const ItemRef& r) { return r.superStyle->name.starts_with("6/8"); }
    static bool isIntro(const ItemRef& r) { return r.style->name == "Intro"; }

    static GrooveLibrary* library_;
    static bool loaded_;
    static std::vector<ItemRef> items_;
    static std::vector<MidiFile> files_;
};

GrooveLibrary* ShippedLibrary::library_ = nullptr;
bool ShippedLibrary::loaded_ = false;
std::vector<ItemRef> ShippedLibrary::items_;
std::vector<MidiFile> ShippedLibrary::files_;

// The super-style count query must report the four super-styles named in the next test.
TEST_F(ShippedLibrary, CountsOfEveryLevel)
{
    ASSERT_TRUE(loaded_);
    EXPECT_TRUE(library_->fromFile());
    GrooveSlot slot;
    library_->resolveAs(GrooveSlot::kSuperStyle, true, slot);
    EXPECT_EQ(slot.countResult, 4);

    size_t styles = 0, grooves = 0, fills = 0;
    for (const GrooveSuperStyle& s : library_->superStyles()) {
        styles += s.styles.size();
        for (const GrooveStyle& t : s.styles) {
            grooves += t.grooves.size();
            for (const GrooveItem& g : t.grooves)
                fills += g.fills.size();
        }
    }
    EXPECT_EQ(styles, 40u);
    EXPECT_EQ(grooves, 535u);
    EXPECT_EQ(fills, 8581u);
    // The item count equals grooves plus fills, because intros are grooves without fills.
    EXPECT_EQ(library_->itemCount(), 535u + 8581u);
}

TEST_F(ShippedLibrary, SuperStyleAndStyleNames)
{
    const std::vector<std::string> expected = {
        "4/4 GROOVES 60 - 150 bpm", "4/4 GROOVES 160 - 250 bpm", "4/4 GROOVES SHUFFLE 80 - 180 bpm",
        "6/8 GROOVES 60 - 150 bpm"};
    ASSERT_EQ(library_->superStyles().size(), expected.size());
    std::set<std::string> styleNames;
    for (size_t s = 0; s < expected.size(); ++s) {
        const GrooveSuperStyle& superStyle = library_->superStyles()[s];
        EXPECT_EQ(superStyle.name, expected[s]);
        ASSERT_FALSE(superStyle.styles.empty());
        // Every super-style opens with its intros, which have no fills.
        EXPECT_EQ(superStyle.styles[0].name, "Intro");
        for (const GrooveItem& intro : superStyle.styles[0].grooves) {
            EXPECT_TRUE(intro.fills.empty()) << intro.name;
            EXPECT_TRUE(intro.name.starts_with("Intro ")) << intro.name;
        }
        for (const GrooveStyle& style : superStyle.styles) {
            styleNames.insert(style.name);
            if (style.name != "Intro") {
                for (const GrooveItem& groove : style.grooves)
                    EXPECT_FALSE(groove.fills.empty()) << groove.name;
            }
        }
    }
    // These styles must appear under at least one super-style.
    for (const char* name :
         {"Intro", "8th Closed Hi-Hat", "4th Ride", "8th / 16th Tom Grooves", "8th Bell 6/8"})
        EXPECT_TRUE(styleNames.count(name)) << name;
}

TEST_F(ShippedLibrary, ItemNamesFollowThePatterns)
{
    // Intros carry a two-digit number, a name without a slash and the meter. Grooves add the style
    // name and a capitalised description. Fills name their own number and their groove's number:
    // "Fill 03 - Groove 01 - 4th Ride - 4/4" is fill index 2 of groove index 0.
    const std::regex intro(R"(Intro (\d\d) - [A-Za-z][^/]* - (4/4|6/8))");
    const std::regex groove(R"(Groove (\d\d) - (.+) - (4/4|6/8) - [A-Z][A-Za-z -]+)");
    const std::regex fill(R"(Fill (\d\d) - Groove (\d\d) - (.+) - (4/4|6/8))");
    for (const ItemRef& r : items_) {
        const std::string name(r.item->name);
        const std::string meter = sixEight(r) ? "6/8" : "4/4";
        std::smatch m;
        if (isIntro(r)) {
            ASSERT_TRUE(std::regex_match(name, m, intro)) << name;
            EXPECT_EQ(std::stoi(m[1]), r.grooveIndex + 1) << name;
            EXPECT_EQ(m[2], meter) << name;
        } else if (r.fillIndex < 0) {
            ASSERT_TRUE(std::regex_match(name, m, groove)) << name;
            EXPECT_EQ(std::stoi(m[1]), r.grooveIndex + 1) << name;
            EXPECT_EQ(m[2], r.style->name) << name;
            EXPECT_EQ(m[3], meter) << name;
        } else {
            ASSERT_TRUE(std::regex_match(name, m, fill)) << name;
            EXPECT_EQ(std::stoi(m[1]), r.fillIndex + 1) << name;
            EXPECT_EQ(std::stoi(m[2]), r.grooveIndex + 1) << name;
            EXPECT_EQ(m[3], r.style->name) << name;
            EXPECT_EQ(m[4], meter) << name;
        }
        // The file's track name must equal the catalogue name.
        EXPECT_EQ(file(r).trackName(), name);
    }
}

// Items must lie back to back with no gaps, e.g. sizes 300 and 250 give offsets 0 and 300, with
// the next at 550. Their total must equal the block size.
TEST_F(ShippedLibrary, ItemsTileTheBlockInDocumentOrder)
{
    uint64_t next = 0;
    for (const ItemRef& r : items_) {
        ASSERT_EQ(r.item->offset, next) << r.item->name;
        ASSERT_GT(r.item->size, 0u) << r.item->name;
        next += r.item->size;
    }
    EXPECT_EQ(next, library_->blockSize());
    EXPECT_LE(library_->blockSize(), GrooveLibrary::kMaxBlockBytes);
}

TEST_F(ShippedLibrary, EveryFileHasTheLibraryFormat)
{
    int withTempo = 0;
    for (const ItemRef& r : items_) {
        const MidiFile& f = file(r);
        const MidiEventList& notes = ShippedLibrary::notes(r);
        SCOPED_TRACE(r.item->name);
        EXPECT_EQ(f.format(), 0);
        EXPECT_EQ(f.trackCount(), 1);
        EXPECT_EQ(f.division(), 480);
        EXPECT_TRUE(f.timeSignaturePresent());
        // The 6/8 signature follows the MIDI meta encoding, with the denominator as a power of two
        // (2^3 = 8). Every other item expects the default TimeSignature.
        const TimeSignature expected = sixEight(r) ? TimeSignature{6, 3, 24, 8} : TimeSignature{};
        EXPECT_EQ(notes.timeSignature(), expected);
        ASSERT_GT(notes.count(), 0);
        for (int32_t i = 0; i < notes.count(); ++i) {
            const int note = notes.storedEvent(i).note;
            ASSERT_TRUE(std::find(std::begin(kAllowedNotes), std::end(kAllowedNotes), note) !=
                        std::end(kAllowedNotes))
                << note;
        }
        // A positive tempo means the file carries a tempo meta. Exactly six items do.
        if (f.tempo() > 0.0)
            ++withTempo;
    }
    EXPECT_EQ(withTempo, 6);
}

// The library's notes are those of the item's own file.
TEST_F(ShippedLibrary, NotesAreThoseOfEachFile)
{
    // The served list and the file's own list must agree event by event in tick, note and
    // velocity, and in bar count.
    for (const ItemRef& r : items_) {
        const MidiEventList& own = file(r).source();
        const MidiEventList& shared = notes(r);
        ASSERT_EQ(shared.count(), own.count()) << r.item->name;
        for (int32_t i = 0; i < own.count(); ++i) {
            ASSERT_EQ(shared.storedEvent(i).tick, own.storedEvent(i).tick);
            ASSERT_EQ(shared.storedEvent(i).note, own.storedEvent(i).note);
            ASSERT_EQ(shared.storedEvent(i).velocity, own.storedEvent(i).velocity);
        }
        EXPECT_EQ(shared.barCount(), own.barCount());
    }
}

// The plug-in's library comes from the packed catalogue ("gp.bin") with its notes in place: the
// same tree and notes as parsing the catalogue document and the block gives.
TEST_F(ShippedLibrary, PackedCatalogueIsTheParsedOne)
{
    // Returns an empty vector when the file cannot be opened, which the assertion on text catches.
    const auto readFile = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> text = readFile(BF_GROOVE_LIBRARY_DIR "/gd.bin");
    const std::vector<char> block = readFile(BF_GROOVE_LIBRARY_DIR "/gr.bin");
    ASSERT_FALSE(text.empty());
    // build takes ownership of the block, so it gets its own copy of the bytes.
    auto owned = std::make_unique<uint8_t[]>(block.size());
    std::memcpy(owned.get(), block.data(), block.size());
    const auto parsed = GrooveCatalogue::build(std::string_view(text.data(), text.size()),
                                               std::move(owned), block.size());
    ASSERT_NE(parsed, nullptr);

    const auto pack = platform::findEmbeddedResource(kGroovePackName, "BIN");
    const auto document = platform::findEmbeddedResource(GrooveLibrary::kCatalogueName, "BIN");
    const auto shipped = platform::findEmbeddedResource(GrooveLibrary::kBlockName, "BIN");
    ASSERT_TRUE(pack && document && shipped);
    // The packed catalogue needs the document's size alongside the embedded block.
    const auto packed =
        GrooveCatalogue::fromPack(*pack, document->size(), shipped->data(), shipped->size());
    ASSERT_NE(packed, nullptr);
    test::expectSameCatalogue(*packed, *parsed);
    // The first item's notes are a view in place, not a copy.
    EXPECT_TRUE(notes(items_.front()).isView());
}

// A second library of the process (the editor's) shares the parsed library but keeps its own
// note map and working lists.
TEST_F(ShippedLibrary, LibrariesOfOneProcessShareTheParsedLibraryOnly)
{
    // A second library in the same process, loaded like the first.
    GrooveLibrary editor;
    ASSERT_TRUE(editor.load());
    EXPECT_TRUE(editor.sharesCatalogue());
    EXPECT_TRUE(library_->sharesCatalogue());
    // Same block pointer and same super-style tree: the parsed catalogue is shared, not
    // duplicated.
    EXPECT_EQ(editor.block(), library_->block());
    EXPECT_EQ(&editor.superStyles(), &library_->superStyles());

    // Maps note 42 to 44; every other entry is -1.
    int8_t map[128];
    for (int i = 0; i < 128; ++i)
        map[i] = static_cast<int8_t>(i == 42 ? 44 : -1);
    editor.setNoteMap(map);

    // The same groove slot, one bar of style 1, resolved by both libraries; only the editor's copy
    // lowers velocities by 30.
    GrooveSlot mine;
    mine.kind = GrooveSlot::kGroove;
    mine.countQuery = false;
    mine.style = 1;
    mine.bars = 1;
    GrooveSlot theirs = mine;
    theirs.velocityOffset = -30;
    ASSERT_TRUE(library_->resolve(mine));
    ASSERT_TRUE(editor.resolve(theirs));
    // Each library must hand out its own working list.
    EXPECT_NE(mine.working, theirs.working);
    EXPECT_EQ(mine.source->noteMap(), nullptr);
    EXPECT_EQ(theirs.source->noteMap(), map);
    bool mapped = false;
    // event() applies the note map and storedEvent() keeps the raw note. No mapped note may read
    // 42, yet at least one stored note must be 42. Both lists are compared index by index, so they
    // must be the same length and order.
    for (int32_t i = 0; i < theirs.resolved->count(); ++i) {
        EXPECT_NE(theirs.resolved->event(i).note, 42);
        mapped = mapped || theirs.resolved->storedEvent(i).note == 42;
        if (theirs.resolved->storedEvent(i).velocity > 0) {
            EXPECT_LT(theirs.resolved->storedEvent(i).velocity,
                      mine.resolved->storedEvent(i).velocity);
        }
    }
    EXPECT_TRUE(mapped);
}

// The track ends at the item's last bar line, and the notes fill exactly the item's bars.
TEST_F(ShippedLibrary, BarsOfGroovesFillsAndIntros)
{
    // Bar lengths of fills and how many fills have each.
    std::map<int, int> fillBars;
    for (const ItemRef& r : items_) {
        const MidiEventList& notes = ShippedLibrary::notes(r);
        SCOPED_TRACE(r.item->name);
        const int bars = notes.barCount();
        ASSERT_GE(bars, 1);
        ASSERT_LE(bars, 8);
        // The file's longest track runs one tick past the last bar line, e.g. 2 bars of 1920 ticks
        // give 3841. No note may sit at or past that line.
        EXPECT_EQ(file(r).longestLength(), static_cast<int>(bars * notes.barLength()) + 1);
        for (int32_t i = 0; i < notes.count(); ++i)
            ASSERT_LT(notes.storedEvent(i).position, bars * notes.barLength());
        if (isIntro(r)) {
            EXPECT_LE(bars, 2);
        } else if (r.fillIndex < 0) {
            EXPECT_TRUE(bars == 2 || bars == 4 || bars == 8);
        } else {
            ++fillBars[bars];
        }
    }
    // Fills are mostly one bar long; the rest take two.
    EXPECT_EQ(fillBars.size(), 2u);
    // Only one- and two-bar fills occur, and the one-bar fills outnumber the two-bar ones more
    // than eight to one.
    EXPECT_GT(fillBars[1], 8 * fillBars[2]);
}

// Raw scan of the files for the channel of each note message (the reader ignores channels).
TEST_F(ShippedLibrary, NotesOnChannelOneAndAFewOnTwoToFour)
{
    // Counts items whose notes are not on channel 0.
    int otherChannel = 0;
    for (const ItemRef& r : items_) {
        const uint8_t* p = library_->block() + r.item->offset;
        std::set<int> channels;
        // Every byte 0x80..0x9F after the header chunk that is followed by a note number and a
        // velocity is a note status in these files (names and metas hold no such bytes).
        for (uint32_t i = 22; i + 2 < r.item->size; ++i)
            if (p[i] >= 0x80 && p[i] <= 0x9F && p[i + 1] < 0x80 && p[i + 2] < 0x80 &&
                p[i - 1] < 0x80)
                channels.insert(p[i] & 0x0F);
        // Each item must use a single channel, no higher than 3, which is channel four counted
        // from one.
        ASSERT_FALSE(channels.empty()) << r.item->name;
        EXPECT_EQ(channels.size(), 1u) << r.item->name;
        EXPECT_LE(*channels.begin(), 3) << r.item->name;
        if (*channels.begin() != 0)
            ++otherChannel;
    }
    EXPECT_GE(otherChannel, 1);
    EXPECT_LE(otherChannel, 10);
}

// The full content of a list as note, tick, velocity and on flag, for exact duplicate checks.
std::vector<std::tuple<int, uint32_t, int, bool>> eventsOf(const MidiEventList& list)
{
    std::vector<std::tuple<int, uint32_t, int, bool>> events;
    for (int32_t i = 0; i < list.count(); ++i) {
        const MidiEvent& e = list.storedEvent(i);
        events.emplace_back(e.note, e.tick, e.velocity, e.on);
    }
    return events;
}

// What an item plays on the grid: drums and note-on ticks rounded to 20 ticks, no velocities.
std::set<std::pair<uint32_t, int>> patternOf(const MidiEventList& list)
{
    // (tick + 10) / 20 rounds to the nearest 20-tick cell: tick 9 gives cell 0, tick 10 gives cell
    // 1 and tick 475 gives cell 24.
    std::set<std::pair<uint32_t, int>> pattern;
    for (int32_t i = 0; i < list.count(); ++i) {
        const MidiEvent& e = list.storedEvent(i);
        if (e.on)
            pattern.emplace((e.tick + 10) / 20, e.note);
    }
    return pattern;
}

TEST_F(ShippedLibrary, NoTwoItemsAlike)
{
    // No two items may hold exactly the same events.
    std::set<std::vector<std::tuple<int, uint32_t, int, bool>>> all;
    for (const ItemRef& r : items_)
        EXPECT_TRUE(all.insert(eventsOf(notes(r))).second) << r.item->name;

    // Stronger, ignoring humanisation: grooves of a style and fills of a groove differ in what
    // they play, not only in their timing and velocities.
    for (const GrooveSuperStyle& s : library_->superStyles())
        for (const GrooveStyle& t : s.styles) {
            // Grooves are compared within their style, and fills only with the other fills of
            // their groove.
            std::set<std::set<std::pair<uint32_t, int>>> grooves;
            for (const GrooveItem& g : t.grooves) {
                EXPECT_TRUE(grooves.insert(patternOf(library_->source(g))).second) << g.name;
                std::set<std::set<std::pair<uint32_t, int>>> fills;
                for (const GrooveItem& f : g.fills)
                    EXPECT_TRUE(fills.insert(patternOf(library_->source(f))).second) << f.name;
            }
        }
}

// Time-keeping and beat one: every regular groove starts with a kick on one, keeps time on
// its style's grid (sixteenths, triplets or the sixteenths of 6/8) within the humanisation,
// and is not quantised dead on the grid.
TEST_F(ShippedLibrary, GroovesSitOnTheirStylesGridWithHumanTiming)
{
    for (const ItemRef& r : items_) {
        if (isIntro(r) || r.fillIndex >= 0)
            continue;
        SCOPED_TRACE(r.item->name);
        const MidiEventList& notes = ShippedLibrary::notes(r);
        const bool shuffle = r.superStyle->name.find("SHUFFLE") != std::string::npos;
        // Shuffle keeps time on triplet eighths, 480 / 3 = 160 ticks; the other super-styles use
        // sixteenths of 120 ticks.
        const uint32_t grid = shuffle ? 160 : 120;
        bool kickOnOne = false;
        int offGrid = 0, timeKeeping = 0;
        for (int32_t i = 0; i < notes.count(); ++i) {
            const MidiEvent& e = notes.storedEvent(i);
            if (!e.on)
                continue;
            if (e.note == 36 && e.tick <= kTimingSpread)
                kickOnOne = true;
            // Distance to the nearest grid line on either side: tick 478 on a 120 grid leaves 118
            // after the last line and 2 before the next, so it counts as 2.
            const uint32_t fromGrid = std::min(e.tick % grid, grid - e.tick % grid);
            if (e.tick % grid != 0)
                ++offGrid;
            const bool keeper = e.note == 42 || e.note == 44 || e.note == 51 || e.note == 53;
            if (keeper) {
                ++timeKeeping;
                EXPECT_LE(fromGrid, static_cast<uint32_t>(kTimingSpread)) << e.tick;
            }
        }
        EXPECT_TRUE(kickOnOne);
        // count() includes note-offs, so the off-grid note-ons must exceed an eighth of all
        // events.
        EXPECT_GT(offGrid, notes.count() / 8);
        const std::string& style = r.style->name;
        if (style.find("Hi-Hat") != std::string::npos || style.find("Ride") != std::string::npos ||
            style.find("Bell") != std::string::npos) {
            EXPECT_GT(timeKeeping, 0);
        }
    }
}

// Backbeats: every bar of a groove has a strong snare note, except where the style says
// otherwise (swing comping, and half-time 6/8 with its backbeat every other bar).
TEST_F(ShippedLibrary, EveryBarHasItsBackbeat)
{
    for (const ItemRef& r : items_) {
        const std::string& style = r.style->name;
        if (isIntro(r) || r.fillIndex >= 0 || style == "Swing Ride" || style == "Half-Time 6/8")
            continue;
        const MidiEventList& notes = ShippedLibrary::notes(r);
        // A bar holds 6 eighths of 240 ticks in 6/8 and 4 quarters of 480 in 4/4.
        const uint32_t barTicks = sixEight(r) ? 1440 : 1920;
        std::set<uint32_t> barsWithBackbeat;
        for (int32_t i = 0; i < notes.count(); ++i) {
            const MidiEvent& e = notes.storedEvent(i);
            // A strong snare is note 38 at velocity 85 or more, and its bar is tick / barTicks.
            if (e.on && e.note == 38 && e.velocity >= 85)
                barsWithBackbeat.insert(e.tick / barTicks);
        }
        // The number of distinct bars holding a backbeat must equal the bar count.
        EXPECT_EQ(barsWithBackbeat.size(), static_cast<size_t>(notes.barCount())) << r.item->name;
    }
}

// Accents and ghost notes: the time-keeping leans on the beats, and grooves named for their
// ghost notes have soft snare notes besides their backbeats.
TEST_F(ShippedLibrary, VelocitiesCarryAccentsAndGhostNotes)
{
    int ghostGrooves = 0;
    for (const ItemRef& r : items_) {
        if (isIntro(r) || r.fillIndex >= 0)
            continue;
        SCOPED_TRACE(r.item->name);
        const MidiEventList& notes = ShippedLibrary::notes(r);
        // The beat is a dotted quarter of 720 ticks in 6/8 and a quarter of 480 ticks in 4/4.
        const uint32_t beat = sixEight(r) ? 720 : 480;
        int onBeat = 0, offBeat = 0, onSum = 0, offSum = 0, ghosts = 0, loud = 0;
        for (int32_t i = 0; i < notes.count(); ++i) {
            const MidiEvent& e = notes.storedEvent(i);
            if (!e.on)
                continue;
            ASSERT_GE(e.velocity, 1);
            ASSERT_LE(e.velocity, 127);
            if (e.note == 38 && e.velocity <= 50)
                ++ghosts;
            if (e.note == 38 && e.velocity >= 105)
                ++loud;
            // Only notes 42, 44 and 51 count toward the accent comparison; the snare counts above
            // are already taken.
            if (e.note != 42 && e.note != 44 && e.note != 51)
                continue;
            const uint32_t fromBeat = std::min(e.tick % beat, beat - e.tick % beat);
            if (fromBeat <= kTimingSpread) {
                ++onBeat;
                onSum += e.velocity;
            } else {
                ++offBeat;
                offSum += e.velocity;
            }
        }
        if (onBeat > 0 && offBeat > 0) {
            // Integer means: on-beat 100 against off-beat 91 passes (100 > 99), but against 92 it
            // fails.
            EXPECT_GT(onSum / onBeat, offSum / offBeat + 8);
        }
        // Grooves named for ghost notes need at least two snare notes at velocity 50 or below.
        // Except in Swing Ride, they also need one at 105 or above.
        if (r.item->name.ends_with("Ghost Notes")) {
            ++ghostGrooves;
            EXPECT_GE(ghosts, 2);
            if (r.style->name != "Swing Ride") {
                EXPECT_GT(loud, 0);
            }
        }
    }
    EXPECT_GT(ghostGrooves, 20);
}

// A fill plays on to the end of its last bar, so that it leads back to beat one.
TEST_F(ShippedLibrary, FillsLeadBackToBeatOne)
{
    for (const ItemRef& r : items_) {
        if (r.fillIndex < 0)
            continue;
        const MidiEventList& notes = ShippedLibrary::notes(r);
        const uint32_t barTicks = sixEight(r) ? 1440 : 1920;
        const uint32_t beat = sixEight(r) ? kBeatTicks68 : kBeatTicks44;
        // The tick of the item's last bar line.
        const uint32_t end = static_cast<uint32_t>(notes.barCount()) * barTicks;
        uint32_t lastOn = 0;
        for (int32_t i = 0; i < notes.count(); ++i)
            if (notes.storedEvent(i).on)
                lastOn = std::max(lastOn, notes.storedEvent(i).tick);
        // The last note-on must fall within one beat plus the spread before the bar line, and
        // before it. For one 4/4 bar this means ticks 1436 to 1919.
        EXPECT_GE(lastOn + beat + kTimingSpread, end) << r.item->name;
        EXPECT_LT(lastOn, end) << r.item->name;
    }
}

// Returns an empty vector when the file cannot be opened.
std::vector<char> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generator is deterministic: a second run gives the same bytes.
TEST(Groovegen, GeneratesTheSameLibraryEveryTime)
{
    // The process id in the folder name keeps concurrent runs apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("bf_groovegen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string out = folder.string();
    // The generator takes its output folder as its only argument; posix_spawn needs the list to
    // end in a null pointer.
    char* argv[] = {const_cast<char*>(BF_GROOVEGEN), const_cast<char*>(out.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, BF_GROOVEGEN, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must exit normally with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* name : {"gd.bin", "gr.bin"}) {
        const std::vector<char> again = readFile(folder / name);
        EXPECT_FALSE(again.empty()) << name;
        // Each regenerated file must equal the shipped one byte for byte.
        EXPECT_TRUE(again == readFile(std::filesystem::path(BF_GROOVE_LIBRARY_DIR) / name)) << name;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace bf
