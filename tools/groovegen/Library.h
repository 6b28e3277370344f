// Builds the whole library: every intro, groove and fill as a standard MIDI file, arranged as
// the catalogue, then the catalogue document and the block of files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bf::groovegen {

struct BuiltItem
{
    std::string name;
    std::vector<uint8_t> file;
    std::vector<BuiltItem> fills;
};

struct BuiltStyle
{
    std::string name;
    std::vector<BuiltItem> grooves;
};

struct BuiltSuperStyle
{
    std::string name;
    std::vector<BuiltStyle> styles;
};

struct BuiltLibrary
{
    std::vector<BuiltSuperStyle> superStyles;
};

// The library from the plan. False, with a reason, when a rule of the library is broken (two
// grooves of a style or two fills of a groove alike, a count off).
bool buildLibrary(BuiltLibrary& library, std::string& error);

// The catalogue document ("gd.bin") and the MIDI block ("gr.bin"): the files in document order,
// each item's Offset and Size pointing at its file.
void writeCatalogue(const BuiltLibrary& library, std::string& catalogue,
                    std::vector<uint8_t>& block);

}  // namespace bf::groovegen
