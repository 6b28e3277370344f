// The groove catalogue's tree: super-styles hold styles, styles hold grooves, grooves hold
// fills. Grooves and fills are GrooveItems whose MidiFile holds the parsed notes.
//
// Threads: built by GrooveLibrary (not RT); read from any thread afterwards.
#pragma once

#include "grooves/MidiFile.h"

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
    // Parsed from those bytes: source() holds the notes, working() is the resolve scratch.
    MidiFile file;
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
