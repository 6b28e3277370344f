/*
 * Converts a GrooveSlot to and from its fixed 192-byte record. Each stored field becomes a 32-bit
 * little-endian integer at a fixed offset, and each bool becomes 0 or 1. toBytes starts from an
 * all-zero record, so every byte not named in the offset table stays zero. fromBytes reads the
 * same offsets into a fresh slot and hands it out only when the input is long enough.
 */
#include "grooves/GrooveSlot.h"

namespace bf {
namespace {

// Byte offsets of the record's fields. The gaps (32..135 list pointers and storage, 156, 160..175
// name and data pointers) hold in-process values and are written as zeros.
constexpr size_t kSuperStyleAt = 0;
constexpr size_t kStyleAt = 4;
constexpr size_t kGrooveAt = 8;
constexpr size_t kFillAt = 12;
constexpr size_t kReserved16At = 16;
constexpr size_t kVelocityOffsetAt = 20;
constexpr size_t kKindAt = 24;
constexpr size_t kFoundAt = 28;
constexpr size_t kReserved144At = 144;
constexpr size_t kCountQueryAt = 148;
constexpr size_t kCountResultAt = 152;
constexpr size_t kOffsetAt = 176;
constexpr size_t kSizeAt = 180;
constexpr size_t kBarsAt = 184;
constexpr size_t kMarkerAt = 188;

// Writes the value's two's-complement bits least significant byte first, whatever the host's byte
// order: 258 gives 02 01 00 00, and -1 gives four FF bytes.
void put(GrooveSlot::Record& r, size_t at, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        r[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Inverse of put: joins the four bytes least significant first, so get after put returns the same
// value, negative ones included.
int32_t get(const uint8_t* bytes, size_t at)
{
    uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i)
        u |= uint32_t{bytes[at + i]} << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

GrooveSlot::Record GrooveSlot::toBytes() const noexcept
{
    // Value-initialised, so the gaps between the listed offsets go out as zeros.
    Record r{};
    put(r, kSuperStyleAt, superStyle);
    put(r, kStyleAt, style);
    put(r, kGrooveAt, groove);
    put(r, kFillAt, fill);
    put(r, kReserved16At, reserved16);
    put(r, kVelocityOffsetAt, velocityOffset);
    put(r, kKindAt, kind);
    put(r, kFoundAt, found ? 1 : 0);
    put(r, kReserved144At, reserved144);
    put(r, kCountQueryAt, countQuery ? 1 : 0);
    put(r, kCountResultAt, countResult);
    put(r, kOffsetAt, offset);
    put(r, kSizeAt, size);
    put(r, kBarsAt, bars);
    put(r, kMarkerAt, marker);
    return r;
}

bool GrooveSlot::fromBytes(const uint8_t* bytes, size_t length, GrooveSlot& out) noexcept
{
    if (bytes == nullptr || length < kRecordSize)
        return false;
    // Starts from a default slot, so the pointer fields are null, and `out` is written only after
    // the length check has passed.
    GrooveSlot s;
    s.superStyle = get(bytes, kSuperStyleAt);
    s.style = get(bytes, kStyleAt);
    s.groove = get(bytes, kGrooveAt);
    s.fill = get(bytes, kFillAt);
    s.reserved16 = get(bytes, kReserved16At);
    s.velocityOffset = get(bytes, kVelocityOffsetAt);
    s.kind = get(bytes, kKindAt);
    s.found = bytes[kFoundAt] != 0;  // a bool in the low byte
    s.reserved144 = get(bytes, kReserved144At);
    // Unlike found, all four bytes decide countQuery: any nonzero value reads as true.
    s.countQuery = get(bytes, kCountQueryAt) != 0;
    s.countResult = get(bytes, kCountResultAt);
    s.offset = get(bytes, kOffsetAt);
    s.size = get(bytes, kSizeAt);
    s.bars = get(bytes, kBarsAt);
    s.marker = get(bytes, kMarkerAt);
    out = s;
    return true;
}

}  // namespace bf
