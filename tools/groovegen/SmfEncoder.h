// Writes one item as a format-0 standard MIDI file: track name, time signature, an optional
// tempo, the notes (with running status) and the end of track at the item's length.
#pragma once

#include "Pattern.h"
#include "Performance.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace bf::groovegen {

struct SmfItem
{
    std::string_view name;
    const Meter* meter;
    int itemTicks;
    int channel = 0;  // 0..15; the library uses channel 1 (0) and a few files 2-4
    int tempo = 0;    // beats per minute; 0 writes no tempo event
};

std::vector<uint8_t> encodeSmf(const SmfItem& item, const std::vector<NoteMessage>& events);

}  // namespace bf::groovegen
