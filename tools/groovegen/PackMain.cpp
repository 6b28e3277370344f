// groovepack: reads the generated catalogue and MIDI block with the plug-in's own catalogue
// parser and writes the packed form that the plug-in embeds as "gp.bin" (grooves/GroovePack.h).
//
//   groovepack gd.bin gr.bin gp.bin
#include "grooves/GrooveCatalogue.h"
#include "grooves/GroovePack.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

bool readFile(const char* path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: groovepack CATALOGUE BLOCK OUT\n");
        return 2;
    }
    std::vector<char> catalogue, block;
    // An empty block is refused here; an empty catalogue is left for the parser to reject.
    if (!readFile(argv[1], catalogue) || !readFile(argv[2], block) || block.empty()) {
        std::fprintf(stderr, "groovepack: cannot read %s and %s\n", argv[1], argv[2]);
        return 1;
    }
    // The parser takes ownership of the block as a heap array, so the bytes are copied out of the
    // vector first.
    std::unique_ptr<uint8_t[]> owned(new uint8_t[block.size()]);
    std::copy(block.begin(), block.end(), owned.get());
    const auto parsed = bf::GrooveCatalogue::build(
        std::string_view(catalogue.data(), catalogue.size()), std::move(owned), block.size());
    if (!parsed || parsed->superStyles().empty()) {
        std::fprintf(stderr, "groovepack: %s holds no catalogue\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> pack = bf::writeGroovePack(*parsed, catalogue.size());
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pack.data()),
              static_cast<std::streamsize>(pack.size()));
    // An empty pack counts as a failure as well as a failed flush; by then the output file has
    // already been opened and truncated.
    if (pack.empty() || !out.flush()) {
        std::fprintf(stderr, "groovepack: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
