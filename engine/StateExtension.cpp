/*
 * Reads and writes the record container that follows the state chunk. parseStateExtension checks
 * the header, cuts the body to the bytes present, and collects record views that point into the
 * caller's bytes, so those bytes must outlive the result. StateExtensionWriter creates the header
 * on the first add and rewrites the body count after each record. The kit helpers encode and
 * decode the one record kind defined here.
 */
#include "engine/StateExtension.h"

#include "engine/ByteOrder.h"

#include <algorithm>

namespace bf {
namespace {

constexpr std::array<uint8_t, 4> kMagic = {'B', 'F', 'E', 'X'};

}  // namespace

// Linear search in stored order, so a duplicate tag yields its first occurrence.
const ExtensionRecord* ExtensionRecords::find(const RecordTag& tag) const noexcept
{
    for (size_t i = 0; i < count; ++i) {
        if (records[i].tag == tag)
            return &records[i];
    }
    return nullptr;
}

ExtensionRecords parseStateExtension(std::span<const uint8_t> bytes) noexcept
{
    ExtensionRecords out;
    // The size check comes first, so the magic and the two header words are read only from bytes
    // that exist.
    if (bytes.size() < kExtensionHeaderBytes ||
        !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return out;
    if (getLE32(bytes.data() + 4) != kExtensionVersion)
        return out;
    const uint32_t declared = getLE32(bytes.data() + 8);
    if (declared > kMaxExtensionBytes)
        return out;
    // A count beyond the bytes at hand is cut to them: the records that fit are kept.
    const std::span<const uint8_t> body = bytes.subspan(
        kExtensionHeaderBytes, std::min<size_t>(declared, bytes.size() - kExtensionHeaderBytes));
    size_t at = 0;
    // Fewer than 8 trailing bytes are ignored. Reading stops after 64 records.
    while (body.size() - at >= kRecordHeaderBytes && out.count < kMaxExtensionRecords) {
        ExtensionRecord record;
        std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(at), 4, record.tag.begin());
        const uint32_t length = getLE32(body.data() + at + 4);
        at += kRecordHeaderBytes;
        // The length is compared against the bytes left rather than added to the position, so a
        // huge length cannot wrap around.
        if (length > body.size() - at)
            break;
        record.payload = body.subspan(at, length);
        at += length;
        out.records[out.count++] = record;
    }
    return out;
}

bool StateExtensionWriter::add(const RecordTag& tag, std::span<const uint8_t> payload) noexcept
{
    // Current body size; 0 before the first record, when the header does not exist yet.
    const size_t body = bytes_.empty() ? 0 : bytes_.size() - kExtensionHeaderBytes;
    // The first test bounds the payload on its own, so the sum in the second test cannot overflow.
    if (payload.size() > kMaxExtensionBytes - kRecordHeaderBytes ||
        body + kRecordHeaderBytes + payload.size() > kMaxExtensionBytes)
        return false;
    // Any allocation failure in assign or resize is caught below and reported as false.
    try {
        if (bytes_.empty()) {
            bytes_.assign(kExtensionHeaderBytes, 0);
            std::copy(kMagic.begin(), kMagic.end(), bytes_.begin());
            putLE32(bytes_.data() + 4, kExtensionVersion);
        }
        const size_t at = bytes_.size();
        bytes_.resize(at + kRecordHeaderBytes + payload.size());
        std::copy(tag.begin(), tag.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
        putLE32(bytes_.data() + at + 4, static_cast<uint32_t>(payload.size()));
        std::copy(payload.begin(), payload.end(),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at + kRecordHeaderBytes));
        // Offset 8 always holds the byte count of every record written so far.
        putLE32(bytes_.data() + 8, static_cast<uint32_t>(bytes_.size() - kExtensionHeaderBytes));
        return true;
    } catch (...) {
        return false;
    }
}

std::vector<uint8_t> kitRecordPayload(std::string_view name)
{
    size_t length = std::min(name.size(), kMaxKitNameBytes);
    // Never end inside a UTF-8 sequence: back up over continuation bytes.
    if (length < name.size()) {
        // name[length] is the first byte cut off. If it is a continuation byte, its character
        // began earlier and is dropped whole. Example: a 3-byte character at 254..256 makes the
        // cut land on 255, which backs up to 254.
        while (length > 0 && (static_cast<uint8_t>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::vector<uint8_t> payload(3 + length);
    payload[0] = kKitRecordVersion;
    // Lengths are at most 255, so the high byte written next is always 0.
    payload[1] = static_cast<uint8_t>(length);
    payload[2] = static_cast<uint8_t>(length >> 8);
    std::copy_n(name.begin(), length, payload.begin() + 3);
    return payload;
}

std::string kitNameOfRecord(std::span<const uint8_t> payload)
{
    if (payload.size() < 3 || payload[0] != kKitRecordVersion)
        return {};
    // << binds tighter than |, so this is payload[1] + 256 * payload[2].
    const size_t length = static_cast<size_t>(payload[1]) | static_cast<size_t>(payload[2]) << 8;
    if (length > kMaxKitNameBytes || length > payload.size() - 3)
        return {};
    std::string name(reinterpret_cast<const char*>(payload.data() + 3), length);
    // A name with a zero byte cannot name a kit file.
    if (name.find('\0') != std::string::npos)
        return {};
    return name;
}

}  // namespace bf
