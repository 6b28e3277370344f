/*
 * Parses a RIFF WAVE file chunk by chunk through a SampleSource to find its PCM format and data
 * chunk, then decodes interleaved 16-bit data into float channels in fixed-size reads.
 * FileByteSource supplies a file's bytes with range checks. decodeWave16 depends on the offset,
 * size and channel count that readWaveFormat produced. Values are assembled byte by byte in
 * little-endian order, so the host's byte order does not matter.
 */
#include "content/RiffReader.h"

#include <algorithm>

namespace bf {
namespace {

// 600 values make a 1200-byte stack buffer per read in decodeWave16.
constexpr size_t kValuesPerRead = 600;

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool isId(const uint8_t* p, const char (&id)[5])
{
    return std::memcmp(p, id, 4) == 0;
}

}  // namespace

std::optional<WaveFormat> readWaveFormat(const SampleSource& file) noexcept
{
    uint8_t header[12];
    if (!file.read(0, sizeof(header), header) || !isId(header, "RIFF") || !isId(header + 8, "WAVE"))
        return std::nullopt;
    // The RIFF size counts the bytes after its first 8 and is capped at the file size. For
    // example, a size field of 36 gives an end of 44, even in a longer file.
    const uint64_t riffEnd = std::min<uint64_t>(8 + uint64_t{le32(header + 4)}, file.size());

    WaveFormat format;
    bool haveFormat = false;
    bool haveData = false;
    // Every step moves on by at least the 8 header bytes, so the walk ends.
    for (uint64_t at = 12; at + 8 <= riffEnd && !(haveFormat && haveData);) {
        uint8_t chunk[8];
        if (!file.read(at, sizeof(chunk), chunk))
            break;
        const uint64_t body = at + 8;
        const uint64_t size = le32(chunk + 4);
        if (!haveFormat && isId(chunk, "fmt ")) {
            uint8_t fmt[16];
            if (size < sizeof(fmt) || !file.read(body, sizeof(fmt), fmt))
                return std::nullopt;
            format.formatTag = le16(fmt);
            format.channels = le16(fmt + 2);
            format.sampleRate = le32(fmt + 4);
            format.bitsPerSample = le16(fmt + 14);
            haveFormat = true;
        } else if (!haveData && isId(chunk, "data")) {
            format.dataOffset = body;
            // A data chunk that starts past the file's end gets size 0. One that runs past the end
            // is cut to the bytes present.
            format.dataSize = body < file.size() ? std::min(size, file.size() - body) : 0;
            haveData = true;
        }
        // A 32-bit size added to a 64-bit position cannot wrap. An odd size such as 3 moves to
        // body + 4.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    // Channel count and sample size must allow frames to be counted at all.
    if (!haveFormat || !haveData || format.formatTag != 1 || format.channels == 0 ||
        format.bitsPerSample < 8)
        return std::nullopt;
    return format;
}

bool decodeWave16(const SampleSource& file, const WaveFormat& format, int32_t frames,
                  float* channel1, float* channel2) noexcept
{
    const uint64_t channels = format.channels;
    const uint64_t values = static_cast<uint64_t>(frames) * channels;
    if (frames < 0 || format.bitsPerSample != 16 || values * 2 > format.dataSize)
        return false;
    uint8_t bytes[kValuesPerRead * 2];
    for (uint64_t done = 0; done < values;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(kValuesPerRead, values - done));
        if (!file.read(format.dataOffset + done * 2, count * 2, bytes))
            return false;
        for (size_t k = 0; k < count; ++k, ++done) {
            // The cast makes 0xFFFF read as -1, which gives -1/32768.
            const float v = static_cast<int16_t>(le16(bytes + 2 * k)) / 32768.0f;
            const uint64_t frame = done / channels;
            const uint64_t slot = done % channels;
            // For mono, slot 0 is also the last slot, so both arrays get the same value. With
            // three channels, the middle one is dropped.
            if (slot == 0)
                channel1[frame] = v;
            if (slot == channels - 1)
                channel2[frame] = v;
        }
    }
    return true;
}

bool FileByteSource::open(const std::string& path) noexcept
{
    return file_.open(path);
}

bool FileByteSource::read(uint64_t offset, size_t bytes, uint8_t* out) const noexcept
{
    // The offset is checked first so that size() - offset cannot wrap.
    if (!file_.isOpen() || offset > size() || bytes > size() - offset)
        return false;
    return file_.readAt(offset, bytes, out) == bytes;
}

}  // namespace bf
