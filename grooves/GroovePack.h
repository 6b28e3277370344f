// The groove catalogue in packed form: the tree and every item's notes exactly as the catalogue
// parser reads them from "gd.bin" and "gr.bin", written at build time into the resource
// "gp.bin", so that a process's first library takes the catalogue without parsing anything.
// The notes stay in the resource; the library views them in place.
//
// A pack belongs to the build that wrote it: it records the layout of MidiEvent and the sizes
// of the catalogue and block it came from, and is refused when they do not match. Reading
// checks every count and offset against the pack's size, like any other input.
//
// Threads: any but RT (writing and reading allocate).
#pragma once

#include "grooves/GrooveCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace bf {

inline constexpr const char* kGroovePackName = "gp.bin";

// The pack of `catalogue`, which was built from a catalogue document of `catalogueSize` bytes.
// Empty when out of memory.
std::vector<uint8_t> writeGroovePack(const GrooveCatalogue& catalogue, size_t catalogueSize);

}  // namespace bf
