/*
 * Converts mapping presets between their in-memory arrays and the 264-byte little-endian file
 * layout, and reads and writes them through the file helpers. Decoding chooses the layout from the
 * file's size and version value and checks each part through readNotes or readEdrums. A part is
 * handed out only when all of its values pass. ReadMappingPresetFile limits the read to the
 * preset's size before decoding, and MappingPresetPath normalises the extension for saving.
 */
#include "settings/MappingPreset.h"

#include "settings/FileHelpers.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>

namespace bf {

namespace {

constexpr size_t kFloatBytes = 4;
// A value's note index: int(value × 128), 0 = no note, 1..128 = notes 0..127.
constexpr int32_t kHighestNoteIndex = 128;
// Notes of the older files are this much lower.
constexpr int32_t kLegacyNoteShift = 24;

void putFloat(uint8_t* out, float value) noexcept
{
    // Byte i takes bits 8i to 8i+7, so the stored order is little-endian whatever the host's byte
    // order.
    const auto bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < kFloatBytes; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

float getFloat(const uint8_t* in) noexcept
{
    uint32_t bits = 0;
    for (size_t i = 0; i < kFloatBytes; ++i)
        bits |= static_cast<uint32_t>(in[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

bool isNormalised(float value) noexcept
{
    // Rejects NaN and infinities as well as values outside 0..1.
    return std::isfinite(value) && value >= 0.f && value <= 1.f;
}

// The notes at `in`; none when one of them is not a note.
std::optional<MappingNotes> readNotes(const uint8_t* in, bool legacy) noexcept
{
    MappingNotes notes{};
    for (size_t i = 0; i < notes.size(); ++i) {
        float value = getFloat(in + i * kFloatBytes);
        if (!isNormalised(value))
            return std::nullopt;
        // A legacy zero stays 0, meaning no note. Other values move up 24 notes: 0.5 gives index
        // 64 + 24 = 88, stored as 88/128 = 0.6875, while 1.0 gives 152, which is above 128 and
        // refuses the whole part.
        if (legacy && value > 0.f) {
            const int32_t index = static_cast<int32_t>(value * 128.f) + kLegacyNoteShift;
            if (index > kHighestNoteIndex)
                return std::nullopt;
            value = static_cast<float>(index) / 128.f;
        }
        notes[i] = value;
    }
    return notes;
}

std::optional<MappingEdrums> readEdrums(const uint8_t* in) noexcept
{
    MappingEdrums values{};
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = getFloat(in + i * kFloatBytes);
        if (!isNormalised(values[i]))
            return std::nullopt;
    }
    return values;
}

}  // namespace

MappingPresetBytes EncodeMappingPreset(const MappingPreset& preset) noexcept
{
    MappingPresetBytes bytes{};
    for (size_t i = 0; i < preset.notes.size(); ++i)
        putFloat(bytes.data() + i * kFloatBytes, preset.notes[i]);
    putFloat(bytes.data() + kMappingPresetVersionOffset, kMappingPresetVersion);
    for (size_t i = 0; i < preset.edrums.size(); ++i)
        putFloat(bytes.data() + kMappingPresetEdrumOffset + i * kFloatBytes, preset.edrums[i]);
    return bytes;
}

DecodedMappingPreset DecodeMappingPreset(const uint8_t* bytes, size_t count,
                                         uint64_t fileSize) noexcept
{
    DecodedMappingPreset out;
    // Too few bytes for what the file should hold leaves the default: kCannotRead with neither
    // part.
    if (bytes == nullptr || fileSize == 0 ||
        count < std::min<uint64_t>(fileSize, kMappingPresetSize))
        return out;
    if (fileSize == kLegacyMappingPresetSize) {
        out.notes = readNotes(bytes, true);
        out.status = out.notes ? MappingPresetStatus::kNotesOnly : MappingPresetStatus::kBadValue;
        return out;
    }
    // Sizes 1-203 and 205-207 end here; 204 bytes was handled as legacy above.
    if (fileSize < kMappingPresetEdrumOffset) {
        out.status = MappingPresetStatus::kWrongSize;
        return out;
    }
    const float version = getFloat(bytes + kMappingPresetVersionOffset);
    // int(version) == 2, asked without converting a value that may not fit an int.
    const bool current = version >= 2.f && version < 3.f;
    // Four cases follow. With 208-263 bytes, version 2 gives notes only and any other version
    // gives kWrongVersion. With 264 bytes or more, version 2 gives both parts and another version
    // gives e-drum values only; a 300-byte file with version 1.0 sets just the e-drums.
    const bool withEdrums = fileSize >= kMappingPresetSize;
    if (!current && !withEdrums) {
        out.status = MappingPresetStatus::kWrongVersion;
        return out;
    }
    // Both parts are checked before either is handed out: a file with one bad part sets
    // nothing.
    if (current && !(out.notes = readNotes(bytes, false))) {
        out.status = MappingPresetStatus::kBadValue;
        return out;
    }
    if (withEdrums && !(out.edrums = readEdrums(bytes + kMappingPresetEdrumOffset))) {
        out.notes.reset();
        out.status = MappingPresetStatus::kBadValue;
        return out;
    }
    out.status = out.notes && out.edrums ? MappingPresetStatus::kComplete
                 : out.notes             ? MappingPresetStatus::kNotesOnly
                                         : MappingPresetStatus::kEdrumsOnly;
    return out;
}

DecodedMappingPreset ReadMappingPresetFile(const std::string& path) noexcept
{
    const int64_t fileSize = GetFileSizeUtf8(path);
    // Missing, unreadable or empty files end here with kCannotRead.
    if (fileSize <= 0)
        return {};
    // A range read: a file of any length costs at most the preset's own size.
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    // For a file shorter than 264 bytes the range lies outside the file, so ReadFileUtf8 reads the
    // whole file and size equals fileSize. A short read fails the whole call.
    if (ReadFileUtf8(path, 0, static_cast<int64_t>(kMappingPresetSize), data, size) != kReadFileOk)
        return {};
    return DecodeMappingPreset(data.get(), size, static_cast<uint64_t>(fileSize));
}

bool WriteMappingPresetFile(const std::string& path, const MappingPreset& preset) noexcept
{
    const MappingPresetBytes bytes = EncodeMappingPreset(preset);
    return WriteFileUtf8(path, bytes.data(), bytes.size());
}

std::string MappingPresetPath(std::string path)
{
    const std::string extension = kMappingPresetExtension;
    const size_t n = extension.size();
    // Compares the last n characters with the extension, ignoring letter case: "drums.bfgmap"
    // becomes "drums.BFGmap" and "drums.txt" becomes "drums.txt.BFGmap".
    const bool ends =
        path.size() >= n && std::equal(extension.begin(), extension.end(),
                                       path.end() - static_cast<ptrdiff_t>(n), [](char a, char b) {
                                           return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b));
                                       });
    if (ends)
        path.replace(path.size() - n, n, extension);
    else
        path += extension;
    return path;
}

}  // namespace bf
