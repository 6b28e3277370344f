#pragma once
// Draws every output in memory (pictures of the image table, font strips and metrics, the kit
// click map), and writes them only when all of them succeeded.
// Thread: one thread.
#include "tools/artgen/Strings.h"
#include "tools/artgen/Typography.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bf::artgen {

struct Options
{
    std::string outDir;
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";
    std::string stringsPath;
    std::string reviewDir;     // when set, also write the review renders there
    std::string breakPicture;  // test hook: force a Cairo error while painting this picture
};

struct Output
{
    std::string name;
    std::string type;  // "BIN" (PNG) or "TEXT"
    std::vector<uint8_t> bytes;
    int width = 0;  // whole picture, pixels (0 for text)
    int height = 0;
    int frames = 0;
    std::vector<int> indices;  // image-table indices naming this picture
};

// Everything the painters and the review share once loaded.
struct Resources
{
    FontLibrary fonts;
    Strings strings;
};

// Loads fonts and translations. Returns false with a message in `error`.
bool loadResources(const Options& options, Resources& resources, std::string& error);

// Paints and encodes every output. Returns false with a message naming the failing output.
bool generateAll(const Options& options, Resources& resources, std::vector<Output>& outputs,
                 std::string& error);

// "name type width height frames indices" per output, in output order.
std::string formatManifest(const std::vector<Output>& outputs);

// Writes every output (and the manifest as "artgen-manifest.txt") into `dir`: first under
// temporary names, then renamed, so that a failure leaves no half-written set.
bool writeOutputs(const std::string& dir, const std::vector<Output>& outputs, std::string& error);

}  // namespace bf::artgen
