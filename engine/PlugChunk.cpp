// The state chunk: how the program's values are stored in a host project.
#include "engine/ByteOrder.h"
#include "engine/Plug.h"

#include <algorithm>

namespace bf {
namespace {

constexpr int32_t kChunkVersion = 2;
constexpr int32_t kHeaderSize = 8;
constexpr int32_t kFirstMappingId = 89;
constexpr int32_t kLastMappingId = 139;

}  // namespace

void CPlug::writeChunk(const float* values, uint8_t* out)
{
    putLE32(out, kChunkVersion);
    putLE32(out + 4, kChunkSize);
    for (int32_t i = 0; i < kNumParameters; ++i)
        putLEFloat(out + kHeaderSize + 4 * i, values[i]);
}

void CPlug::readChunk(const uint8_t* bytes, int32_t size, float* values)
{
    if (!bytes)
        return;
    const int32_t version = size >= 4 ? static_cast<int32_t>(getLE32(bytes)) : 0;
    for (int32_t i = 0; i < kNumParameters && kHeaderSize + 4 * (i + 1) <= size; ++i) {
        float value = getLEFloat(bytes + kHeaderSize + 4 * i);
        // Version 1 stored the note mapping two octaves lower. A value beyond the top (a
        // damaged chunk) counts as the top, so that the note index stays an int.
        if (version == 1 && i >= kFirstMappingId && i <= kLastMappingId && value > 0.0f)
            value = static_cast<float>(24 + static_cast<int32_t>(std::min(value, 1.0f) * 128.0f)) /
                    128.0f;
        values[i] = value;
    }
}

void CPlug::getChunk(uint8_t* out) const
{
    writeChunk(program_.values, out);
}

void CPlug::setChunk(const uint8_t* bytes, int32_t size)
{
    loadingProgram_ = true;
    readChunk(bytes, size, program_.values);
    loadingProgram_ = false;
    setProgram(0);
    sendDataToEditor(213, nullptr, 0);
}

}  // namespace bf
