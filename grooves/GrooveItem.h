// The groove catalogue's tree: super-styles hold styles, styles hold grooves, grooves hold
// fills. Grooves and fills are GrooveItems; their notes are kept by the library under the
// item's index (GrooveLibrary::source).
//
// Threads: built once by GrooveCatalogue (not RT), read-only afterwards: any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bf {

struct GrooveItem
{
    std::string name;
    std::string path;     // empty when the catalogue gives none
    uint32_t offset = 0;  // the item's standard MIDI file inside the MIDI block (bytes)
    uint32_t size = 0;
    uint32_t index = 0;  // 0-based position among all grooves and fills, in document order
    std::vector<GrooveItem> fills;  // grooves only
};

struct GrooveStyle
{
    std::string name;
    std::vector<GrooveItem> grooves;
};

struct GrooveSuperStyle
{
    std::string name;
    std::vector<GrooveStyle> styles;
};

}  // namespace bf
