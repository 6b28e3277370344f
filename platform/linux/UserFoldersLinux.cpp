/*
 * Finds the user's documents folder. It first looks for XDG_DOCUMENTS_DIR in user-dirs.dirs under
 * XDG_CONFIG_HOME, or under HOME/.config. Failing that it takes the XDG_DOCUMENTS_DIR environment
 * variable when that is absolute, and last of all HOME/Documents. Every non-empty result ends in
 * '/'. The public functions catch bad_alloc and return an empty string.
 */
#include "platform/UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace bf::platform {
namespace {

// fgets splits a longer line into pieces, and a piece that does not start with the key is skipped.
constexpr size_t kMaxLine = 4096;

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string withSeparator(std::string folder)
{
    // An empty folder stays empty, so callers can still tell that none was found.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Docs" or
// XDG_DOCUMENTS_DIR="/abs/path". Only those two forms are valid in that file.
std::string documentsFromUserDirs(const std::string& home)
{
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as is an empty one.
    if (config.empty() || config.front() != '/') {
        if (home.empty())
            return {};
        config = home + "/.config";
    }
    const std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen((config + "/user-dirs.dirs").c_str(), "r"));
    if (!file)
        return {};
    std::string result;
    char line[kMaxLine];
    // Each valid line overwrites result, so the last one in the file wins.
    while (std::fgets(line, sizeof(line), file.get()) != nullptr) {
        std::string_view text(line);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
        if (!text.starts_with(key))
            continue;
        text.remove_prefix(key.size());
        const size_t close = text.find('"');
        if (close == std::string_view::npos)
            continue;
        text = text.substr(0, close);
        // Only "$HOME" alone or "$HOME/..." counts, so "$HOMEX" is ignored. With home /home/a,
        // "$HOME/Docs" gives /home/a/Docs.
        if (text.starts_with("$HOME") && (text.size() == 5 || text[5] == '/')) {
            if (!home.empty())
                result = home + std::string(text.substr(5));
        } else if (text.starts_with("/")) {
            // Lines of any other form leave result as it was.
            result = std::string(text);
        }
    }
    return result;
}

}  // namespace

std::string documentsFolder() noexcept
{
    try {
        const std::string home = environment("HOME");
        std::string folder = documentsFromUserDirs(home);
        if (folder.empty()) {
            folder = environment("XDG_DOCUMENTS_DIR");
            if (!folder.empty() && folder.front() != '/')
                folder.clear();
        }
        if (folder.empty() && !home.empty())
            folder = home + "/Documents";
        return withSeparator(std::move(folder));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string developerFolder() noexcept
{
    try {
        return withSeparator(environment("BFORG_DEV_DIR"));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string environmentVariable(const char* name) noexcept
{
    try {
        return environment(name);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace bf::platform
