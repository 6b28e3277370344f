/*
 * Streams the definition text, the marker and every block into "<outPath>.part", turning each
 * value into two bytes, low byte first. It renames the part file onto the target only when every
 * write and the close succeeded, and otherwise deletes it.
 */
#include "kitimport/ContentFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace bf::kitimport {

bool writeContentFile(const std::string& outPath, const std::string& xml,
                      const std::vector<const std::vector<int16_t>*>& blocks, uint64_t& fileBytes,
                      std::string& error)
{
    namespace fs = std::filesystem;
    const std::string temp = outPath + ".part";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
    ok = ok && std::fwrite(kContentMarker, 1, sizeof kContentMarker, file) == sizeof kContentMarker;
    // The size is counted from what was meant to be written, so it means something only when the
    // call returns true.
    fileBytes = xml.size() + sizeof kContentMarker;
    std::vector<unsigned char> bytes;
    for (const auto* block : blocks) {
        // Little-endian whatever the machine's byte order.
        bytes.resize(block->size() * 2);
        for (size_t i = 0; i < block->size(); ++i) {
            // The cast to uint16_t keeps the two's-complement bit pattern, so -1 becomes 0xFFFF
            // and is stored as FF FF.
            const auto v = static_cast<uint16_t>((*block)[i]);
            bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
        }
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        fileBytes += bytes.size();
    }
    // The close comes first so that the handle is released even when a write has already failed.
    ok = (std::fclose(file) == 0) && ok;
    // errno is read now, before the rename or remove below can change it.
    const int cause = ok ? 0 : errno;
    std::error_code ec;
    if (ok) {
        fs::rename(temp, outPath, ec);
        ok = !ec;
    }
    if (!ok) {
        error = "cannot write " + outPath + ": " +
                (cause != 0 ? std::strerror(cause)
                 : ec       ? ec.message()
                            : "write failed");
        fs::remove(temp, ec);
    }
    return ok;
}

}  // namespace bf::kitimport
