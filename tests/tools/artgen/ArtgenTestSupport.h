#pragma once
// Helpers for the artwork tests: embedded resources, PNG headers, the output manifest.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bf::artgen::test {

// Bytes of an embedded resource of this test binary (the artwork entries); empty when absent.
std::span<const uint8_t> resource(const std::string& name, const char* type = "BIN");
bool hasResource(const std::string& name, const char* type = "BIN");

struct PngSize
{
    int width = 0, height = 0;
    bool valid = false;
};
// Width and height from a PNG's header.
PngSize pngSize(std::span<const uint8_t> png);
// The chunk types of a PNG in file order.
std::vector<std::string> pngChunks(std::span<const uint8_t> png);

struct ManifestRow
{
    std::string name, type;
    int width = 0, height = 0, frames = 0;
    std::vector<int> indices;
};
std::vector<ManifestRow> parseManifest(const std::string& text);

std::string readFile(const std::string& path);

}  // namespace bf::artgen::test
