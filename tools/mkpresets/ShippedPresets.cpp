#include "tools/mkpresets/ShippedPresets.h"

#include "engine/ParameterTable.h"

#include <cstdio>

namespace bf::presets {

namespace {

constexpr int32_t kPieces = 17;
constexpr int32_t kNone = -1;

float noteValue(int32_t note)
{
    return note < 0 ? 0.f : static_cast<float>(note + 1) / 128.f;
}

MappingPreset kitDefaults()
{
    MappingPreset p;
    for (int32_t i = 0; i < kMappingPresetNotes; ++i)
        p.notes[static_cast<size_t>(i)] = kParameterTable[kFirstMappingParam + i].defaultValue;
    for (int32_t i = 0; i < kMappingPresetEdrums; ++i)
        p.edrums[static_cast<size_t>(i)] = kParameterTable[kFirstEdrumParam + i].defaultValue;
    return p;
}

// The General MIDI percussion key map (notes 35-81). Pieces that it has no note for (the
// half-open hi-hat, the choked crash) get notes below its range so that every main slot is
// filled; the e-drum settings are the kit's.
MappingPreset generalMidi()
{
    // Per piece: main, alternative 1, alternative 2.
    constexpr int32_t kNotes[kPieces][3] = {
        {36, 35, kNone},     // Kick: bass drum 1, acoustic bass drum
        {38, 40, kNone},     // Snare: acoustic snare, electric snare
        {37, kNone, kNone},  // Side-stick
        {42, kNone, kNone},  // Hi-hat closed
        {34, kNone, kNone},  // Hi-hat half open (no note in the map)
        {46, kNone, kNone},  // Hi-hat open
        {44, kNone, kNone},  // Hi-hat pedal
        {48, 50, kNone},     // Tom high: hi-mid tom, high tom
        {45, 47, kNone},     // Tom mid: low tom, low-mid tom
        {41, 43, kNone},     // Tom low: low floor tom, high floor tom
        {51, 59, kNone},     // Ride: ride 1, ride 2
        {53, kNone, kNone},  // Bell
        {49, kNone, kNone},  // Crash left: crash 1
        {57, kNone, kNone},  // Crash right: crash 2
        {33, kNone, kNone},  // Crash right choked (no note in the map)
        {52, kNone, kNone},  // China
        {55, kNone, kNone},  // Splash
    };
    MappingPreset p = kitDefaults();
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t piece = 0; piece < kPieces; ++piece)
            p.notes[static_cast<size_t>(kPieces * column + piece)] =
                noteValue(kNotes[piece][column]);
    return p;
}

}  // namespace

std::vector<ShippedPreset> shippedPresets()
{
    return {
        {"Boomforge Default.BFGmap", kitDefaults()},
        {"General MIDI.BFGmap", generalMidi()},
    };
}

bool writeShippedPresets(const std::string& folder)
{
    bool ok = true;
    for (const ShippedPreset& preset : shippedPresets()) {
        const std::string path = folder + "/" + preset.fileName;
        if (!WriteMappingPresetFile(path, preset.values)) {
            std::fprintf(stderr, "mkpresets: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace bf::presets
