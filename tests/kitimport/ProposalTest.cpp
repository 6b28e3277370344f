// The piece map proposed from a kit's instrument names, and the map an import builds.
#include "kitimport/KitProposal.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace bf::kitimport::test {
namespace {

// Builds a kit named "K" with one instrument per name. An instrument whose index has no entry in
// notes gets note -1. Each instrument gets a single placeholder layer "x.wav", and
// numberInstruments runs once the list is complete.
HydrogenKit kitOf(const std::vector<std::string>& names, const std::vector<int>& notes = {})
{
    HydrogenKit kit;
    kit.name = "K";
    for (size_t i = 0; i < names.size(); ++i) {
        KitInstrument instrument;
        instrument.name = names[i];
        instrument.note = i < notes.size() ? notes[i] : -1;
        instrument.layers.push_back({"x.wav"});
        kit.instruments.push_back(instrument);
    }
    numberInstruments(kit);
    return kit;
}

// piece name -> instrument name ("" = none), for the pieces a case checks.
std::map<std::string, std::string> proposed(const HydrogenKit& kit)
{
    // PieceChoice has one entry per import piece, holding an instrument index or a negative value
    // for none. The piece at index p is named by importPieceNames()[p], and a negative entry maps
    // to "".
    const PieceChoice choice = proposePieces(kit);
    std::map<std::string, std::string> out;
    for (size_t p = 0; p < choice.size(); ++p)
        out[importPieceNames()[p]] = choice[p] < 0 ? "" : kit.instruments[choice[p]].name;
    return out;
}

TEST(Proposal, NamesPickTheirPieces)
{
    // In each case, expected lists only the pieces it checks. In the first case, Crash R reuses
    // the only crash and China finds nothing. In the second case, Side-Stick falls back to the
    // snare and the pedal to the closed hat. The note-name case shows that a leading "c3 - " does
    // not hide the words after it. With hand percussion, the instruments fill the first pieces in
    // order.
    const struct
    {
        const char* name;
        std::vector<std::string> instruments;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"articulations and makers' names",
         {"Pearl Kick", "Pearl Snare Rimshot", "Pearl Snare", "Pearl Side Stick",
          "Sabian Hat Closed", "Sabian Hat Semi-Open", "Sabian Hat Open", "Sabian Hat Pedal",
          "Pearl Tom Floor", "Pearl Tom 2", "Pearl Tom 1", "Paiste Ride", "Paiste Bell", "Cowbell",
          "Sabian Crash", "Zildjian Splash", "Zildjian Splash Choke"},
         {{"Kick", "Pearl Kick"},
          {"Snare", "Pearl Snare"},
          {"Side-Stick", "Pearl Side Stick"},
          {"Hi-Hat half open", "Sabian Hat Semi-Open"},
          {"Hi-Hat open", "Sabian Hat Open"},
          {"HH pedal chick", "Sabian Hat Pedal"},
          {"Tom Hi", "Pearl Tom 1"},
          {"Tom Mid", "Pearl Tom 2"},
          {"Tom Low", "Pearl Tom Floor"},
          {"Ride", "Paiste Ride"},
          {"Bell", "Paiste Bell"},
          {"Crash L", "Sabian Crash"},
          {"Crash R", "Sabian Crash"},  // stands in for the missing second crash
          {"China", ""},
          {"Splash", "Zildjian Splash"}}},
        {"abbreviations, details in brackets, crash/ride cymbals",
         {"BassDrum", "Snare1", "Closed HH", "Hi Hat Free", "Side OHH", "tomhi2", "Floor Tom",
          "Crash/Ride (Paiste 18\")", "Crash (Thin 16\")", "ride-crash20inch", "ride-cup",
          "Ride (Custom, 22\")"},
         {{"Kick", "BassDrum"},
          {"Snare", "Snare1"},
          {"Side-Stick", "Snare1"},
          {"Hi-Hat closed", "Closed HH"},
          {"Hi-Hat half open", "Hi Hat Free"},
          {"Hi-Hat open", "Side OHH"},
          {"HH pedal chick", "Closed HH"},
          {"Tom Hi", "tomhi2"},
          {"Tom Low", "Floor Tom"},
          {"Crash L", "Crash (Thin 16\")"},
          {"Crash R", "Crash/Ride (Paiste 18\")"},
          {"Ride", "ride-crash20inch"},
          {"Bell", "ride-cup"}}},
        {"note names before the words",
         {"c3 - bass drum 1", "d4 - high tom", "c4 - middle tom", "b3 - low tom"},
         {{"Kick", "c3 - bass drum 1"},
          {"Tom Hi", "d4 - high tom"},
          {"Tom Mid", "c4 - middle tom"},
          {"Tom Low", "b3 - low tom"}}},
        {"hand percussion: the instruments in order, for review",
         {"Cajon Thump", "Cajon Slap", "Maraca"},
         {{"Kick", "Cajon Thump"}, {"Snare", "Cajon Slap"}, {"Side-Stick", "Maraca"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = proposed(kitOf(c.instruments));
        // at() throws if a piece name is not among importPieceNames, so a misspelt expectation
        // fails the test instead of passing silently.
        for (const auto& [piece, instrument] : c.expected)
            EXPECT_EQ(got.at(piece), instrument) << piece;
    }
}

TEST(Proposal, NotesSpeakWhenNamesDoNot)
{
    // These names match no piece, so the notes decide: 36 picks Kick, 38 picks Snare, 42 picks
    // Hi-Hat closed and 49 picks Crash L.
    const auto got = proposed(kitOf({"one", "two", "three", "four"}, {36, 38, 42, 49}));
    EXPECT_EQ(got.at("Kick"), "one");
    EXPECT_EQ(got.at("Snare"), "two");
    EXPECT_EQ(got.at("Hi-Hat closed"), "three");
    EXPECT_EQ(got.at("Crash L"), "four");
}

TEST(Proposal, ImportMapKeepsEveryPieceInPlace)
{
    HydrogenKit kit = kitOf({"Kick", "Hat Open"});
    kit.author = "Someone";
    kit.license = "CC0";
    // Only two pieces are chosen: piece 0 gets instrument 0 (the kick) and piece 5 gets instrument
    // 1 (the open hat). Every other piece stays -1.
    PieceChoice choice(kImportPieceCount, -1);
    choice[0] = 0;
    choice[5] = 1;
    PieceMap map;
    std::string error;
    ASSERT_TRUE(makeImportMap(kit, choice, "", map, error)) << error;
    // The map always holds kImportPieceCount pieces. An unchosen piece keeps its index with an
    // empty source, and a chosen one names its instrument as "#<index>".
    ASSERT_EQ(map.pieces.size(), static_cast<size_t>(kImportPieceCount));
    EXPECT_EQ(map.pieces[0].source, "#0");
    EXPECT_EQ(map.pieces[1].source, "");  // silent, but the open hi-hat stays the sixth piece
    EXPECT_EQ(map.pieces[5].source, "#1");
    EXPECT_EQ(map.pieces[5].targets, (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(map.info.name, "K");
    // The source line is built from the kit name and the author, and the licence is copied.
    EXPECT_EQ(map.info.source, "Hydrogen drum kit \"K\" by Someone");
    EXPECT_EQ(map.info.licence, "CC0");

    // These calls are refused: a choice with no piece at all, a choice naming index 2 when the kit
    // has only instruments 0 and 1, and a choice whose length is not kImportPieceCount.
    EXPECT_FALSE(makeImportMap(kit, PieceChoice(kImportPieceCount, -1), "", map, error));
    EXPECT_FALSE(makeImportMap(kit, PieceChoice(kImportPieceCount, 2), "", map, error));
    EXPECT_FALSE(makeImportMap(kit, PieceChoice(3, 0), "", map, error));
}

}  // namespace
}  // namespace bf::kitimport::test
