// The kit import's parsers on hostile bytes: the first byte chooses a recording (WAV, AIFF or
// FLAC by its content), a drumkit.xml, or a .h2drumkit archive; the rest is the file. Each is
// written to a scratch folder of this process and read as an import reads it.
#include "kitimport/AudioFile.h"
#include "kitimport/HydrogenKit.h"
#include "kitimport/KitArchive.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& scratch()
{
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("kitimport-fuzz-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

void writeFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    std::string error;
    std::error_code ec;
    if (mode == 0) {
        const fs::path file = scratch() / "sound";
        writeFile(file, data, size);
        bf::kitimport::AudioBuffer audio;
        bf::kitimport::readAudioFile(file.string(), audio, error);
    } else if (mode == 1) {
        writeFile(scratch() / "drumkit.xml", data, size);
        bf::kitimport::HydrogenKit kit;
        bf::kitimport::loadHydrogenKit(scratch().string(), kit, error);
    } else {
        const fs::path archive = scratch() / "kit.h2drumkit";
        const fs::path out = scratch() / "unpacked";
        fs::remove_all(out, ec);
        fs::create_directories(out, ec);
        writeFile(archive, data, size);
        std::string kitFolder;
        std::vector<std::string> warnings;
        bf::kitimport::extractKitArchive(archive.string(), out.string(), kitFolder, warnings,
                                         error);
    }
    return 0;
}
