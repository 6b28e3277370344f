// The groove catalogue's tree: super-styles hold styles, styles hold grooves, grooves hold
// fills. Grooves and fills are GrooveItems; their notes are kept by the library under the
// item's index (GrooveLibrary::source).
//
// An item's texts and its lists of grooves and fills are views of what the catalogue holds:
// every item of a catalogue lies in one array, and every text in the catalogue's immutable
// data, so building the tree allocates nothing per item. Each text is followed by a zero
// byte: name.data() may be handed on as a C string.
//
// Threads: built once by GrooveCatalogue (not RT), read-only afterwards: any thread. The views
// live as long as the catalogue (the library that holds it).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

struct GrooveItem
{
    std::string_view name;
    std::string_view path;  // empty when the catalogue gives none
    uint32_t offset = 0;    // the item's standard MIDI file inside the MIDI block (bytes)
    uint32_t size = 0;
    uint32_t index = 0;  // 0-based position among all grooves and fills, in document order
    std::span<const GrooveItem> fills;  // grooves only
};

struct GrooveStyle
{
    std::string name;
    std::span<const GrooveItem> grooves;
};

struct GrooveSuperStyle
{
    std::string name;
    std::vector<GrooveStyle> styles;
};

}  // namespace bf
