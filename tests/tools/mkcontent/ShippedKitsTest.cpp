// The piece maps of the further kits the bundle ships (tools/mkcontent/kits): each is a whole
// kit on the default kit's pieces, notes, mixer channels, mutes and hi-hat split, names its kit
// and licence, and every piece finds its recordings in the Hydrogen kit it is built from.
#include "kitimport/HydrogenKit.h"
#include "kitimport/PieceMap.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>

namespace bf::kitimport {
namespace {

// A map file name under BF_KIT_MAP_DIR paired with the folder under kHydrogenKits that the map is
// built from. The map's file stem also becomes the test name.
struct ShippedKit
{
    const char* map;     // file in tools/mkcontent/kits
    const char* folder;  // Hydrogen kit folder in hydrogen-drumkits
};

// As tools/mkcontent/CMakeLists.txt builds them.
constexpr ShippedKit kShippedKits[] = {
    {"Black-Pearl.map", "The Black Pearl 1.0"},
    {"BJA-Pacific.map", "BJA_Pacific"},
    {"Millo-MultiLayered.map", "Millo_MultiLayered2"},
    {"Colombo-Acoustic.map", "ColomboAcousticDrumkit"},
    {"Electric-Empire.map", "ElectricEmpireKit"},
};

// Test names and messages show the map's file name.
void PrintTo(const ShippedKit& kit, std::ostream* out)
{
    *out << kit.map;
}

// Absolute root of the installed Hydrogen kits. A kit that is missing under it makes the
// recordings test skip rather than fail.
const std::filesystem::path kHydrogenKits = "/usr/share/hydrogen/data/drumkits";

class ShippedKitMap : public testing::TestWithParam<ShippedKit>
{
protected:
    // Both checks here are EXPECTs rather than ASSERTs. A bad file records a failure, and the
    // caller still receives the map in whatever state parsePieceMap left it.
    static PieceMap read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        PieceMap map;
        std::string error;
        // Accepts a stream that is still good or stopped at end of file. A file that could not be
        // opened leaves failbit without eofbit and fails here, with its path shown.
        EXPECT_TRUE(in.good() || in.eof()) << path;
        EXPECT_TRUE(parsePieceMap(text.str(), map, error)) << path << ": " << error;
        return map;
    }
};

// Each shipped piece is compared with the default map's piece at the same index, so the pieces
// must also come in the same order. source and files are not compared here; the next test checks
// them.
TEST_P(ShippedKitMap, PlaysTheDefaultKitsPiecesAndNamesItsKit)
{
    const PieceMap map = read(std::filesystem::path(BF_KIT_MAP_DIR) / GetParam().map);
    PieceMap reference;
    std::string error;
    ASSERT_TRUE(parsePieceMap(defaultPieceMapText(), reference, error)) << error;
    EXPECT_FALSE(map.info.name.empty());
    EXPECT_FALSE(map.info.licence.empty());
    EXPECT_TRUE(map.hasPeak);
    // An ASSERT, so the index loop never reads past the shorter of the two vectors.
    ASSERT_EQ(map.pieces.size(), reference.pieces.size());
    for (size_t i = 0; i < map.pieces.size(); ++i) {
        const PieceSpec& p = map.pieces[i];
        const PieceSpec& r = reference.pieces[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(p.name, r.name);
        EXPECT_EQ(p.mixer, r.mixer);
        EXPECT_EQ(p.notes, r.notes);
        EXPECT_EQ(p.mutes, r.mutes);
        EXPECT_EQ(p.poly, r.poly);
        EXPECT_EQ(p.splitCC, r.splitCC);
        EXPECT_EQ(p.thresholds, r.thresholds);
        EXPECT_EQ(p.targets, r.targets);
    }
}

TEST_P(ShippedKitMap, EveryPieceFindsItsRecordings)
{
    const std::filesystem::path folder = kHydrogenKits / GetParam().folder;
    if (!std::filesystem::exists(folder / "drumkit.xml"))
        GTEST_SKIP() << "hydrogen-drumkits is not installed (no " << folder << ")";
    const PieceMap map = read(std::filesystem::path(BF_KIT_MAP_DIR) / GetParam().map);
    HydrogenKit kit;
    std::string error;
    ASSERT_TRUE(loadHydrogenKit(folder.string(), kit, error)) << error;
    for (const PieceSpec& piece : map.pieces) {
        SCOPED_TRACE(piece.name);
        // piece.source names the instrument in the Hydrogen kit. A null result ends the test at
        // the first piece that does not resolve.
        const KitInstrument* instrument = findInstrument(kit, piece.source);
        ASSERT_NE(instrument, nullptr) << piece.source;
        // Starts from all the instrument's layers. When the piece lists files, chooseLayers fills
        // chosen from them instead.
        KitInstrument chosen = *instrument;
        if (!piece.files.empty()) {
            ASSERT_TRUE(chooseLayers(*instrument, piece.files, chosen, error)) << error;
        }
        ASSERT_FALSE(chosen.layers.empty());
        // Each layer must be a regular file on disk; a missing path or a directory fails, and the
        // path is shown.
        for (const KitLayer& layer : chosen.layers)
            EXPECT_TRUE(std::filesystem::is_regular_file(layer.file)) << layer.file;
    }
}

// Runs both tests once for each kShippedKits entry. The name generator takes the map file's stem
// and turns every non-alphanumeric character into '_'; for example, "Black-Pearl.map" becomes
// Black_Pearl.
INSTANTIATE_TEST_SUITE_P(Kits, ShippedKitMap, testing::ValuesIn(kShippedKits),
                         [](const testing::TestParamInfo<ShippedKit>& param) {
                             std::string name =
                                 std::filesystem::path(param.param.map).stem().string();
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace bf::kitimport
