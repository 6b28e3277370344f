// The state chunk: how the program's values are stored in a host project.
#include "engine/Plug.h"

#include <cstring>

namespace bf {
namespace {

constexpr int32_t kChunkVersion = 2;
constexpr int32_t kHeaderSize = 8;
constexpr int32_t kFirstMappingId = 89;
constexpr int32_t kLastMappingId = 139;

void putLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t getLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

void CPlug::writeChunk(const float* values, uint8_t* out)
{
    putLE32(out, kChunkVersion);
    putLE32(out + 4, kChunkSize);
    for (int32_t i = 0; i < kNumParameters; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        putLE32(out + kHeaderSize + 4 * i, bits);
    }
}

void CPlug::getChunk(uint8_t* out) const
{
    writeChunk(program_.values, out);
}

void CPlug::setChunk(const uint8_t* bytes, int32_t size)
{
    if (!bytes)
        size = 0;
    loadingProgram_ = true;
    const int32_t version = size >= 4 ? static_cast<int32_t>(getLE32(bytes)) : 0;
    for (int32_t i = 0; i < kNumParameters && kHeaderSize + 4 * (i + 1) <= size; ++i) {
        const uint32_t bits = getLE32(bytes + kHeaderSize + 4 * i);
        float value;
        std::memcpy(&value, &bits, 4);
        // Version 1 stored the note mapping two octaves lower.
        if (version == 1 && i >= kFirstMappingId && i <= kLastMappingId && value > 0.0f)
            value = static_cast<float>(24 + static_cast<int32_t>(value * 128.0f)) / 128.0f;
        program_.values[i] = value;
    }
    loadingProgram_ = false;
    setProgram(0);
    sendDataToEditor(213, nullptr, 0);
}

}  // namespace bf
