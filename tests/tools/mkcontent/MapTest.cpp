// Reading piece maps and Hydrogen kit descriptions.
#include "ContentView.h"
#include "kitimport/HydrogenKit.h"
#include "kitimport/PieceMap.h"
#include "tools/mkcontent/Help.h"

#include <fstream>
#include <gtest/gtest.h>

namespace bf::kitimport {
using mkcontent::helpText;
namespace {

// In the built-in map, piece 5 is the open hi-hat, which splits on controller 4 among targets 6, 5
// and 4, and piece 14 is the choked crash, which gets a cut time.
TEST(PieceMap, BuiltInMapDefinesSeventeenPieces)
{
    PieceMap map;
    std::string error;
    ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), map, error)) << error;
    ASSERT_EQ(map.pieces.size(), 17u);
    const PieceSpec& open = map.pieces[5];
    EXPECT_EQ(open.splitCC, 4);
    EXPECT_EQ(open.targets, (std::vector<int>{6, 5, 4}));
    EXPECT_GT(map.pieces[14].cutSeconds, 0.0);  // the choked crash is derived
    // --help documents every piece with its main note.
    const std::string help = helpText();
    for (const PieceSpec& piece : map.pieces) {
        EXPECT_NE(help.find(piece.name), std::string::npos) << piece.name;
        // The spaces make the note match only as a separate word, so 4 does not match inside 42.
        EXPECT_NE(help.find(" " + std::to_string(piece.notes.front()) + " "), std::string::npos);
    }
}

// The text combines a full-line comment, a trailing comment, a CRLF line end, a blank line, a
// quoted name with a comma and a space, and list options written with commas and with "+".
TEST(PieceMap, ReadsOptionsAndComments)
{
    PieceMap map;
    std::string error;
    ASSERT_TRUE(
        parsePieceMap("# a comment\n"
                      "kit trim=-50 level=-3   # trailing comment\r\n"
                      "\n"
                      "piece \"Hat, closed\" mixer=2 notes=42,44 src=\"Hi Hat (x)\" "
                      "mutes=2+1 fade=70 blend=1 cratio=8 pitch=-2.5 cut=1.5 fadeout=0.5\n"
                      "piece Open mixer=2 notes=46 src=#3 split=4 thresholds=30,90 "
                      "targets=2,1,2 trim=-40\n",
                      map, error))
        << error;
    // The kit-level trim= and level= go to the map itself, not to any piece.
    EXPECT_EQ(map.trimDb, -50);
    EXPECT_EQ(map.levelDb, -3);
    // No peak= option was given, so hasPeak stays false.
    EXPECT_FALSE(map.hasPeak);
    ASSERT_EQ(map.pieces.size(), 2u);
    const PieceSpec& a = map.pieces[0];
    EXPECT_EQ(a.name, "Hat, closed");
    EXPECT_EQ(a.source, "Hi Hat (x)");
    EXPECT_EQ(a.notes, (std::vector<int>{42, 44}));
    // "mutes=2+1" is read as the list {2, 1}, with its order kept.
    EXPECT_EQ(a.mutes, (std::vector<int>{2, 1}));
    EXPECT_EQ(a.fadeMs, 70);
    EXPECT_TRUE(a.blend);
    EXPECT_EQ(a.compressor.ratio, 8);
    EXPECT_EQ(a.semitones, -2.5);
    EXPECT_EQ(a.cutSeconds, 1.5);
    // poly was not set on the line and stays false.
    EXPECT_FALSE(a.poly);
    const PieceSpec& b = map.pieces[1];
    EXPECT_EQ(b.name, "Open");
    // "#3" is kept as text here; matching an instrument by its id happens later in findInstrument,
    // as the KitFiles test shows with "#5".
    EXPECT_EQ(b.source, "#3");
    EXPECT_EQ(b.thresholds, (std::vector<int>{30, 90}));
    // Setting trim= on a piece sets hasTrim along with trimDb, which lets a piece value stand
    // apart from the kit's trim.
    EXPECT_TRUE(b.hasTrim);
    EXPECT_EQ(b.trimDb, -40);
}

// Two kit statements add up: the first sets the name and peak, the second sets the source and
// licence.
TEST(PieceMap, KitStatementNamesTheKitAndPiecesMayChooseRecordings)
{
    PieceMap map;
    std::string error;
    ASSERT_TRUE(
        parsePieceMap("kit name=\"Studio & Co\" peak=-9\n"
                      "kit source=\"Recorded by us\" licence=\"CC-BY-3.0\"\n"
                      "piece Crash mixer=11 notes=49 src=Crash files=\"c 1.flac,c2.flac\"\n",
                      map, error))
        << error;
    EXPECT_EQ(map.info.name, "Studio & Co");
    EXPECT_EQ(map.info.source, "Recorded by us");
    EXPECT_EQ(map.info.licence, "CC-BY-3.0");
    EXPECT_EQ(map.peakDb, -9);
    ASSERT_EQ(map.pieces.size(), 1u);
    // A quoted files= value is split at the commas, and the space inside "c 1.flac" is kept.
    EXPECT_EQ(map.pieces[0].files, (std::vector<std::string>{"c 1.flac", "c2.flac"}));
    // The built-in map names no kit: its content file stays as it was.
    ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), map, error)) << error;
    EXPECT_TRUE(map.info.name.empty());
}

TEST(PieceMap, RejectsMistakesWithTheirLine)
{
    const std::string kick = "piece Kick mixer=1 notes=36 src=Kick\n";
    struct Case
    {
        std::string text;
        std::string message;
    } cases[] = {
        {"pieces Kick\n", "map line 1: unknown statement"},
        {"piece \"Kick mixer=1\n", "map line 1: missing closing"},
        {kick + "piece Snare mixer=2 notes=38 src=Snare wobble=1\n", "line 2: unknown option"},
        {kick + "piece Snare mixer=14x notes=38 src=Snare\n", "line 2: bad value"},
        {kick + "piece Snare notes=38 src=Snare\n", "needs mixer"},
        {kick + "piece Snare mixer=2 src=Snare\n", "needs notes"},
        {kick + "piece Snare mixer=2 notes=38\n", "needs src"},
        {kick + "piece Snare mixer=2 notes=128 src=Snare\n", "bad value \"128\" for notes"},
        {kick + "piece Snare mixer=2 notes=38,36 src=Snare\n", "line 2: note 36 is used twice"},
        {kick + "piece Snare mixer=2 notes=38 src=Snare mutes=3\n", "piece 3"},
        {kick + "piece Hat mixer=2 notes=46 src=H split=4 thresholds=40,90 targets=1,2\n",
         "one target more"},
        {kick + "piece Hat mixer=2 notes=46 src=H split=4 thresholds=90,40 targets=1,2,1\n",
         "must rise"},
        {kick + "piece Hat mixer=2 notes=46 src=H split=4 thresholds=40 targets=1,3\n", "target 3"},
        {"kit trim=5\n" + kick, "kit setting"},
        {"kit name=\"\"\n" + kick, "kit name must have 1 to"},
        {"kit name=\"" + std::string(201, 'x') + "\"\n" + kick, "kit name must have 1 to"},
        {"kit name=K source=\"a\tb\"\n" + kick, "control character"},
        {"kit licence=GPL-2\n" + kick, "needs a name"},
        {kick + "piece S mixer=2 notes=38 src=S files=a.wav,,b.wav\n", "bad value"},
        {kick + "piece S mixer=2 notes=38 src=S files=\"\"\n", "bad value"},
        {"kit peak=2\n" + kick, "kit setting"},
        {"# nothing\n", "1 to 128 pieces"},
    };
    for (const Case& c : cases) {
        PieceMap map;
        std::string error;
        EXPECT_FALSE(parsePieceMap(c.text, map, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

// Writes drumkit.xml into a temporary folder that loadHydrogenKit then reads as a kit folder.
class KitFiles : public ::testing::Test
{
protected:
    void write(const std::string& xml) { std::ofstream(dir_ / "drumkit.xml") << xml; }
    test::TempDir dir_;
};

// The XML has seven instruments and uses escaped names, per-instrument and per-layer gain, an
// absolute layer path, layers nested in <instrumentComponent>, one instrument with no recording,
// and the oldest one-file layout.
TEST_F(KitFiles, ReadsEveryLayerLayoutAndFindsInstrumentsByName)
{
    write(R"(<?xml version="1.0"?>
<drumkit_info xmlns="http://www.hydrogen-music.org/drumkit">
  <name>K &amp; co</name>
  <instrumentList>
    <instrument><id>0</id><name>Kick (22&quot;)</name><gain>1.5</gain><volume>0.5</volume>
      <layer><filename>k.wav</filename><min>0</min><max>0.5</max><gain>2</gain></layer>
      <layer><filename>/abs/k2.flac</filename><min>0.5</min><max>1</max><pitch>-1</pitch></layer>
    </instrument>
    <instrument><id>4</id><name>Snare</name>
      <instrumentComponent><layer><filename>s.wav</filename></layer></instrumentComponent>
    </instrument>
    <instrument><id>5</id><name>Snare (rim)</name>
      <layer><filename>r.wav</filename></layer></instrument>
    <instrument><id>6</id><name>Tom (a)</name><layer><filename>t1.wav</filename></layer></instrument>
    <instrument><id>7</id><name>Tom (b)</name><layer><filename>t2.wav</filename></layer></instrument>
    <instrument><id>8</id><name>Empty</name></instrument>
    <instrument><id>10</id><name>Oldest</name><filename>old.flac</filename></instrument>
  </instrumentList>
</drumkit_info>
)");
    HydrogenKit kit;
    std::string error;
    ASSERT_TRUE(loadHydrogenKit(dir_.path().string(), kit, error)) << error;
    EXPECT_EQ(kit.name, "K & co");
    // "Empty" has no recording, so seven instruments become six, and everything after it moves
    // down one index.
    ASSERT_EQ(kit.instruments.size(), 6u);  // the one without recordings is left out
    const KitInstrument& kick = kit.instruments[0];
    EXPECT_EQ(kick.name, "Kick (22\")");
    EXPECT_EQ(kick.gain, 1.5);
    EXPECT_EQ(kick.volume, 0.5);
    ASSERT_EQ(kick.layers.size(), 2u);
    EXPECT_EQ(kick.layers[0].file, (dir_.path() / "k.wav").string());
    EXPECT_EQ(kick.layers[0].gain, 2);
    // The absolute "/abs/k2.flac" is read as k2.flac inside the kit folder.
    EXPECT_EQ(kick.layers[1].file, (dir_.path() / "k2.flac").string());  // kept inside the kit
    EXPECT_EQ(kick.layers[1].min, 0.5);
    EXPECT_EQ(kick.layers[1].pitch, -1);
    ASSERT_EQ(kit.instruments[1].layers.size(), 1u);  // inside <instrumentComponent>
    // The oldest layout: one <filename> and no layers answers every velocity.
    const KitInstrument& oldest = kit.instruments[5];
    ASSERT_EQ(oldest.layers.size(), 1u);
    EXPECT_EQ(oldest.layers[0].file, (dir_.path() / "old.flac").string());
    EXPECT_EQ(oldest.layers[0].min, 0.0);
    EXPECT_EQ(oldest.layers[0].max, 1.0);

    // A map's files= keeps the named recordings, in its order, with their velocity ranges.
    KitInstrument chosen;
    // chooseLayers keeps the layers in the order of the given names, not the kit's order, and
    // copies each layer's range and gain.
    ASSERT_TRUE(chooseLayers(kick, {"k2.flac", "k.wav"}, chosen, error)) << error;
    ASSERT_EQ(chosen.layers.size(), 2u);
    EXPECT_EQ(chosen.layers[0].file, (dir_.path() / "k2.flac").string());
    EXPECT_EQ(chosen.layers[0].min, 0.5);
    EXPECT_EQ(chosen.layers[1].gain, 2);
    // A single unknown name makes the whole choice fail, and the error names that file.
    EXPECT_FALSE(chooseLayers(kick, {"k.wav", "k3.wav"}, chosen, error));
    EXPECT_NE(error.find("no layer with the file k3.wav"), std::string::npos) << error;

    // A source matches a whole name or a short name regardless of case, and a whole name wins over
    // a short one. "#N" matches the instrument id N, and a short name shared by two instruments
    // finds nothing.
    struct Case
    {
        const char* source;
        const char* found;  // nullptr: none
    } cases[] = {
        {"kick", "Kick (22\")"},         // short name, any case
        {"KICK (22\")", "Kick (22\")"},  // whole name
        {"Snare", "Snare"},              // whole name wins over the short name of "Snare (rim)"
        {"#5", "Snare (rim)"},
        {"Tom", nullptr},  // two short names match
        {"#9", nullptr},
        {"#10", "Oldest"},
        {"Ride", nullptr},
        {"Empty", nullptr},
    };
    for (const Case& c : cases) {
        const KitInstrument* found = findInstrument(kit, c.source);
        if (c.found == nullptr) {
            // "Empty" is not found even though the XML lists it, because instruments without
            // recordings were already dropped.
            EXPECT_EQ(found, nullptr) << c.source;
        } else {
            ASSERT_NE(found, nullptr) << c.source;
            EXPECT_EQ(found->name, c.found);
        }
    }
}

// Each case is a kit folder that loadHydrogenKit must refuse, with a message that says why.
TEST_F(KitFiles, ExplainsWhatIsWrongWithAKitFolder)
{
    struct Case
    {
        const char* xml;  // nullptr: no drumkit.xml
        const char* message;
    } cases[] = {
        {nullptr, "no drumkit.xml"},
        {"<drumkit_info><instrumentList></drumkit_info>", "unexpected closing tag"},
        {"<song/>", "not a Hydrogen drum kit"},
        {"<drumkit_info><instrumentList/></drumkit_info>", "no instrument with a sample"},
    };
    for (const Case& c : cases) {
        // The file is removed first so that the case without drumkit.xml does not read the
        // previous case's file.
        std::filesystem::remove(dir_.path() / "drumkit.xml");
        if (c.xml != nullptr) {
            write(c.xml);
        }
        HydrogenKit kit;
        std::string error;
        EXPECT_FALSE(loadHydrogenKit(dir_.path().string(), kit, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    HydrogenKit kit;
    std::string error;
    // A folder that does not exist gives its own message, separate from a folder without
    // drumkit.xml.
    EXPECT_FALSE(loadHydrogenKit((dir_.path() / "missing").string(), kit, error));
    EXPECT_NE(error.find("kit folder not found"), std::string::npos) << error;
}

}  // namespace
}  // namespace bf::kitimport
