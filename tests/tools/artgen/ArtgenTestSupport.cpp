/*
 * Helpers that read test inputs for the artwork tests: resource bytes come from the platform's
 * embedded-resource lookup, and PNG width, height and chunk types are read directly from the
 * big-endian bytes. The manifest is whitespace-separated text turned into one row per line. Each
 * function stands alone, and none keeps state.
 */
#include "tests/tools/artgen/ArtgenTestSupport.h"

#include "platform/EmbeddedResources.h"

#include <fstream>
#include <sstream>

namespace bf::artgen::test {

std::span<const uint8_t> resource(const std::string& name, const char* type)
{
    // A missing resource gives an empty span, which pngSize then reports as not valid.
    const auto found = bf::platform::findEmbeddedResource(name, type);
    return found ? *found : std::span<const uint8_t>{};
}

bool hasResource(const std::string& name, const char* type)
{
    return bf::platform::findEmbeddedResource(name, type).has_value();
}

namespace {
// PNG stores chunk lengths, width and height as 4-byte big-endian numbers.
uint32_t bigEndian(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}  // namespace

// Bytes 8 to 11 hold the first chunk's length and 12 to 15 its type, which must be IHDR. Width is
// at 16 and height at 20. A short buffer, a wrong signature or another first chunk gives a zero
// size with valid false.
PngSize pngSize(std::span<const uint8_t> png)
{
    if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR") {
        return {};
    }
    return {int(bigEndian(&png[16])), int(bigEndian(&png[20])), true};
}

// Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so the next chunk
// starts 12 + length bytes on. The walk stops once fewer than 8 bytes remain, and the signature is
// not checked.
std::vector<std::string> pngChunks(std::span<const uint8_t> png)
{
    std::vector<std::string> chunks;
    size_t pos = 8;
    while (pos + 8 <= png.size()) {
        const uint32_t length = bigEndian(&png[pos]);
        chunks.emplace_back(png.begin() + pos + 4, png.begin() + pos + 8);
        pos += 12 + size_t(length);
    }
    return chunks;
}

// Each line that is neither empty nor starts with '#' reads name, type, width, height, frames and
// an index field. An index field of "-" means no indices; otherwise it is a comma list, and
// std::stoi throws on an entry that is not a number.
std::vector<ManifestRow> parseManifest(const std::string& text)
{
    std::vector<ManifestRow> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ManifestRow row;
        std::string indices;
        fields >> row.name >> row.type >> row.width >> row.height >> row.frames >> indices;
        std::istringstream list(indices);
        std::string item;
        while (indices != "-" && std::getline(list, item, ',')) {
            row.indices.push_back(std::stoi(item));
        }
        rows.push_back(row);
    }
    return rows;
}

// Reads the whole file as bytes; a path that cannot be opened yields an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace bf::artgen::test
