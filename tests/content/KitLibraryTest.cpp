// The kit list of a module: its content file and the content files in the folder "Kits"
// beside it, their names, sources and licences, the look-up by name, and the load of a
// chosen kit.
#include "content/KitContent.h"
#include "content/KitLibrary.h"
#include "tests/content/ContentFixture.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/DevelopmentFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bf {
namespace {

using test::contentFile;
using test::instDef;
using test::pcm16;
using test::sound;

// A one-piece content file whose piece is called `piece`, with `rootAttributes` after V and
// FromFile and `comment` in front of the piece.
std::string kitFile(const std::string& piece, const std::string& rootAttributes,
                    const std::string& comment = "")
{
    // Every kit uses the same sound and sample data; only the piece name, the root attributes and
    // the comment differ, so after a load the name of piece 0 tells which file was read.
    return contentFile(
        instDef(comment + "<Instrument Id=\"1\" Name=\"" + piece + "\" Midi=\"36\" Mixer=\"1\">" +
                    sound(1, "a.wav", 1, 2, 44100, 0) + "</Instrument>",
                "V=\"210\" FromFile=\"0\" " + rootAttributes),
        pcm16({1000, 2000}));
}

class KitLibraryTest : public testing::Test
{
protected:
    // The tests below count on exactly this set: one default file and three real kits, plus three
    // entries the listing must skip. Adding a file here changes the expected sizes and orders.
    void SetUp() override
    {
        // The default kit as files of earlier builds have it: no kit attributes, the source in
        // mkcontent's comment.
        temp_.file(
            "module/Boomforge-Content.bfg",
            kitFile("default piece", "",
                    "<!-- Built by mkcontent from the Hydrogen drum kit &quot;Forzee&quot; &amp; "
                    "co. -->"));
        temp_.folder("module/Kits");
        // The escaped ampersand in the Kit attribute must come out of the listing decoded, as
        // "Zeta & Co".
        temp_.file("module/Kits/Zeta.bfg",
                   kitFile("zeta piece",
                           "Kit=\"Zeta &amp; Co\" Source=\"Hydrogen kit\" Licence=\"GPL-2\""));
        // An upper-case extension, and a Kit name that differs from the file stem: it is listed as
        // Alpha and can be found by either name.
        temp_.file("module/Kits/alpha-file.BFG", kitFile("alpha piece", "Kit=\"Alpha\""));
        // With no Kit attribute, the name falls back to the file stem, "plain".
        temp_.file("module/Kits/plain.bfg", kitFile("plain piece", ""));
        // Not kits: no content marker, another extension, a folder.
        temp_.file("module/Kits/broken.bfg",
                   instDef("<Instrument Id=\"1\" Name=\"x\" Midi=\"36\"/>"));
        // Valid content, but under a .txt extension, so it must not be listed; the look-up of
        // "Text" checks this.
        temp_.file("module/Kits/notes.txt", kitFile("text piece", "Kit=\"Text\""));
        // A folder whose name ends in .bfg, so the filter cannot go by the extension alone.
        temp_.folder("module/Kits/folder.bfg");
    }

    std::string pieceAfterLoad(const std::string& kit)
    {
        ContentSources sources;
        sources.moduleFolder = module_;
        sources.kit = kit;
        KitContent content;
        int32_t variant = -1;
        if (content.load(48000.0, variant, sources) != 1)
            return "<nothing>";
        const char* name = nullptr;
        int32_t note = -1;
        return content.pieceName(0, name, note) ? name : "<none>";
    }

    test::TempFolder temp_;
    // Declared after temp_ because members are set up in the order they are declared, so the temp
    // folder exists before this path is taken from it.
    std::string module_ = temp_.folder("module");
};

TEST_F(KitLibraryTest, ListsTheDefaultKitFirstThenTheKitFolderByName)
{
    const std::vector<KitInfo> kits = listKits(module_);
    ASSERT_EQ(kits.size(), 4u);
    // The default kit takes its name from the file stem and its source from the build comment,
    // with &quot; and &amp; decoded. The kits folder follows in byte order of the names, so Zeta
    // comes before plain.
    struct Expected
    {
        const char* name;
        const char* source;
        const char* licence;
        const char* file;
        bool isDefault;
    } expected[] = {
        {"Boomforge-Content", "Built by mkcontent from the Hydrogen drum kit \"Forzee\" & co.", "",
         "Boomforge-Content.bfg", true},
        {"Alpha", "", "", "Kits/alpha-file.BFG", false},
        {"Zeta & Co", "Hydrogen kit", "GPL-2", "Kits/Zeta.bfg", false},
        {"plain", "", "", "Kits/plain.bfg", false},
    };
    for (size_t i = 0; i < kits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kits[i].name, expected[i].name);
        EXPECT_EQ(kits[i].source, expected[i].source);
        EXPECT_EQ(kits[i].licence, expected[i].licence);
        // Whole paths are compared, so the listing has to keep the file name's case, here .BFG.
        EXPECT_EQ(kits[i].path, temp_ / ("module/" + std::string(expected[i].file)));
        EXPECT_EQ(kits[i].isDefault, expected[i].isDefault);
    }
}

TEST_F(KitLibraryTest, FindsKitsByNameOrFileNameInAnyCase)
{
    // A name matches either the kit name or the file stem, in any case, and "default" picks the
    // module's own file. Entries the listing skips stay unfindable, and a name with a folder part
    // does not match.
    struct Case
    {
        const char* name;
        const char* file;  // nullptr: none
    } cases[] = {
        {"alpha", "Kits/alpha-file.BFG"},
        {"ALPHA-FILE", "Kits/alpha-file.BFG"},
        {"zeta & co", "Kits/Zeta.bfg"},
        {"Zeta", "Kits/Zeta.bfg"},
        {"default", "Boomforge-Content.bfg"},
        {"boomforge-content", "Boomforge-Content.bfg"},
        {"broken", nullptr},
        {"Text", nullptr},
        {"", nullptr},
        {"Kits/plain", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<KitInfo> kit = findKit(module_, c.name);
        if (c.file == nullptr) {
            // The case name is streamed into the message because this loop has no SCOPED_TRACE.
            EXPECT_FALSE(kit) << c.name;
        } else {
            ASSERT_TRUE(kit) << c.name;
            EXPECT_EQ(kit->path, temp_ / ("module/" + std::string(c.file))) << c.name;
        }
    }
}

TEST_F(KitLibraryTest, ChosenKitLoadsInsteadOfTheDefaultAndAnUnknownOneLeavesTheDefault)
{
    // An empty name and any name findKit rejects both load the default file, so a wrong kit name
    // never leaves the kit empty.
    EXPECT_EQ(pieceAfterLoad(""), "default piece");
    EXPECT_EQ(pieceAfterLoad("Alpha"), "alpha piece");
    EXPECT_EQ(pieceAfterLoad("zeta"), "zeta piece");
    EXPECT_EQ(pieceAfterLoad("no such kit"), "default piece");
    EXPECT_EQ(pieceAfterLoad("broken"), "default piece");
}

TEST_F(KitLibraryTest, KitFolderFollowsTheContentFolderOfThePointerFile)
{
    // temp_.folder creates elsewhere/Kits; cutting its path to the length of temp_ / "elsewhere/"
    // keeps the parent folder with its trailing separator.
    const std::string elsewhere =
        temp_.folder("elsewhere/Kits").substr(0, (temp_ / "elsewhere/").size());
    temp_.file("elsewhere/Boomforge-Content.bfg", kitFile("moved piece", "Kit=\"Moved\""));
    temp_.file("elsewhere/Kits/Other.bfg", kitFile("other piece", "Kit=\"Other\""));
    // The pointer file has the quoted content folder on its second line. The content folder moves
    // there, and the kit folder moves with it.
    temp_.file("module/Boomforge-Settings.txt", "settings\n\"" + elsewhere + "\"\n");
    EXPECT_EQ(kitFolder(module_), temp_ / "elsewhere/Kits/");
    const std::vector<KitInfo> kits = listKits(module_);
    // Only the two kits under elsewhere are listed; the four kits of the module folder are no
    // longer seen.
    ASSERT_EQ(kits.size(), 2u);
    EXPECT_EQ(kits[0].name, "Moved");
    EXPECT_TRUE(kits[0].isDefault);
    EXPECT_EQ(kits[1].name, "Other");
    EXPECT_EQ(pieceAfterLoad("Other"), "other piece");
}

// Kits the user imported: listed after the shipped ones and marked, found and loaded by name;
// a shipped kit of the same name wins.
TEST_F(KitLibraryTest, UserKitFolderComesAfterTheShippedKits)
{
    const std::string user = temp_.folder("user");
    temp_.file("user/Mine.bfg", kitFile("my piece", "Kit=\"Mine\""));
    temp_.file("user/Again.bfg", kitFile("shadowed piece", "Kit=\"Alpha\""));
    const std::vector<KitInfo> kits = listKits(module_, user);
    // Four shipped kits plus two user kits. The user file Again.bfg is listed as Alpha at index 4,
    // ahead of Mine, so the user kits are in name order as well.
    ASSERT_EQ(kits.size(), 6u);
    EXPECT_EQ(kits[4].name, "Alpha");
    EXPECT_EQ(kits[5].name, "Mine");
    EXPECT_TRUE(kits[5].isUser);
    EXPECT_FALSE(kits[1].isUser);
    // The user's Alpha is listed, but the look-up returns the shipped file.
    EXPECT_EQ(findKit(module_, user, "alpha")->path, temp_ / "module/Kits/alpha-file.BFG");
    EXPECT_EQ(findKit(module_, user, "mine")->path, temp_ / "user/Mine.bfg");
    // Without the user folder argument, the user's kit is not found.
    EXPECT_FALSE(findKit(module_, "mine"));

    ContentSources sources;
    sources.moduleFolder = module_;
    // userKitFolder in ContentSources lets load reach a user kit by name.
    sources.userKitFolder = user;
    sources.kit = "Mine";
    KitContent content;
    int32_t variant = -1;
    ASSERT_EQ(content.load(48000.0, variant, sources), 1);
    const char* name = nullptr;
    int32_t note = -1;
    ASSERT_TRUE(content.pieceName(0, name, note));
    EXPECT_STREQ(name, "my piece");
}

// The user's kit folder lies in the folder the settings are written to (here the developer
// folder) and is made only when asked.
TEST(KitLibrary, UserKitFolderIsKitsInTheSettingsFolderAndMadeOnRequest)
{
    test::TempFolder temp;
    const std::string settings = temp.folder("settings");
    // The variable stays set for as long as dev lives and points the settings folder into the temp
    // folder.
    test::ScopedEnv dev("BFORG_DEV_DIR", settings.c_str());
    const std::string expected = temp / "settings/Kits/";
    // With false the path is only returned and nothing is created; true creates the folder.
    EXPECT_EQ(userKitFolder(false), expected);
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(userKitFolder(true), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST(KitLibrary, ModuleWithoutContentHasNoKits)
{
    test::TempFolder temp;
    // An empty folder, an empty path and a missing folder all give no kits rather than an error.
    EXPECT_TRUE(listKits(temp.folder("empty")).empty());
    EXPECT_TRUE(listKits("").empty());
    EXPECT_FALSE(findKit(temp / "missing/", "default"));
}

TEST(KitLibrary, KitTextsAreBounded)
{
    test::TempFolder temp;
    const std::string longName(5000, 'n');
    temp.folder("m");
    // A 5000-byte kit name is stored cut to kMaxKitTextBytes, and readKitInfo reports false for a
    // file that does not exist.
    temp.file("m/Boomforge-Content.bfg", kitFile("p", "Kit=\"" + longName + "\""));
    KitInfo info;
    ASSERT_TRUE(readKitInfo(temp / "m/Boomforge-Content.bfg", info));
    EXPECT_EQ(info.name, longName.substr(0, kMaxKitTextBytes));
    EXPECT_FALSE(readKitInfo(temp / "m/missing.bfg", info));
}

}  // namespace
}  // namespace bf
