// libFuzzer target: a mapping preset file of any size and content, read the way the editor's
// Load button and the command-line tool read it. What the reader hands out must be values the
// mapping can take, and must survive being saved and read again unchanged.
#include "fuzz/support/ScratchFolder.h"
#include "settings/MappingPreset.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

template <class Values>
bool normalised(const Values& values)
{
    for (const float v : values) {
        if (!std::isfinite(v) || v < 0.f || v > 1.f)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = bf::fuzz::ScratchFolder::path();
    bf::fuzz::ScratchFolder::writeFile(folder, "in.BFGmap", data, size);
    const bf::DecodedMappingPreset read = bf::ReadMappingPresetFile(folder + "in.BFGmap");

    // The file read through the same decoder as bytes in memory gives the same result.
    const bf::DecodedMappingPreset direct = bf::DecodeMappingPreset(
        data, size < bf::kMappingPresetSize ? size : bf::kMappingPresetSize, size);
    if (read.status != direct.status || read.notes != direct.notes || read.edrums != direct.edrums)
        __builtin_trap();

    if ((read.notes && !normalised(*read.notes)) || (read.edrums && !normalised(*read.edrums)))
        __builtin_trap();
    if (!read.notes && !read.edrums)
        return 0;

    // Saved and read back, a whole preset is the same preset.
    bf::MappingPreset preset;
    if (read.notes)
        preset.notes = *read.notes;
    if (read.edrums)
        preset.edrums = *read.edrums;
    if (!bf::WriteMappingPresetFile(folder + "out.BFGmap", preset))
        __builtin_trap();
    const bf::DecodedMappingPreset again = bf::ReadMappingPresetFile(folder + "out.BFGmap");
    if (again.status != bf::MappingPresetStatus::kComplete || *again.notes != preset.notes ||
        *again.edrums != preset.edrums)
        __builtin_trap();
    return 0;
}
