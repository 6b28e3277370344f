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
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <wchar.h>
#endif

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
        removeTree(base);  // left by an earlier run
        std::filesystem::create_directories(base);
        path_ = platform::utf8FromPath(base) + platform::kPathSeparator;
    }
    ~TempFolder() { removeTree(platform::pathFromUtf8(path_)); }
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
    // Removes `folder` and everything in it; on Windows through the long-path form, for the
    // tests that go beyond MAX_PATH.
    static void removeTree(const std::filesystem::path& folder)
    {
#if defined(_WIN32)
        std::error_code ec;
        std::wstring absolute = std::filesystem::absolute(folder, ec).native();
        while (absolute.size() > 3 && (absolute.back() == L'\\' || absolute.back() == L'/'))
            absolute.pop_back();
        if (!ec && absolute.size() > 2 && absolute[1] == L':')
            removeWide(L"\\\\?\\" + absolute);
#else
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
#endif
    }
#if defined(_WIN32)
    static void removeWide(const std::wstring& folder)
    {
        _wfinddata64_t found{};
        const intptr_t search = ::_wfindfirst64((folder + L"\\*").c_str(), &found);
        if (search != -1) {
            do {
                const std::wstring name = found.name;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = folder + L"\\" + name;
                if ((found.attrib & _A_SUBDIR) != 0) {
                    removeWide(child);
                } else {
                    ::_wchmod(child.c_str(), _S_IREAD | _S_IWRITE);
                    ::_wremove(child.c_str());
                }
            } while (::_wfindnext64(search, &found) == 0);
            ::_findclose(search);
        }
        ::_wrmdir(folder.c_str());
    }
#endif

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
