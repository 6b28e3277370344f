/*
 * Tests the platform's documents and developer folder lookups by changing environment variables
 * and, on Linux, user-dirs.dirs files in a temporary folder, then checking the returned path.
 * Environment records each variable's value just before every change it makes, and its destructor
 * replays those records in the order they were taken.
 */
#include "platform/UserFolders.h"
#include "tests/settings/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace bf {
namespace {

// Sets environment variables for one test and restores them afterwards.
class Environment
{
public:
    // Each record is applied in call order: a held value is set again, and an empty optional means
    // the variable was absent at that moment, so it is unset.
    ~Environment()
    {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const char* name, const char* value)
    {
        // The old value is copied into a std::string before setenv runs, because setenv may
        // invalidate the pointer getenv returned.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        // A null value removes the variable, so a test can check the fallback taken when it is
        // absent.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    // One entry per set() call, holding the name and the value seen before it, or nullopt when the
    // variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

#if !defined(_WIN32)
// The XDG conventions of Linux desktops.
TEST(UserFolders, DocumentsFolderFollowsUserDirsThenHome)
{
    test::TempFolder temp;
    Environment env;
    const std::string home = temp.folder("home");
    // HOME is given without the separator that folder() appends: "/tmp/x/home/" becomes
    // "/tmp/x/home", so expected paths are home plus a name.
    env.set("HOME", home.substr(0, home.size() - 1).c_str());
    // Both XDG variables are cleared, so this first lookup can only fall back to $HOME/Documents.
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(platform::documentsFolder(), home + "Documents/");

    // With no user-dirs.dirs file yet, the variable alone decides, and a trailing '/' is added.
    env.set("XDG_DOCUMENTS_DIR", "/from/env");
    EXPECT_EQ(platform::documentsFolder(), "/from/env/");

    temp.folder("home/.config");
    // The file's entry now wins over the variable: the comment line, the other key and the leading
    // blanks are passed over, and $HOME is expanded.
    temp.file(
        "home/.config/user-dirs.dirs",
        "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(platform::documentsFolder(), home + "Papers/");

    const std::string config = temp.folder("cfg");
    temp.file("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/abs/docs\"\n");
    // Naming another config folder makes its user-dirs.dirs the one read, in place of
    // $HOME/.config.
    env.set("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(platform::documentsFolder(), "/abs/docs/");

    // A value of another form is not valid there: the next source applies.
    temp.file("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative\"\n");
    EXPECT_EQ(platform::documentsFolder(), "/from/env/");
}

TEST(UserFolders, DeveloperFolderComesFromEnvironment)
{
    Environment env;
    env.set("BFORG_DEV_DIR", nullptr);
    EXPECT_EQ(platform::developerFolder(), "");
    env.set("BFORG_DEV_DIR", "");
    EXPECT_EQ(platform::developerFolder(), "");
    // A value without a trailing '/' gets one; a value that already ends in '/' is returned
    // unchanged.
    env.set("BFORG_DEV_DIR", "/dev/dir");
    EXPECT_EQ(platform::developerFolder(), "/dev/dir/");
    env.set("BFORG_DEV_DIR", "/dev/dir/");
    EXPECT_EQ(platform::developerFolder(), "/dev/dir/");
}
#else
TEST(UserFolders, DocumentsFolderIsTheShellsFolder)
{
    const std::string documents = platform::documentsFolder();
    // Only the form is checked, since the folder depends on the machine.
    ASSERT_GE(documents.size(), 4u) << documents;
    // An absolute folder ("C:\...") or a network share ("\\server\share\..."), ending in '\'.
    EXPECT_TRUE(documents[1] == ':' || documents.rfind("\\\\", 0) == 0) << documents;
    EXPECT_EQ(documents.back(), '\\');
}

TEST(UserFolders, DeveloperFolderIsFixedUnlessTheEnvironmentNamesOne)
{
    Environment env;
    env.set("BFORG_DEV_DIR", nullptr);
    // Without the variable the fixed folder is returned; a value gains '\' only when it ends in no
    // separator, so "D:/dev/" stays as it is.
    EXPECT_EQ(platform::developerFolder(), "C:\\BFORG\\");
    env.set("BFORG_DEV_DIR", "D:\\dev");
    EXPECT_EQ(platform::developerFolder(), "D:\\dev\\");
    env.set("BFORG_DEV_DIR", "D:\\dev\\");
    EXPECT_EQ(platform::developerFolder(), "D:\\dev\\");
    env.set("BFORG_DEV_DIR", "D:/dev/");
    EXPECT_EQ(platform::developerFolder(), "D:/dev/");
}
#endif

}  // namespace
}  // namespace bf
