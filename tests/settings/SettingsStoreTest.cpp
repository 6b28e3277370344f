/*
 * Tests how the settings store chooses folders for setting files. A quoted folder on line one of a
 * pointer file in the module folder comes first, then an existing developer folder, then a
 * settings chain under the documents folder. Writes go to the first of these that applies, while
 * reads pass over a missing or empty copy and fall through to the next folder. The pointer file
 * can change after a store is built and still steer its later writes. Further tests cover
 * pointer-file parsing, the write-access probe, the folder builders, creating missing documents
 * folders, overlong paths, and the scaling and language value formats.
 */
#include "settings/FileHelpers.h"
#include "settings/PointerFile.h"
#include "settings/SettingFiles.h"
#include "settings/SettingsStore.h"
#include "tests/settings/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace bf {
namespace {

using test::native;
using test::slurp;
using test::TempFolder;

// A module folder, a documents folder and (optionally) a developer folder under one temp root.
class SettingsStoreTest : public testing::Test
{
protected:
    // Builds a fresh store from the fixture's folders, where an empty string means no developer
    // folder.
    SettingsStore store(bool withDeveloperFolder = false) const
    {
        return SettingsStore(SettingsFolders{module_, withDeveloperFolder ? dev_ : "", docs_});
    }
    // Replaces the pointer file in the module folder, with a CRLF after line one and an LF after
    // line two.
    void pointTo(const std::string& line1, const std::string& line2 = "") const
    {
        temp_.file("module/Boomforge-Settings.txt", line1 + "\r\n" + line2 + "\n");
    }
    // docs_ ends in a separator, so the chain is appended directly.
    std::string docsSettings() const { return docs_ + native("QUILL_AUDIO/Boomforge/Settings/"); }

    // This member is declared first because the members below are initialised from it in
    // declaration order.
    TempFolder temp_;
    std::string module_ = temp_.folder("module");
    std::string docs_ = temp_.folder("docs");
    // This is only a path, and the folder exists only in tests that create it.
    std::string dev_ = temp_ / "dev/";
    // The space in the name checks that a quoted path is taken whole.
    std::string override_ = temp_.folder("override dir");
};

// The developer folder is named but absent, so it must act as if none were given.
TEST_F(SettingsStoreTest, WithoutPointerOrDeveloperFolderUsesDocumentsCreatedOnWrite)
{
    const SettingsStore s = store(true);  // named, but the developer folder does not exist
    EXPECT_FALSE(IsDirectoryPath(docsSettings()));
    EXPECT_EQ(s.ReadSettingFile(kLanguageFile), std::nullopt);
    EXPECT_FALSE(IsDirectoryPath(docsSettings()));  // reading creates nothing

    // The first write creates the documents chain.
    EXPECT_TRUE(s.WriteSettingFile(kLanguageFile, "de"));
    EXPECT_EQ(slurp(docsSettings() + "language.txt"), "de");
    EXPECT_EQ(s.ReadSettingFile(kLanguageFile), "de");
    s.DeleteSettingFile(kLanguageFile);
    EXPECT_FALSE(FileExistsUtf8(docsSettings() + "language.txt"));
}

TEST_F(SettingsStoreTest, OverrideFolderOnLineOneTakesAllSettingFiles)
{
    // Text after the closing quote on line one is ignored.
    pointTo("\"" + override_ + "\" trailing words");
    const SettingsStore s = store();
    EXPECT_EQ(s.GetSettingsOverrideFolder(), override_);
    EXPECT_TRUE(s.WriteSettingFile(kUiScalingFile, FormatScalingPercent(150)));
    EXPECT_EQ(slurp(override_ + "ui_scaling.txt"), "150 %");
    EXPECT_EQ(s.ReadSettingFile(kUiScalingFile), "150 %");
    // With an override active, nothing is created under documents.
    EXPECT_FALSE(IsDirectoryPath(docsSettings()));

    // An empty copy in the override folder is skipped in favour of the Documents copy.
    temp_.folder("docs/QUILL_AUDIO/Boomforge/Settings");
    // Only the first line of a setting file is returned, so this reads as "fr".
    temp_.file("docs/QUILL_AUDIO/Boomforge/Settings/language.txt", "fr\r\nignored");
    temp_.file("override dir/language.txt", "");
    EXPECT_EQ(s.ReadSettingFile(kLanguageFile), "fr");
}

struct PointerCase
{
    const char* label;
    std::string content;  // "@" stands for the existing override folder
    // Whether the pointer file should produce an override folder.
    bool overrides;
};

class PointerLines : public SettingsStoreTest, public testing::WithParamInterface<PointerCase>
{};

TEST_P(PointerLines, DecideTheOverrideFolder)
{
    std::string content = GetParam().content;
    const size_t at = content.find('@');
    if (at != std::string::npos)
        content.replace(at, 1, override_.substr(0, override_.size() - 1));
    temp_.file("module/Boomforge-Settings.txt", content);
    const auto folder = store().GetSettingsOverrideFolder();
    EXPECT_EQ(folder.has_value(), GetParam().overrides) << GetParam().label;
}

// Only a quoted path on line one that names an existing folder counts, and a separator inside the
// quotes is accepted. With several quoted pieces the first one is used, since "z" does not exist.
// An unquoted path, an unclosed quote, empty quotes, a missing folder, a path only on line two, a
// 1000-space tail, a trailing zero byte or an empty file gives no override.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerLines,
    testing::Values(PointerCase{"quoted", "\"@\"", true},
                    PointerCase{"quoted with separator", "\"@/\"\n", true},
                    PointerCase{"quoted among text", "x \"@\" y \"z\"\r\n", true},
                    PointerCase{"unquoted", "@\n", false}, PointerCase{"one quote", "\"@\n", false},
                    PointerCase{"empty quotes", "\"\"\n", false},
                    PointerCase{"missing folder", "\"@/nope\"\n", false},
                    PointerCase{"only on line two", "\n\"@\"\n", false},
                    PointerCase{"line too long", "\"@\"" + std::string(1000, ' ') + "\n", false},
                    PointerCase{"zero byte", std::string("\"@\"\0", 4), false},
                    PointerCase{"empty file", "", false}));

TEST(PointerFile, LinesEndAtRunsOfLineBreaks)
{
    TempFolder temp;
    // Any run of CR and LF ends a line, so the blank lines between "first" and "second" are
    // skipped. "third" after the lone CR is a third line and is not returned.
    temp.file("Boomforge-Settings.txt", "first\r\n\r\n\nsecond\rthird");
    const PointerFileLines lines = ReadPointerFile(temp.path());
    EXPECT_TRUE(lines.found);
    EXPECT_EQ(lines.line1, "first");
    EXPECT_EQ(lines.line2, "second");
    // A folder that doesn't exist reports found as false.
    EXPECT_FALSE(ReadPointerFile(temp / "missing/").found);

    // QuotedText gives the text between the first pair of quotes, an empty string for empty
    // quotes, and no value when the closing quote is missing.
    EXPECT_EQ(QuotedText("a\"b\"c\"d\""), "b");
    EXPECT_EQ(QuotedText("\"\""), "");
    EXPECT_EQ(QuotedText("\"open"), std::nullopt);
}

TEST_F(SettingsStoreTest, DeveloperFolderTakesWritesButReadsOnlyWhatItHolds)
{
    temp_.folder("dev");
    const SettingsStore s = store(true);
    temp_.folder("docs/QUILL_AUDIO/Boomforge/Settings");
    temp_.file("docs/QUILL_AUDIO/Boomforge/Settings/import_signature.txt", "true");

    // No copy in the developer folder yet: reads fall through to Documents.
    EXPECT_EQ(s.ReadSettingFile(kImportSignatureFile), "true");
    // Once the developer folder exists, writes go there even though the read above came from
    // documents.
    EXPECT_TRUE(s.WriteSettingFile(kImportSignatureFile, "false"));
    EXPECT_EQ(slurp(dev_ + "import_signature.txt"), "false");
    EXPECT_EQ(s.ReadSettingFile(kImportSignatureFile), "false");
    // An empty developer copy is passed over.
    EXPECT_TRUE(s.WriteSettingFile(kImportSignatureFile, ""));
    EXPECT_EQ(s.ReadSettingFile(kImportSignatureFile), "true");

    // An override folder beats the developer folder for both.
    pointTo("\"" + override_ + "\"");
    EXPECT_TRUE(s.WriteSettingFile(kSavingWarningFile, "1"));
    EXPECT_EQ(slurp(override_ + "dont_show_saving_warning.txt"), "1");
    // The developer folder got no copy of this file.
    EXPECT_EQ(slurp(dev_ + "dont_show_saving_warning.txt"), "<missing>");
}

TEST_F(SettingsStoreTest, WriteAccessProbe)
{
    const SettingsStore s = store();
    // The probe passes and leaves no test file behind.
    EXPECT_TRUE(s.TestWriteAccess());
    EXPECT_FALSE(FileExistsUtf8(docsSettings() + "test_write_access.txt"));

    // A documents "folder" that is a file: nothing can be created below it.
    const std::string blocked = temp_.file("blocked", "x");
    // A separator after a file name means every folder below it fails to be made, so both the
    // probe and the write fail.
    const SettingsStore b(SettingsFolders{module_, "", blocked + platform::kPathSeparator});
    EXPECT_FALSE(b.TestWriteAccess());
    EXPECT_FALSE(b.WriteSettingFile(kLanguageFile, "en"));
}

TEST_F(SettingsStoreTest, FolderBuildersCreateTheirChains)
{
    const SettingsStore s = store();
    // This buffer is large enough for these paths. The 8-byte one below is not, and the builder
    // then fails and leaves an empty string.
    char buffer[2221];
    EXPECT_TRUE(s.BuildDocumentsSettingsFolder(buffer, sizeof(buffer), false));
    EXPECT_EQ(std::string(buffer), docsSettings());
    // Passing false only builds the path, while true also creates the folders.
    EXPECT_FALSE(IsDirectoryPath(buffer));
    EXPECT_TRUE(s.BuildDocumentsSettingsFolder(buffer, sizeof(buffer), true));
    EXPECT_TRUE(IsDirectoryPath(buffer));

    // The mapping preset builder always creates its folders.
    EXPECT_TRUE(s.BuildMappingPresetFolder(buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), docs_ + native("QUILL_AUDIO/Boomforge/Presets/MIDI_Mapping/"));
    EXPECT_TRUE(IsDirectoryPath(buffer));

    char small[8] = "x";
    EXPECT_FALSE(s.BuildDocumentsSettingsFolder(small, sizeof(small), false));
    EXPECT_STREQ(small, "");
    // The zoom reset file sits directly in the documents folder, outside the settings chain.
    EXPECT_EQ(s.ZoomResetFilePath(), docs_ + "no_bforg_zoom.txt");
}

TEST_F(SettingsStoreTest, StartUpCreatesSettingsFolderOnlyWithoutOverride)
{
    // Start-up makes the documents chain only when no override is named, and "no override" has no
    // quotes, so it names none.
    pointTo("\"" + override_ + "\"");
    store().EnsureSettingsFolder();
    EXPECT_FALSE(IsDirectoryPath(docsSettings()));
    pointTo("no override");
    store().EnsureSettingsFolder();
    EXPECT_TRUE(IsDirectoryPath(docsSettings()));
}

// Fresh accounts and minimal desktops have no documents folder: the settings chain is made
// with it and every missing folder above it. A documents folder that cannot be made leaves
// the store unable to write, nothing more.
TEST(SettingsStore, AMissingDocumentsFolderIsMadeWithTheWholeChain)
{
    struct Case
    {
        const char* label;
        const char* documents;  // under the temporary folder
        bool writable;
    };
    const Case cases[] = {
        {"missing", "home/Documents/", true},
        {"missing with its parents", "home/xdg/my docs/", true},
        {"a file", "home/file/", false},
        {"below a file", "home/file/Documents/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        temp.folder("home");
        temp.file("home/file", "not a folder");
        // A fresh TempFolder per case keeps a folder made by one case from helping the next.
        const std::string docs = temp / c.documents;
        const SettingsStore s(SettingsFolders{"", "", docs});
        const std::string settings = docs + native("QUILL_AUDIO/Boomforge/Settings/");
        s.EnsureSettingsFolder();
        EXPECT_EQ(IsDirectoryPath(settings), c.writable);
        EXPECT_EQ(s.TestWriteAccess(), c.writable);
        EXPECT_EQ(s.WriteSettingFile(kLanguageFile, "pt"), c.writable);
        EXPECT_EQ(s.ReadSettingFile(kLanguageFile),
                  c.writable ? std::optional<std::string>("pt") : std::nullopt);
        // In every case the blocking file keeps its content.
        EXPECT_EQ(slurp(temp / "home/file"), "not a folder");
    }
}

#if !defined(_WIN32)
// Below a folder that takes no new folders: one without write permission, and /proc, which
// refuses even the superuser.
TEST(SettingsStore, ADocumentsFolderThatCannotBeMadeFailsTheProbe)
{
    TempFolder temp;
    const std::string locked = temp.folder("locked");
    // With owner write removed, no Documents folder can be made inside it. EXPECT rather than
    // ASSERT lets the loop reach the step that adds the permission back.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    for (const std::string& docs : {locked + "Documents/", std::string("/proc/bf-documents/")}) {
        SCOPED_TRACE(docs);
        if (docs == locked + "Documents/" && ::geteuid() == 0)
            continue;  // permissions do not bind the superuser
        const SettingsStore s(SettingsFolders{"", "", docs});
        s.EnsureSettingsFolder();
        // The documents folder itself is not created either.
        EXPECT_FALSE(IsDirectoryPath(docs));
        EXPECT_FALSE(s.TestWriteAccess());
        EXPECT_FALSE(s.WriteSettingFile(kLanguageFile, "it"));
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}
#endif

TEST(SettingsStore, OverlongPathsAreRefused)
{
    TempFolder temp;
    // An unknown documents folder makes the chain relative (never written to here).
    const SettingsStore relative(
        SettingsFolders{"", "", std::string(3000, 'd') + platform::kPathSeparator});
    // A 3000-character documents folder is dropped, and the chain comes back as a relative path.
    EXPECT_EQ(relative.DocumentsSettingsFolder(false), native("QUILL_AUDIO/Boomforge/Settings/"));
    // A developer folder whose paths exceed the path buffer finds and writes nothing.
    const std::string deep = temp.path() + std::string(2200, 'x') + platform::kPathSeparator;
    const SettingsStore s(SettingsFolders{"", deep, temp.path()});
    // Reads give no value, WritePath gives an empty string and the write fails, so no shortened
    // path is used.
    EXPECT_EQ(s.ReadSettingFile(std::string(100, 'n')), std::nullopt);
    EXPECT_EQ(s.WritePath(std::string(3000, 'n')), "");
    EXPECT_FALSE(s.WriteSettingFile(std::string(3000, 'n'), "v"));
}

struct ScaleCase
{
    const char* line;
    std::optional<long> percent;
};

TEST(SettingFiles, ValueFormats)
{
    // Scaling accepts digits with an optional " %". A leading space, a lone %, an empty line or a
    // ten-digit number gives no value.
    const ScaleCase scales[] = {{"100 %", 100}, {"150", 150}, {"20", 20},     {" 150", {}},
                                {"%", {}},      {"", {}},     {"999 %", 999}, {"1234567890", {}}};
    for (const ScaleCase& c : scales)
        EXPECT_EQ(ParseScalingPercent(c.line), c.percent) << c.line;
    EXPECT_EQ(FormatScalingPercent(125), "125 %");

    // Language codes must be exactly two letters and come back in lower case.
    EXPECT_EQ(ParseLanguageCode("DE"), "de");
    EXPECT_EQ(ParseLanguageCode("pt"), "pt");
    EXPECT_EQ(ParseLanguageCode("deu"), std::nullopt);
    EXPECT_EQ(ParseLanguageCode("d"), std::nullopt);
}

}  // namespace
}  // namespace bf
