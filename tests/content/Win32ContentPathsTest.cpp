// Where a Windows user may keep the plug-in: module folders beyond MAX_PATH and with names
// outside the system code page, and a pointer file that names a network share that is not
// there. The kit loads from the module folder; an unreachable share falls back to it, and
// without a content file the kit is empty (the editor then shows its missing-content notice).
#include "content/ContentLocator.h"
#include "content/KitContent.h"
#include "tests/content/ContentFixture.h"
#include "tests/settings/TempFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace bf {
namespace {

int32_t loadFrom(const std::string& moduleFolder, KitContent& kit, int32_t& variant)
{
    ContentSources sources;
    sources.moduleFolder = moduleFolder;
    return kit.load(44100, variant, sources);
}

std::string firstPiece(const KitContent& kit)
{
    const char* name = nullptr;
    int32_t note = -1;
    return kit.pieceName(0, name, note) ? name : "<none>";
}

TEST(Win32ContentPaths, ModuleFoldersWithLongAndForeignNames)
{
    test::TempFolder temp;
    const std::string foreign = "\xCE\xA9 \xE9\x9F\xB3\xE6\xA5\xBD \xC3\xBC";  // Ω 音楽 ü
    const std::string deep = foreign + "/" + std::string(120, 'x') + "/" + std::string(120, 'y') +
                             "/Boomforge64.vst3/Contents/x86_64-win";
    for (const std::string& folder : {foreign, deep}) {
        const std::string module = temp.folder(folder);
        temp.file(folder + "/Boomforge-ES-Content.bfg",
                  test::namedKit("from " + folder.substr(0, 4)));
        KitContent kit;
        int32_t variant = -2;
        EXPECT_EQ(loadFrom(module, kit, variant), 1) << module.size();
        EXPECT_EQ(variant, 4);
        EXPECT_EQ(firstPiece(kit), "from " + folder.substr(0, 4));
    }
}

TEST(Win32ContentPaths, AnUnreachableShareFallsBackToTheModuleFolder)
{
    test::TempFolder temp;
    const std::string module = temp.folder("module");
    for (const char* pointer :
         {"\\\\server\\share\\Boomforge\r\n", "x\r\n\"\\\\server\\share\\Boomforge\\\"\r\n",
          "\\\\?\\UNC\\server\\share\\Boomforge\r\n"}) {
        SCOPED_TRACE(pointer);
        temp.file("module/Boomforge-Settings.txt", pointer);
        EXPECT_EQ(contentFolder(module), module);
        KitContent kit;
        int32_t variant = -2;
        EXPECT_EQ(loadFrom(module, kit, variant), 0);
        EXPECT_EQ(variant, -1);
        EXPECT_EQ(kit.soundCount(), 0);

        temp.file("module/Boomforge-Content.bfg", test::namedKit("local"));
        EXPECT_EQ(loadFrom(module, kit, variant), 1);
        EXPECT_EQ(firstPiece(kit), "local");
        std::filesystem::remove(platform::pathFromUtf8(module + "Boomforge-Content.bfg"));
    }
}

}  // namespace
}  // namespace bf
