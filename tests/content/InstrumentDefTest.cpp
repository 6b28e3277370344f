// Instrument definitions: tables, layers, mutes, aliases, splits, alternates and the note
// mapping.
#include "content/AttributeValues.h"
#include "content/KitContent.h"
#include "tests/content/ContentFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

#if defined(BF_HAVE_ALLOCATION_HOOK)
#include "tests/support/AllocationHook.h"
#endif

namespace bf {
namespace {

using test::instDef;
using test::readInto;

// One mono frame per sound; sound k lies at offset 2k.
std::string frame(int group, int k)
{
    // The kit below uses fourteen frames, 28 bytes, which is why the fixture passes 28 zero bytes.
    return test::sound(group, "s" + std::to_string(k) + ".wav", 1, 1, 44100, 2 * k);
}

// Nine pieces; the sixth (Id 6, note 46) is a hi-hat that splits by controller 4 into the
// pieces 7, 8 and 9.
const std::string kKit = instDef(
    "<Instrument Id=\"1\" Name=\"Kick\" Midi=\"36\" Mixer=\"1\" Fade=\"100\" V1=\"40\" V2=\"90\">" +
    frame(1, 0) + frame(2, 1) + frame(3, 2) + "</Instrument>" +
    "<Instrument Id=\"2\" Name=\"Snare\" Midi=\"38\" Midi1=\"39\" Mixer=\"2\" Poly=\"1\" "
    "Mutes=\"12+13+14\">" +
    frame(1, 3) + frame(1, 4) + frame(1, 5) + frame(1, 6) + frame(1, 7) + "</Instrument>" +
    "<Instrument Midi=\"38\" Alias=\"40\"/>" +
    "<Instrument Id=\"3\" Name=\"Tom\" Midi=\"41\" Mixer=\"3\">" + frame(1, 8) + frame(1, 9) +
    "</Instrument>" + "<Instrument Id=\"4\" Name=\"Crash\" Midi=\"49\" Mixer=\"4\"/>" +
    "<Instrument Id=\"5\" Name=\"Ride\" Midi=\"51\" Mixer=\"4\"/>" +
    "<Instrument Id=\"6\" Name=\"HiHat\" Midi=\"46\" Mixer=\"5\" SplitCC=\"4\" CCS1=\"40\" "
    "CCS2=\"90\" CCD1=\"7\" CCD2=\"8\" CCD3=\"9\">" +
    frame(1, 10) + "</Instrument>" +
    "<Instrument Id=\"7\" Name=\"Closed\" Midi=\"80\" Mixer=\"5\">" + frame(1, 11) +
    "</Instrument>" + "<Instrument Id=\"8\" Name=\"Half\" Midi=\"81\" Mixer=\"5\">" + frame(1, 12) +
    "</Instrument>" + "<Instrument Id=\"9\" Name=\"Open\" Midi=\"82\" Mixer=\"5\">" + frame(1, 13) +
    "</Instrument>");

class Kit : public testing::Test
{
protected:
    void SetUp() override
    {
        // The document has ten Instrument elements, but the alias line has no Id and the count is
        // 9.
        ASSERT_EQ(readInto(kit_, kKit, std::string(28, '\0')), 9);
        // A fixed seed makes the alternate picks repeat from run to run.
        kit_.seedRandom(12345);
    }
    // Offset / 2 of the sound that plays, -1 when none.
    int32_t soundOf(int32_t note, int32_t velocity)
    {
        const SoundPick pick = kit_.findSound(note, velocity);
        // Maps the byte offset back to k, since frame k lies at offset 2k.
        return pick.sound != nullptr ? static_cast<int32_t>(pick.sound->Offset / 2) : -1;
    }

    KitContent kit_;
};

TEST_F(Kit, VelocityLayersFromUpperBounds)
{
    // With V1 = 40 and V2 = 90, groups 1, 2 and 3 cover velocities 1..40, 41..90 and 91..127.
    // Velocities 0 and 128 fall outside every layer.
    const std::pair<int32_t, int32_t> cases[] = {{1, 0},  {40, 0},  {41, 1}, {90, 1},
                                                 {91, 2}, {127, 2}, {0, -1}, {128, -1}};
    for (const auto& [velocity, sound] : cases)
        EXPECT_EQ(soundOf(36, velocity), sound) << velocity;
    // `instrumentById` takes the Id minus one, so the kick (Id 1) is 0.
    const auto& layers = kit_.instrumentById(0)->layers;
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[1].low, 41);
    EXPECT_EQ(layers[1].high, 90);
    // Velocity 0 still names the piece.
    EXPECT_EQ(kit_.findSound(36, 0).instrument, 0);
}

TEST_F(Kit, PolyMutesAndAliases)
{
    // Note 38 is the snare's Midi, 39 its Midi1 and 40 the alias of 38. All three must give the
    // same piece, poly flag and mutes.
    for (const int32_t note : {38, 39, 40}) {
        const SoundPick pick = kit_.findSound(note, 100);
        EXPECT_EQ(pick.instrument, 1) << note;
        EXPECT_TRUE(pick.poly);
        ASSERT_EQ(pick.muteCount, 3);
        EXPECT_EQ(std::vector<int32_t>(pick.mutes, pick.mutes + 3),
                  (std::vector<int32_t>{12, 13, 14}));
        EXPECT_GE(soundOf(note, 100), 3);
    }
    EXPECT_FALSE(kit_.findSound(36, 100).poly);
    EXPECT_EQ(kit_.findSound(36, 100).muteCount, 0);
    // No piece on 37, and 131 and -1 lie outside the note range.
    EXPECT_EQ(kit_.findSound(37, 100).instrument, -1);
    EXPECT_EQ(kit_.findSound(131, 100).instrument, -1);
    EXPECT_EQ(kit_.findSound(-1, 100).instrument, -1);
}

TEST_F(Kit, AlternatesNeverRepeatFromThreeOn)
{
    std::set<int32_t> used;
    int32_t previous = -1;
    // The snare has five alternates in group 1 (frames 3 to 7). Over 2000 picks none equals the
    // one before, and all five appear.
    for (int i = 0; i < 2000; ++i) {
        const int32_t s = soundOf(38, 100);
        EXPECT_NE(s, previous) << "pick " << i;
        used.insert(s);
        previous = s;
    }
    EXPECT_EQ(used, (std::set<int32_t>{3, 4, 5, 6, 7}));

    // Two alternatives are picked independently: repeats happen, both are used.
    int repeats = 0;
    std::set<int32_t> usedTwo;
    previous = -1;
    // The tom has only two alternates (frames 8 and 9), so back-to-back repeats are expected.
    for (int i = 0; i < 200; ++i) {
        const int32_t s = soundOf(41, 100);
        repeats += s == previous ? 1 : 0;
        usedTwo.insert(s);
        previous = s;
    }
    EXPECT_GT(repeats, 0);
    EXPECT_EQ(usedTwo, (std::set<int32_t>{8, 9}));
}

TEST_F(Kit, SplitFollowsTheController)
{
    // Split disabled: the note plays its own layers, whatever the controller says.
    kit_.controllerChange(4, 30);
    EXPECT_EQ(kit_.findSound(46, 100).instrument, 5);
    EXPECT_EQ(soundOf(46, 100), 10);

    // Setting kind 0 to 1.0 turns the split on; the 0.5 further down turns it off again.
    kit_.hiHatSetting(0, 1.0f);
    EXPECT_TRUE(kit_.splitEnabled());
    // Values below 40 give the first target (Id 7, index 6), values 40 to 89 the second, and 90 or
    // more the third (Id 9, index 8).
    const std::pair<int32_t, int32_t> cases[] = {{30, 6}, {60, 7}, {127, 8},
                                                 {0, 6},  {89, 7}, {90, 8}};
    for (const auto& [value, instrument] : cases) {
        kit_.controllerChange(4, value);
        EXPECT_EQ(kit_.findSound(46, 100).instrument, instrument) << value;
        // Target index i is Id i + 1, whose single frame is i + 5; for index 6 that is frame 11.
        EXPECT_EQ(soundOf(46, 100), instrument + 5) << value;
    }
    // The last value on controller 4 was 90, so the third target remains.
    kit_.controllerChange(5, 30);  // not the split controller
    EXPECT_EQ(kit_.findSound(46, 100).instrument, 8);

    kit_.hiHatSetting(0, 0.5f);
    EXPECT_EQ(kit_.findSound(46, 100).instrument, 5);
}

TEST_F(Kit, HiHatSettingsActOnTheSixthPiece)
{
    kit_.hiHatSetting(0, 1.0f);
    // Range 0..63.5: thresholds 40 and 90 become 20 and 45.
    kit_.hiHatSetting(3, 63.5f);
    kit_.hiHatSetting(2, 0.0f);
    // Both new thresholds match 0..127 scaled onto 0..63.5: 40 × 63.5 / 127 = 20 and 90 × 63.5 /
    // 127 = 45.
    const InstrumentDef* hiHat = kit_.definition(5);
    EXPECT_EQ(hiHat->thresholds[0], 20);
    EXPECT_EQ(hiHat->thresholds[1], 45);
    kit_.controllerChange(4, 30);
    // 30 lies between 20 and 45, so the middle target (index 7) plays.
    EXPECT_EQ(kit_.findSound(46, 100).instrument, 7);

    // Another controller number: the old one no longer switches the piece.
    kit_.hiHatSetting(1, 11.7f);
    EXPECT_EQ(hiHat->SplitCC, 11);
    // Controller 4 no longer counts, so the target stays index 7.
    kit_.controllerChange(4, 10);
    EXPECT_EQ(kit_.findSound(46, 100).instrument, 7);
    // 10 is below the new first threshold of 20, so the first target (index 6) plays.
    kit_.controllerChange(11, 10);
    EXPECT_EQ(kit_.findSound(46, 100).instrument, 6);

    kit_.hiHatSetting(1, 500.0f);  // clamped to 127
    EXPECT_EQ(hiHat->SplitCC, 127);
    kit_.hiHatSetting(7, 1.0f);  // unknown kind: nothing
}

// The hi-hat settings act on the sixth piece only. With two pieces they leave piece 0's document
// values (controller 4, threshold 64, targets Id 1 and Id 2) in place.
TEST(KitSplit, FewerThanSixPiecesChangeOnlyKitValues)
{
    KitContent kit;
    ASSERT_EQ(readInto(kit, instDef("<Instrument Id=\"1\" Name=\"A\" Midi=\"36\" SplitCC=\"4\" "
                                    "CCS1=\"64\" CCD1=\"1\" CCD2=\"2\"/>"
                                    "<Instrument Id=\"2\" Name=\"B\" Midi=\"37\"/>")),
              2);
    kit.hiHatSetting(1, 9.0f);
    kit.hiHatSetting(2, 10.0f);
    kit.hiHatSetting(3, 20.0f);
    kit.hiHatSetting(0, 1.0f);
    EXPECT_EQ(kit.definition(0)->SplitCC, 4);
    EXPECT_EQ(kit.definition(0)->thresholds[0], 64);
    kit.controllerChange(4, 100);
    // 100 is at least 64, so the second target, Id 2 (index 1), plays.
    EXPECT_EQ(kit.findSound(36, 100).instrument, 1);
}

// One threshold needs two targets. With only one CCD, the split controller is dropped to -1 and
// the note plays its own piece.
TEST(KitSplit, MismatchedListsDoNotSplit)
{
    KitContent kit;
    ASSERT_EQ(readInto(kit, instDef("<Instrument Id=\"1\" Name=\"A\" Midi=\"36\" SplitCC=\"4\" "
                                    "CCS1=\"64\" CCD1=\"2\"/>"
                                    "<Instrument Id=\"2\" Name=\"B\" Midi=\"37\"/>")),
              2);
    EXPECT_EQ(kit.definition(0)->SplitCC, -1);
    kit.hiHatSetting(0, 1.0f);
    kit.controllerChange(4, 0);
    EXPECT_EQ(kit.findSound(36, 100).instrument, 0);
}

TEST_F(Kit, TableLookups)
{
    // Nine pieces; the alias element is not counted.
    EXPECT_EQ(kit_.instrumentCount(), 9);
    EXPECT_EQ(kit_.mixerChannel(0), 1);
    EXPECT_EQ(kit_.mixerChannel(5), 5);
    EXPECT_EQ(kit_.mixerChannel(9), -1);
    EXPECT_EQ(kit_.mixerChannel(-1), -1);
    // Fade="100" reads back as 0.1. Pieces without Fade, and indices past the table, give -1.
    EXPECT_FLOAT_EQ(kit_.fadeTime(0), 0.1f);
    EXPECT_EQ(kit_.fadeTime(1), -1.0f);
    EXPECT_EQ(kit_.fadeTime(20), -1.0f);
    EXPECT_EQ(kit_.instrumentOfNote(36), 0);
    EXPECT_EQ(kit_.instrumentOfNote(39), 1);   // Midi1
    EXPECT_EQ(kit_.instrumentOfNote(40), -1);  // an alias is not in the note table
    EXPECT_EQ(kit_.instrumentOfNote(128), -1);
    // The argument is the Mixer value minus one. Channel 3 (Mixer 4) gives the crash's 49 before
    // the ride's 51, and channel 4 gives the hi-hat's 46 before the split targets on 80 to 82.
    EXPECT_EQ(kit_.firstNoteOfMixerChannel(0), 36);
    EXPECT_EQ(kit_.firstNoteOfMixerChannel(3), 49);
    EXPECT_EQ(kit_.firstNoteOfMixerChannel(4), 46);
    EXPECT_EQ(kit_.firstNoteOfMixerChannel(12), -1);
    EXPECT_EQ(kit_.firstNoteOfMixerChannel(128), -1);
    const char* name = nullptr;
    int32_t note = -1;
    ASSERT_TRUE(kit_.pieceName(2, name, note));
    EXPECT_STREQ(name, "Tom");
    EXPECT_EQ(note, 41);
    // The indices are 0 to 8.
    EXPECT_FALSE(kit_.pieceName(9, name, note));
    EXPECT_FALSE(kit_.pieceName(-1, name, note));
}

// One Mutes attribute text and the target Ids the snare-style lookup must report for it.
struct MutesCase
{
    const char* text;
    std::vector<int32_t> targets;
};

TEST(KitMutes, ParsedFromPlusJoinedIds)
{
    // Digits accumulate, spaces are passed over ("7 8" gives 78), and empty runs between plus
    // signs are skipped, except a trailing plus, which adds a 0. At most ten targets are kept. A
    // run of fourteen nines gives 9999999.
    const MutesCase cases[] = {
        {"7+8", {7, 8}},
        {"+7", {7}},
        {"abc", {}},
        {"", {}},
        {"12+13+14", {12, 13, 14}},
        {"7+", {7, 0}},
        {"7 8", {78}},
        {"7++8", {7, 8}},
        {"1+2+3+4+5+6+7+8+9+10+11+12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"99999999999999", {9999999}},
    };
    // A fresh kit for each text, so targets from an earlier case cannot carry over.
    for (const MutesCase& c : cases) {
        KitContent kit;
        ASSERT_EQ(readInto(kit, instDef(std::string("<Instrument Id=\"1\" Name=\"A\" Midi=\"36\" "
                                                    "Mutes=\"") +
                                        c.text + "\"/>")),
                  1);
        const SoundPick pick = kit.findSound(36, 100);
        EXPECT_EQ(std::vector<int32_t>(pick.mutes, pick.mutes + pick.muteCount), c.targets)
            << c.text;
    }
}

TEST(KitRead, SkipsWhatItCannotUse)
{
    KitContent kit;
    const std::string doc = instDef(
        // Id beyond the pieces counted so far: skipped, but counted.
        "<Instrument Id=\"3\" Name=\"Early\" Midi=\"30\"/>"
        "<Instrument Id=\"2\" Name=\"Two\" Midi=\"31\">" +
        frame(0, 0) + frame(2, 0) +
        "<Sound Group=\"1\" Path=\"x\" Chan=\"1\" nSmp=\"1\" Offset=\"10\" Offset1=\"-1\"/>" +
        frame(1, 1) +
        "</Instrument>"
        "<Instrument Id=\"0\" Name=\"Zero\" Midi=\"32\"/>"
        "<Instrument Id=\"4\" Midi=\"33\"/>"  // no name
        "<Instrument Id=\"4\" Name=\"NoNote\"/>"
        "<Instrument Midi=\"200\" Alias=\"40\"/>"
        "<Instrument Midi=\"31\" Alias=\"131\"/>"
        "<Instrument Id=\"6\" Name=\"Six\" Midi=\"130\" Midi1=\"130\" Mixer=\"200\"/>");
    // Six are counted but only two definitions are kept. The lookups below find Two at index 1 and
    // Six at index 5, each at its Id minus one.
    EXPECT_EQ(readInto(kit, doc, std::string(4, '\0')), 6);
    EXPECT_EQ(kit.definitionCount(), 2);
    EXPECT_EQ(kit.instrumentOfNote(30), -1);
    EXPECT_EQ(kit.instrumentOfNote(31), 1);
    // Group 0, a group beyond the layers and a sound outside the table are ignored.
    const auto& layer = kit.instrumentById(1)->layers.at(0);
    ASSERT_EQ(layer.sounds.size(), 1u);
    // The kept sound is `frame(1, 1)` at offset 2.
    EXPECT_EQ(layer.sounds[0]->Offset, 2u);
    // The alias on note 200 is rejected, so note 40 is not taken as an alias here.
    EXPECT_EQ(kit.aliasOf(40), -1);
    // Note 130 only through Midi1; mixer 200 is not a channel.
    EXPECT_EQ(kit.findSound(130, 100).instrument, 5);
    EXPECT_EQ(kit.mixerChannel(5), -1);
}

// Regression: numbers at the ends of the int32 range once overflowed in layer bounds, Ids
// and mapping values.
TEST(KitRead, ExtremeNumbersDoNotOverflow)
{
    KitContent kit;
    ASSERT_EQ(readInto(kit, instDef("<Instrument Id=\"-2147483648\" Name=\"A\" Midi=\"1\"/>"
                                    "<Instrument Id=\"2\" Name=\"B\" Midi=\"2147483647\" "
                                    "V1=\"2147483647\"/>")),
              2);
    // A with Id INT32_MIN is dropped, so the first definition is B.
    const InstrumentDef* b = kit.definition(0);
    ASSERT_NE(b, nullptr);
    // With V1 = INT32_MAX the second layer starts at INT32_MAX, without V1 + 1 wrapping.
    EXPECT_EQ(b->layers.at(1).low, INT32_MAX);
    std::vector<float> values(4, 0.0f);
    // A note is exported as (note + 1) / 128. For Midi INT32_MAX that is 2^31 / 128, computed
    // without the int32 sum overflowing.
    kit.exportNoteMapping(values, 0, 4, 0);
    EXPECT_FLOAT_EQ(values[0], 2147483648.0f / 128.0f);
    // A layout of zero columns writes nothing, whatever the row count.
    kit.exportNoteMapping(values, 0, 0, INT32_MAX);  // an empty layout
}

// Regression: the hi-hat settings can give a controller to a sixth piece whose target list
// was rejected; its controller changes must not read before the list.
TEST(KitSplit, ControllerForPieceWithoutTargets)
{
    // Pieces Id 1 to 6 on notes 41 to 46. Only the sixth has a threshold, and it has no CCD
    // targets.
    std::string body;
    for (int id = 1; id <= 6; ++id)
        body += "<Instrument Id=\"" + std::to_string(id) + "\" Name=\"P\" Midi=\"" +
                std::to_string(40 + id) + "\"" + (id == 6 ? " CCS1=\"10\"" : "") + "/>";
    KitContent kit;
    ASSERT_EQ(readInto(kit, instDef(body)), 6);
    kit.hiHatSetting(0, 1.0f);
    kit.hiHatSetting(1, 4.0f);
    kit.controllerChange(4, 50);
    // The current target stays 6, the piece's own Id, so note 46 plays the sixth piece (index 5).
    EXPECT_EQ(kit.definition(5)->currentTarget, 6);
    EXPECT_EQ(kit.findSound(46, 100).instrument, 5);
}

TEST_F(Kit, NoteMappingRoundTrip)
{
    // 17 columns by 3 rows. Column i is piece index i, row 0 holds its note, row 1 its alias note
    // and row 2 stays empty; each note is written as (note + 1) / 128 and 0 means none.
    std::vector<float> values(17 * 3, -1.0f);
    kit_.exportNoteMapping(values, 0, 17, 2);
    EXPECT_FLOAT_EQ(values[0], 37 / 128.0f);
    EXPECT_FLOAT_EQ(values[1], 39 / 128.0f);
    EXPECT_FLOAT_EQ(values[1 + 17], 41 / 128.0f);  // the snare's alias note 40
    // The snare has nothing in the third row.
    EXPECT_EQ(values[1 + 34], 0.0f);
    EXPECT_EQ(values[9], 0.0f);   // beyond the pieces
    EXPECT_EQ(values[17], 0.0f);  // no alias for the kick

    // Midi1 does not survive an export and import, so note 39 is expected to map to nothing
    // afterwards.
    std::vector<int32_t> before;
    for (int32_t n = 0; n < 128; ++n)
        before.push_back(n == 39 ? -1 : kit_.instrumentOfNote(n));  // Midi1 is not mapped
    // Importing the exported layout rebuilds the aliases, leaving only 40 → 38.
    kit_.importNoteMapping(values, 0, 17, 2);
    for (int32_t n = 0; n < 128; ++n) {
        EXPECT_EQ(kit_.instrumentOfNote(n), before[static_cast<size_t>(n)]) << n;
        EXPECT_EQ(kit_.aliasOf(n), n == 40 ? 38 : -1) << n;
    }
    EXPECT_EQ(kit_.findSound(40, 100).instrument, 1);
}

TEST_F(Kit, ImportMovesPiecesAndClearsAliases)
{
    // Zero in every slot means unassigned, so the tom, the crash and all pieces left untouched
    // lose their notes.
    std::vector<float> values(17 * 3, 0.0f);
    values[0] = 61 / 128.0f;       // kick to note 60
    values[17] = 62 / 128.0f;      // and note 61 as its extra note
    values[1] = 0.0f;              // snare unassigned ...
    values[1 + 17] = 41 / 128.0f;  // ... so its extra note 40 plays nothing
    // NaN for the tom counts as unassigned, so note 41 plays nothing below.
    values[2] = std::numeric_limits<float>::quiet_NaN();
    kit_.importNoteMapping(values, 0, 17, 2);
    EXPECT_EQ(kit_.findSound(60, 100).instrument, 0);
    EXPECT_EQ(kit_.findSound(61, 100).instrument, 0);
    EXPECT_EQ(kit_.findSound(36, 100).instrument, -1);
    // Note 40 was the snare's alias, and the snare is unassigned now.
    EXPECT_EQ(kit_.findSound(40, 100).instrument, -1);
    EXPECT_EQ(kit_.findSound(41, 100).instrument, -1);
    EXPECT_EQ(kit_.definition(0)->Midi, 60);
    // `Midi` follows the import for assigned pieces only.
    EXPECT_EQ(kit_.definition(1)->Midi, 38);  // keeps its note, which plays nothing
    // The defined note reported to the host is the document's.
    const char* name = nullptr;
    int32_t note = -1;
    ASSERT_TRUE(kit_.pieceName(0, name, note));
    EXPECT_EQ(note, 36);

    // A layout that does not fit changes nothing.
    kit_.importNoteMapping(std::span<const float>(values.data(), 10), 0, 17, 2);
    EXPECT_EQ(kit_.findSound(60, 100).instrument, 0);
}

#if defined(BF_HAVE_ALLOCATION_HOOK)
TEST_F(Kit, PlayTimeCallsDoNotAllocate)
{
    std::vector<float> values(17 * 3, 0.0f);
    // `values` is allocated before the scope opens, so only allocations inside the calls below are
    // counted.
    test::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        kit_.findSound(38, 100);
        kit_.findSound(46, i);
        kit_.controllerChange(4, i);
    }
    kit_.hiHatSetting(0, 1.0f);
    kit_.hiHatSetting(1, 4.0f);
    kit_.hiHatSetting(2, 0.0f);
    kit_.hiHatSetting(3, 127.0f);
    kit_.exportNoteMapping(values, 0, 17, 2);
    kit_.importNoteMapping(values, 0, 17, 2);
    kit_.mixerChannel(0);
    kit_.fadeTime(0);
    EXPECT_EQ(scope.count(), 0u);
}
#endif

TEST(AttributeValues, ParseLikeTheCLibraryInTheCLocale)
{
    // Leading spaces are skipped, the parse stops at the first non-digit, and a string with no
    // leading digits gives 0.
    EXPECT_EQ(parseDecimal("  42abc"), 42);
    EXPECT_EQ(parseDecimal("-7"), -7);
    EXPECT_EQ(parseDecimal("+7"), 7);
    EXPECT_EQ(parseDecimal("x1"), 0);
    EXPECT_EQ(parseDecimal("99999999999"), INT32_MAX);
    EXPECT_EQ(parseDecimal("-99999999999"), INT32_MIN);
    EXPECT_EQ(parseDecimal(nullptr), 0);
    EXPECT_EQ(parseUnsignedDecimal("4000000000"), 4000000000u);
    EXPECT_EQ(parseUnsignedDecimal("99999999999"), UINT32_MAX);
    // A minus sign on an unsigned value wraps, so "-1" gives UINT32_MAX and "-0" gives 0.
    EXPECT_EQ(parseUnsignedDecimal("-1"), UINT32_MAX);
    EXPECT_EQ(parseUnsignedDecimal("-0"), 0u);
    EXPECT_FLOAT_EQ(parseReal("0.25", 1.0f), 0.25f);
    // The parse stops at the comma, giving 1 rather than the fallback 9.
    EXPECT_FLOAT_EQ(parseReal(" 1,5", 9.0f), 1.0f);  // a comma is no decimal separator
    EXPECT_FLOAT_EQ(parseReal("2e-1", 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(parseReal("loud", 1.0f), 1.0f);
    // NaN and out-of-range values such as 1e99 give the fallback.
    EXPECT_FLOAT_EQ(parseReal("nan", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(parseReal("1e99", 1.0f), 1.0f);
}

}  // namespace
}  // namespace bf
