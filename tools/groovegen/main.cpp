// groovegen: writes the groove library the plug-in carries as resources.
//
//   groovegen <output folder>
//
// Writes <folder>/gd.bin (the catalogue) and <folder>/gr.bin (the MIDI block). The output is
// the same on every run and every machine. Fails (exit code 1) when a rule of the library does
// not hold: the counts, the resource size limits, or two items alike.
#include "Library.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The library's counts and the plug-in's resource size limits.
constexpr size_t kSuperStyles = 4;
constexpr size_t kStyles = 40;
constexpr size_t kGrooves = 535;
constexpr size_t kFills = 8581;
constexpr size_t kMaxCatalogueBytes = 1'000'000;
constexpr size_t kMaxBlockBytes = 5'000'000;

bool writeFile(const std::string& path, const void* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace bf::groovegen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: groovegen <output folder>\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();

    BuiltLibrary library;
    std::string error;
    if (!buildLibrary(library, error)) {
        std::fprintf(stderr, "groovegen: %s\n", error.c_str());
        return 1;
    }
    size_t styles = 0, grooves = 0, fills = 0;
    for (const BuiltSuperStyle& s : library.superStyles) {
        styles += s.styles.size();
        for (const BuiltStyle& t : s.styles) {
            grooves += t.grooves.size();
            for (const BuiltItem& g : t.grooves)
                fills += g.fills.size();
        }
    }
    if (library.superStyles.size() != kSuperStyles || styles != kStyles || grooves != kGrooves ||
        fills != kFills) {
        std::fprintf(stderr, "groovegen: counts %zu/%zu/%zu/%zu, expected %zu/%zu/%zu/%zu\n",
                     library.superStyles.size(), styles, grooves, fills, kSuperStyles, kStyles,
                     kGrooves, kFills);
        return 1;
    }

    std::string catalogue;
    std::vector<uint8_t> block;
    writeCatalogue(library, catalogue, block);
    if (catalogue.size() > kMaxCatalogueBytes || block.size() > kMaxBlockBytes) {
        std::fprintf(stderr, "groovegen: catalogue %zu bytes (max %zu), block %zu (max %zu)\n",
                     catalogue.size(), kMaxCatalogueBytes, block.size(), kMaxBlockBytes);
        return 1;
    }

    const std::string folder = argv[1];
    if (!writeFile(folder + "/gd.bin", catalogue.data(), catalogue.size()) ||
        !writeFile(folder + "/gr.bin", block.data(), block.size())) {
        std::fprintf(stderr, "groovegen: cannot write into %s\n", folder.c_str());
        return 1;
    }
    const auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    std::printf(
        "groovegen: %zu styles, %zu grooves, %zu fills; gd.bin %zu bytes, gr.bin %zu "
        "bytes; %.0f ms\n",
        styles, grooves, fills, catalogue.size(), block.size(), elapsed);
    return 0;
}
