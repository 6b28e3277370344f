// drumkit.xml in the layouts Hydrogen has written, and hostile ones.
#include "kitimport/HydrogenKit.h"
#include "tests/kitimport/KitFixture.h"

#include <gtest/gtest.h>

namespace bf::kitimport::test {
namespace {

// Writes the document as drumkit.xml in binary mode, so its bytes reach the disk unchanged. The
// unnamed ofstream is destroyed and flushed at the end of that statement, before the loader reads
// the file. Each call overwrites the previous file, so one folder serves every case.
bool load(const ScratchDir& dir, const std::string& xml, HydrogenKit& kit, std::string& error)
{
    std::ofstream(dir.path() / "drumkit.xml", std::ios::binary) << xml;
    return loadHydrogenKit(dir.path().string(), kit, error);
}

// Each layout below must come out as the same single instrument: the name "Snare", note 38, and a
// first layer whose file is a.wav.
TEST(KitRead, EveryLayoutHydrogenWroteGivesItsLayers)
{
    const std::string head =
        "<drumkit_info><name>K</name><instrumentList><instrument><id>3</id>"
        "<name>Snare</name><midiOutNote>38</midiOutNote>";
    const std::string tail = "</instrument></instrumentList></drumkit_info>";
    const std::string layers =
        "<layer><filename>a.wav</filename><min>0</min><max>0.5</max><gain>0.5</gain></layer>"
        "<layer><filename>b.wav</filename><min>0.5</min><max>1</max></layer>";
    // Each case holds a trace label, a whole document and the number of layers the snare must end
    // with.
    const struct
    {
        const char* name;
        std::string xml;
        size_t layers;
    } cases[] = {
        {"components", head + "<instrumentComponent>" + layers + "</instrumentComponent>" + tail,
         2},
        {"layers in the instrument", head + layers + tail, 2},
        {"one <filename>, no layers", head + "<filename>a.wav</filename>" + tail, 1},
        {"namespace prefixes",
         "<h:drumkit_info xmlns:h=\"x\"><h:name>K</h:name><h:instrumentList>"
         "<h:instrument><h:name>Snare</h:name><h:midiOutNote>38</h:midiOutNote>"
         "<h:layer><h:filename>a.wav</h:filename></h:layer></h:instrument>"
         "</h:instrumentList></h:drumkit_info>",
         1},
    };
    ScratchDir dir;
    // The kit and error are fresh for each case, so a passing result cannot come from an earlier
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HydrogenKit kit;
        std::string error;
        ASSERT_TRUE(load(dir, c.xml, kit, error)) << error;
        ASSERT_EQ(kit.instruments.size(), 1u);
        const KitInstrument& snare = kit.instruments[0];
        EXPECT_EQ(snare.name, "Snare");
        EXPECT_EQ(snare.note, 38);
        ASSERT_EQ(snare.layers.size(), c.layers);
        // Layer file names come back resolved against the kit folder, so "a.wav" becomes
        // dir/a.wav, even under namespace prefixes.
        EXPECT_EQ(snare.layers[0].file, (dir.path() / "a.wav").string());
    }
}

TEST(KitRead, HostileDocumentsFailWithAMessageOrAreMadeSafe)
{
    ScratchDir dir;
    HydrogenKit kit;
    std::string error;
    // The five documents are: not XML, unclosed, the wrong root, no instruments, and 5000 '<'
    // before one tag. Each must make the load return false.
    for (const std::string& bad :
         {std::string("this is not XML"), std::string("<drumkit_info><name>x</name>"),
          std::string("<song/>"), std::string("<drumkit_info><instrumentList/></drumkit_info>"),
          std::string(5000, '<') + "a>"}) {
        SCOPED_TRACE(bad.substr(0, 40));
        // The error is cleared first, so the message check below sees only this load's text.
        error.clear();
        EXPECT_FALSE(load(dir, bad, kit, error));
        // Every failure message names drumkit.xml.
        EXPECT_NE(error.find("drumkit.xml"), std::string::npos) << error;
    }
    // Deep nesting is refused before the tree grows (freeing it is recursive).
    std::string deep;
    // This builds 100000 unclosed elements under the root, and the load must report "nested too
    // deeply".
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    error.clear();
    EXPECT_FALSE(load(dir, "<drumkit_info>" + deep, kit, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

    // Names that are not UTF-8, paths that climb out of the folder, gains that are no numbers.
    const std::string xml =
        "<drumkit_info><name>Kit \xff\xfe</name><instrumentList>"
        "<instrument><name>Sn\xe9re \xc3\xa9</name><volume>nan</volume><gain>1e300</gain>"
        "<layer><filename>../../etc/passwd</filename><gain>-5</gain></layer>"
        "<layer><filename>/abs/kick.wav</filename></layer>"
        "<layer><filename>sub/dir/ok.wav</filename></layer></instrument>"
        "</instrumentList></drumkit_info>";
    // This document loads, but its values are normalised, as the expectations below show.
    ASSERT_TRUE(load(dir, xml, kit, error)) << error;
    EXPECT_EQ(kit.name, "Kit ??");
    const KitInstrument& i = kit.instruments.at(0);
    EXPECT_EQ(i.name, "Sn?re \xc3\xa9");
    // A volume of "nan" reads as 1.0, and a gain of 1e300 comes back as 16.0.
    EXPECT_EQ(i.volume, 1.0);
    EXPECT_EQ(i.gain, 16.0);
    ASSERT_EQ(i.layers.size(), 3u);
    // Only a path that stays inside the folder is kept whole. "../../etc/passwd" becomes
    // dir/passwd and "/abs/kick.wav" becomes dir/kick.wav, while "sub/dir/ok.wav" keeps its
    // subfolders.
    EXPECT_EQ(i.layers[0].file, (dir.path() / "passwd").string());
    // A layer gain of -5 comes back as 0.0.
    EXPECT_EQ(i.layers[0].gain, 0.0);
    EXPECT_EQ(i.layers[1].file, (dir.path() / "kick.wav").string());
    EXPECT_EQ(i.layers[2].file, (dir.path() / "sub/dir/ok.wav").string());
}

}  // namespace
}  // namespace bf::kitimport::test
