#pragma once
// The extension stored after the 676-byte state chunk: "BFEX", a u32 LE container version (1),
// a u32 LE byte count of the records that follow, then records of a 4-byte ASCII tag, a u32 LE
// payload length and the payload (whose first byte is the record's own version). Builds that
// know only the chunk ignore the extension; readers here skip tags they do not know.
//
// Reading treats the bytes as hostile: a bad magic, an unknown container version or a count
// above kMaxExtensionBytes drops the whole extension; a record that runs past the end stops
// the reading and keeps the records before it. Any thread; parsing and writing into a caller's
// buffer allocate nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

inline constexpr uint32_t kExtensionVersion = 1;
inline constexpr size_t kExtensionHeaderBytes = 12;
inline constexpr size_t kRecordHeaderBytes = 8;
// Records larger than this, together, are not read.
inline constexpr size_t kMaxExtensionBytes = 1024 * 1024;
// The most records one extension yields; further ones are passed over.
inline constexpr size_t kMaxExtensionRecords = 64;

using RecordTag = std::array<char, 4>;
inline constexpr RecordTag kKitRecordTag = {'K', 'I', 'T', ' '};

struct ExtensionRecord
{
    RecordTag tag{};
    std::span<const uint8_t> payload;  // points into the parsed bytes
};

struct ExtensionRecords
{
    std::array<ExtensionRecord, kMaxExtensionRecords> records{};
    size_t count = 0;

    // The first record with `tag`, or null.
    const ExtensionRecord* find(const RecordTag& tag) const noexcept;
};

// Reads the extension at the start of `bytes` (the bytes after the chunk). Nothing when there
// is none or it is dropped (see above).
ExtensionRecords parseStateExtension(std::span<const uint8_t> bytes) noexcept;

// Collects records and writes them as one extension.
class StateExtensionWriter
{
public:
    // False (record left out) when the extension would outgrow kMaxExtensionBytes or memory.
    bool add(const RecordTag& tag, std::span<const uint8_t> payload) noexcept;
    // The whole extension; empty when no record was added.
    const std::vector<uint8_t>& bytes() const noexcept { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// ---- The kit record: u8 version (1), u16 LE name length, the name (UTF-8) ----

inline constexpr uint8_t kKitRecordVersion = 1;
inline constexpr size_t kMaxKitNameBytes = 255;

// The payload naming `name`, cut to kMaxKitNameBytes (at a UTF-8 character boundary).
std::vector<uint8_t> kitRecordPayload(std::string_view name);
// The kit a payload names; "" for the default kit, a record of another version or a damaged
// one.
std::string kitNameOfRecord(std::span<const uint8_t> payload);

}  // namespace bf
