// A scratch folder for targets whose input is a file on disk: made once per process under the
// system's temporary folder and removed when the process ends normally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bf::fuzz {

class ScratchFolder
{
public:
    // The folder, ending in '/'.
    static const std::string& path()
    {
        static ScratchFolder folder;
        return folder.path_;
    }

    // Writes `size` bytes at `name` inside `folder` (made when missing); aborts when that fails,
    // since every later result would be meaningless.
    static void writeFile(const std::string& folder, const std::string& name, const uint8_t* data,
                          size_t size)
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ofstream file(folder + name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file)
            std::abort();
    }

private:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bf-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern + "/";
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path_;
};

}  // namespace bf::fuzz
