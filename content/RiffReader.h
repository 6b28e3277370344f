#pragma once
// A portable reader for RIFF wave files: the development wave-folder mode reads its samples
// from such files instead of a content file.
//
// Thread: MT (file I/O).
#include "content/SampleSource.h"
#include "platform/ReadOnlyFile.h"

#include <optional>
#include <string>

namespace bf {

struct WaveFormat
{
    uint16_t formatTag = 0;  // 1: integer PCM
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint64_t dataOffset = 0;  // of the data chunk's first byte in the file
    uint64_t dataSize = 0;    // the data chunk's size, cut to the bytes the file holds
};

// The format of a RIFF file of form type WAVE with a "fmt " chunk of at least 16 bytes
// giving integer PCM (tag 1) with at least one channel and 8 or more bits per sample, and a
// "data" chunk; none otherwise. Chunks may come in any order.
std::optional<WaveFormat> readWaveFormat(const SampleSource& file) noexcept;

// Decodes `frames` frames of 16-bit PCM from the data chunk, 600 values at a time:
// `channel1` takes the first value of each frame, `channel2` the last, each / 32768. False
// when the data cannot be read in full (the arrays are then partly written).
bool decodeWave16(const SampleSource& file, const WaveFormat& format, int32_t frames,
                  float* channel1, float* channel2) noexcept;

// A whole file as a byte source.
class FileByteSource final : public SampleSource
{
public:
    // False when `path` is not a regular file that can be opened for reading.
    bool open(const std::string& path) noexcept;
    uint64_t size() const noexcept override { return file_.size(); }
    bool read(uint64_t offset, size_t bytes, uint8_t* out) const noexcept override;

private:
    platform::ReadOnlyFile file_;
};

}  // namespace bf
