#pragma once
// Mapping presets (".BFGmap" files): the 51 note-mapping parameters (89-139) and the 14
// e-drum parameters (153-166) as normalised values.
//
// Format, little-endian float32 throughout, 264 bytes:
//   0    51 values of parameters 89-139 (value × 128 = note + 1; 0 = no note)
//   204  2.0, the format version
//   208  14 values of parameters 153-166
// Older files of exactly 204 bytes hold only the 51 mapping values, with every note 24 lower.
//
// Reading trusts nothing in the file: at most the first 264 bytes are read whatever the file's
// size, and a part whose values are not numbers in 0..1 (for the notes: a note above 127) is
// refused as a whole, so a bad file never changes the mapping in force.
//
// Thread: MT (or any thread but RT): file I/O.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bf {

inline constexpr int32_t kMappingPresetNotes = 51;
inline constexpr int32_t kMappingPresetEdrums = 14;
inline constexpr int32_t kFirstMappingParam = 89;
inline constexpr int32_t kFirstEdrumParam = 153;
inline constexpr size_t kMappingPresetSize = 264;
inline constexpr size_t kLegacyMappingPresetSize = 204;
inline constexpr size_t kMappingPresetVersionOffset = 204;
inline constexpr size_t kMappingPresetEdrumOffset = 208;
inline constexpr float kMappingPresetVersion = 2.f;
// The extension with its dot, as written.
inline constexpr const char* kMappingPresetExtension = ".BFGmap";

using MappingNotes = std::array<float, kMappingPresetNotes>;
using MappingEdrums = std::array<float, kMappingPresetEdrums>;
using MappingPresetBytes = std::array<uint8_t, kMappingPresetSize>;

struct MappingPreset
{
    MappingNotes notes{};
    MappingEdrums edrums{};
};

// Why a file set less than a whole preset.
enum class MappingPresetStatus
{
    kComplete,      // notes and e-drum values
    kNotesOnly,     // a 204-byte file, or 208-263 bytes with version 2
    kEdrumsOnly,    // 264 bytes or more with another version value
    kCannotRead,    // missing, a folder, unreadable, empty
    kWrongSize,     // 1-203 or 205-207 bytes
    kWrongVersion,  // 208-263 bytes whose version value is not 2
    kBadValue,      // a value that is not a number in 0..1 or a note above 127
};

// What a file sets: each part present only when it may be applied.
struct DecodedMappingPreset
{
    std::optional<MappingNotes> notes;
    std::optional<MappingEdrums> edrums;
    MappingPresetStatus status = MappingPresetStatus::kCannotRead;
};

MappingPresetBytes EncodeMappingPreset(const MappingPreset& preset) noexcept;

// `bytes` holds the first min(fileSize, 264) bytes of a file of `fileSize` bytes.
DecodedMappingPreset DecodeMappingPreset(const uint8_t* bytes, size_t count,
                                         uint64_t fileSize) noexcept;

// Reads at most 264 bytes of the file.
DecodedMappingPreset ReadMappingPresetFile(const std::string& path) noexcept;

// Writes the 264 bytes; false when the file cannot be created or written whole.
bool WriteMappingPresetFile(const std::string& path, const MappingPreset& preset) noexcept;

// The path a preset is saved under: a path that ends in the extension in any letter case gets
// it as written here, any other path gets it appended.
std::string MappingPresetPath(std::string path);

}  // namespace bf
