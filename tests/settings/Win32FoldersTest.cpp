// Windows folders that the settings must cope with: paths beyond MAX_PATH, names outside the
// system code page (also as the shell's Documents folder), and Documents that cannot be
// written to.
#include "platform/UserFolders.h"
#include "settings/FileHelpers.h"
#include "settings/SettingFiles.h"
#include "settings/SettingsStore.h"
#include "tests/settings/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <windows.h>

namespace bf {
namespace {

using test::native;
using test::slurp;
using test::TempFolder;

// A folder named outside every single-byte code page: Greek, Japanese, a German umlaut.
const std::string kForeignName = "\xCE\xA9-\xE9\x9F\xB3\xE6\xA5\xBD-\xC3\xBC";

// Creates `depth` levels of 40-character folders below `base` and returns the deepest.
std::string deepFolder(const std::string& base, int depth)
{
    std::string folder = base;
    for (int i = 0; i < depth; ++i) {
        folder += std::string(39, static_cast<char>('a' + i)) + platform::kPathSeparator;
        EXPECT_TRUE(MakeDirectoryUtf8(folder)) << folder.size();
    }
    return folder;
}

std::string settingsIn(const std::string& documents)
{
    return documents + native("QUILL_AUDIO/Boomforge/Settings/");
}

TEST(Win32Folders, FileCallsReachBeyondMaxPath)
{
    TempFolder temp;
    const std::string folder = deepFolder(temp.path(), 8);
    ASSERT_GT(folder.size(), size_t{MAX_PATH});
    const std::string file = folder + "data.bin";
    ASSERT_TRUE(WriteFileUtf8(file, "0123456789", 10));
    EXPECT_TRUE(FileExistsUtf8(file));
    EXPECT_TRUE(IsDirectoryPath(folder));
    EXPECT_EQ(GetFileSizeUtf8(file), 10);
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    ASSERT_EQ(ReadFileUtf8(file, 2, 5, data, size), kReadFileOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), "234");
    EXPECT_TRUE(RemoveFileUtf8(file));
    EXPECT_FALSE(FileExistsUtf8(file));

    // The settings chain is created and used below a long Documents folder.
    const SettingsStore store(SettingsFolders{temp.folder("module"), "", folder});
    EXPECT_TRUE(store.TestWriteAccess());
    EXPECT_TRUE(store.WriteSettingFile(kLanguageFile, "de"));
    EXPECT_EQ(slurp(settingsIn(folder) + "language.txt"), "de");
    EXPECT_EQ(store.ReadSettingFile(kLanguageFile), "de");
}

TEST(Win32Folders, NamesOutsideTheCodePage)
{
    TempFolder temp;
    const std::string documents = temp.folder(kForeignName);
    ASSERT_TRUE(IsDirectoryPath(documents));
    const std::string override = temp.folder(kForeignName + "/override " + kForeignName);
    const std::string module = temp.folder("module");
    temp.file("module/Boomforge-Settings.txt", "\"" + override + "\"\r\n");
    const SettingsStore pointed(SettingsFolders{module, "", documents});
    EXPECT_EQ(pointed.GetSettingsOverrideFolder(), override);
    EXPECT_TRUE(pointed.WriteSettingFile(kUiScalingFile, "125 %"));
    EXPECT_EQ(slurp(override + "ui_scaling.txt"), "125 %");

    const SettingsStore plain(SettingsFolders{temp.folder("other module"), "", documents});
    EXPECT_TRUE(plain.WriteSettingFile(kLanguageFile, "fr"));
    EXPECT_EQ(slurp(settingsIn(documents) + "language.txt"), "fr");
    EXPECT_EQ(plain.ReadSettingFile(kLanguageFile), "fr");
}

// The user's Documents folder comes from the shell; a user whose folder has such a name gets
// it whole, in UTF-8.
TEST(Win32Folders, DocumentsFolderWithAForeignName)
{
    TempFolder temp;
    const std::string documents = temp.folder(kForeignName + " Documents");
    const wchar_t* key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY folders = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &folders),
              ERROR_SUCCESS);
    // The value as it was, put back below.
    DWORD type = 0, bytes = 0;
    const bool had =
        ::RegQueryValueExW(folders, L"Personal", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS;
    std::wstring old(bytes / sizeof(wchar_t) + 1, L'\0');
    if (had)
        ::RegQueryValueExW(folders, L"Personal", nullptr, &type,
                           reinterpret_cast<BYTE*>(old.data()), &bytes);

    const std::wstring wide = platform::pathFromUtf8(documents).native();
    ASSERT_EQ(::RegSetValueExW(folders, L"Personal", 0, REG_EXPAND_SZ,
                               reinterpret_cast<const BYTE*>(wide.c_str()),
                               static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const std::string found = platform::documentsFolder();
    if (had)
        ::RegSetValueExW(folders, L"Personal", 0, type, reinterpret_cast<const BYTE*>(old.data()),
                         bytes);
    else
        ::RegDeleteValueW(folders, L"Personal");
    ::RegCloseKey(folders);
    EXPECT_EQ(found, documents);
}

// Documents that cannot be written to: a file in the folder's place, a drive that is not there.
// The access probe reports it (the editor then shows its notice), writes fail, nothing throws.
TEST(Win32Folders, DocumentsThatCannotBeWritten)
{
    TempFolder temp;
    std::string drive;
    const DWORD drives = ::GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y' && drive.empty(); ++letter)
        if ((drives & (1u << (letter - 'A'))) == 0)
            drive = std::string(1, letter) + ":\\Documents\\";
    ASSERT_FALSE(drive.empty());
    for (const std::string& documents :
         {temp.file("blocked", "x") + platform::kPathSeparator, drive}) {
        SCOPED_TRACE(documents);
        const SettingsStore store(SettingsFolders{temp.folder("module"), "", documents});
        store.EnsureSettingsFolder();
        EXPECT_FALSE(store.TestWriteAccess());
        EXPECT_FALSE(store.WriteSettingFile(kLanguageFile, "de"));
        EXPECT_EQ(store.ReadSettingFile(kLanguageFile), std::nullopt);
    }
}

// A settings file marked read-only keeps its value; the write is reported as failed.
TEST(Win32Folders, ReadOnlySettingsFile)
{
    TempFolder temp;
    const std::string documents = temp.folder("documents");
    temp.folder("documents/QUILL_AUDIO/Boomforge/Settings");
    const std::string file =
        temp.file("documents/QUILL_AUDIO/Boomforge/Settings/language.txt", "it");
    const std::wstring wide = platform::pathFromUtf8(file).native();
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    struct Writable
    {
        std::wstring path;
        ~Writable() { ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }
    } restore{wide};
    const HANDLE probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        GTEST_SKIP() << "this system writes read-only files (Wine run by root)";
    }
    const SettingsStore store(SettingsFolders{temp.folder("module"), "", documents});
    EXPECT_FALSE(store.WriteSettingFile(kLanguageFile, "de"));
    EXPECT_EQ(store.ReadSettingFile(kLanguageFile), "it");
}

}  // namespace
}  // namespace bf
