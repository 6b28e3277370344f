#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Paths end in '/'.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace bf::test {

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
        path_ = base.string() + "/";
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

    // Creates folder `name` (with parents) and returns its path ending in '/'.
    std::string folder(std::string_view name) const
    {
        std::filesystem::create_directories(path_ + std::string(name));
        return path_ + std::string(name) + "/";
    }
    // Writes `bytes` to file `name` and returns its path.
    std::string file(std::string_view name, std::string_view bytes) const
    {
        const std::string full = path_ + std::string(name);
        std::FILE* f = std::fopen(full.c_str(), "wb");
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
    std::FILE* f = std::fopen(path.c_str(), "rb");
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
