#pragma once
// The mapping presets that ship in the plug-in bundle (Contents/Resources/presets/), each a
// file name and its values.
#include "settings/MappingPreset.h"

#include <string>
#include <vector>

namespace bf::presets {

struct ShippedPreset
{
    std::string fileName;  // with the extension
    MappingPreset values;
};

// The kit's own defaults, then the General MIDI drum notes.
std::vector<ShippedPreset> shippedPresets();

// Writes every preset into `folder` (which must exist); false when one cannot be written.
bool writeShippedPresets(const std::string& folder);

}  // namespace bf::presets
