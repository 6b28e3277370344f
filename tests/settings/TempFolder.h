#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Paths are UTF-8 and spelled with the platform's separator ('/' on Linux, '\\' on
// Windows); names given with '/' are spelled so too, and folder paths end in it.
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace bf::test {

// `path` with every '/' turned into the platform's separator.
inline std::string native(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '/', platform::kPathSeparator);
    return out;
}

class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        const auto base =
            std::filesystem::temp_directory_path() /
            ("bf_settings_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        path_ = platform::utf8FromPath(base) + platform::kPathSeparator;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(platform::pathFromUtf8(path_), ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + native(name); }

    // Creates folder `name` (with parents) and returns its path ending in the separator.
    std::string folder(std::string_view name) const
    {
        const std::string full = path_ + native(name);
        std::filesystem::create_directories(platform::pathFromUtf8(full));
        return full + platform::kPathSeparator;
    }
    // Writes `bytes` to file `name` and returns its path.
    std::string file(std::string_view name, std::string_view bytes) const
    {
        const std::string full = path_ + native(name);
        std::FILE* f = platform::openFile(full, "wb");
        EXPECT_NE(f, nullptr) << full;
        if (f != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return full;
    }

private:
    std::string path_;
};

// Reads a whole file; "<missing>" when it cannot be opened.
inline std::string slurp(const std::string& path)
{
    std::FILE* f = platform::openFile(path, "rb");
    if (f == nullptr)
        return "<missing>";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.append(buffer, n);
    std::fclose(f);
    return out;
}

}  // namespace bf::test
