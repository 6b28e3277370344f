#include "tools/boomforge/WavWriter.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace bf::tool {
namespace {

// RIFF sizes are 32-bit; the data of one file stays below what they can count.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 256;

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// A peak value of the "PEAK" chunk, encoded as libsndfile's portable float writer encodes it:
// magnitudes below 1e-30 as zero, infinity as 0.5, every other value exactly.
void putPeak(std::vector<uint8_t>& out, float v)
{
    uint32_t bits = 0;
    if (std::isinf(v))
        bits = 0x3F000000;
    else if (!(std::fabs(static_cast<double>(v)) < 1e-30))
        std::memcpy(&bits, &v, sizeof bits);
    put32(out, bits);
}

// A sample as a 32-bit integer of full scale 2^31, clipped: the value scaled in single
// precision, rounded to the nearest integer, the top bits then taken as they stand (toward
// minus infinity), as libsndfile converts float to 16- and 24-bit PCM with clipping on.
int32_t fullScale32(float v)
{
    const float scaled = v * 2147483648.0f;
    if (static_cast<double>(scaled) >= 2147483647.0)
        return INT32_MAX;
    if (static_cast<double>(scaled) <= -2147483648.0)
        return INT32_MIN;
    if (std::isnan(scaled))
        return 0;
    return static_cast<int32_t>(std::nearbyint(scaled));
}

}  // namespace

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const std::string& path, int32_t sampleRate, int32_t bits, std::string& error)
{
    close();
    if (bits != 16 && bits != 24 && bits != 32) {
        error = "cannot create " + path + ": " + std::to_string(bits) + "-bit files not supported";
        return false;
    }
    bits_ = bits;
    sampleRate_ = sampleRate;
    peak_ = 0.0f;
    channelPeak_ = {};
    channelPeakFrame_ = {};
    overFullScale_ = 0;
    frames_ = 0;
    peakTime_ = std::time(nullptr);
    std::FILE* file = platform::openFile(path, "wb");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // The header of an empty file; close() writes the final one over it.
    const std::vector<uint8_t> head = header();
    if (std::fwrite(head.data(), 1, head.size(), file) != head.size()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::fclose(file);
        return false;
    }
    file_ = file;
    return true;
}

std::vector<uint8_t> WavWriter::header() const
{
    constexpr uint32_t channels = 2;
    const auto bytesPerSample = static_cast<uint32_t>(bits_ / 8);
    const auto dataBytes = static_cast<uint32_t>(frames_) * channels * bytesPerSample;
    std::vector<uint8_t> chunks;
    chunks.reserve(96);
    putTag(chunks, "RIFF");
    put32(chunks, 0);  // below, once the size is known
    putTag(chunks, "WAVE");
    putTag(chunks, "fmt ");
    put32(chunks, 16);
    put16(chunks, bits_ == 32 ? 3 : 1);  // IEEE float or PCM
    put16(chunks, channels);
    put32(chunks, static_cast<uint32_t>(sampleRate_));
    put32(chunks, static_cast<uint32_t>(sampleRate_) * channels * bytesPerSample);
    put16(chunks, channels * bytesPerSample);
    put16(chunks, static_cast<uint32_t>(bits_));
    if (bits_ == 32) {
        putTag(chunks, "fact");
        put32(chunks, 4);
        put32(chunks, static_cast<uint32_t>(frames_));
        // Version, time stamp, then the peak of each channel and the frame where it first
        // occurs.
        putTag(chunks, "PEAK");
        put32(chunks, 8 + 8 * channels);
        put32(chunks, 1);
        put32(chunks, static_cast<uint32_t>(peakTime_));
        for (size_t c = 0; c < channels; ++c) {
            putPeak(chunks, channelPeak_[c]);
            put32(chunks, static_cast<uint32_t>(channelPeakFrame_[c]));
        }
    }
    putTag(chunks, "data");
    put32(chunks, dataBytes);
    const auto riffBytes = static_cast<uint32_t>(chunks.size() - 8) + dataBytes;
    for (size_t b = 0; b < 4; ++b)
        chunks[4 + b] = static_cast<uint8_t>(riffBytes >> (8 * b));
    return chunks;
}

bool WavWriter::write(const float* left, const float* right, int32_t frames)
{
    if (file_ == nullptr || frames < 0)
        return false;
    // Blocks are gathered into large pieces; a full piece goes to the file on a thread of its
    // own while the next one is gathered.
    constexpr size_t piece = 2 * kPieceFrames;
    int32_t done = 0;
    while (done < frames) {
        if (gathering_.size() >= piece && !handOver())
            return false;
        const size_t at = gathering_.size();
        const auto take = static_cast<int32_t>(
            std::min<size_t>((piece - at) / 2, static_cast<size_t>(frames - done)));
        gathering_.resize(at + 2 * static_cast<size_t>(take));
        float* out = gathering_.data() + at;
        const float* l = left + done;
        const float* r = right + done;
        for (size_t i = 0; i < static_cast<size_t>(take); ++i) {
            out[2 * i] = l[i];
            out[2 * i + 1] = r[i];
        }
        done += take;
    }
    return true;
}

bool WavWriter::finishPiece()
{
    if (!writing_.valid())
        return true;
    return writing_.get();
}

bool WavWriter::handOver()
{
    if (!finishPiece())
        return false;
    std::swap(gathering_, written_);
    gathering_.clear();
    try {
        writing_ = std::async(std::launch::async, [this] { return writePiece(written_); });
    } catch (...) {  // no thread: written here
        return writePiece(written_);
    }
    return true;
}

bool WavWriter::writePiece(const std::vector<float>& samples)
{
    const size_t frames = samples.size() / 2;
    if (frames == 0)
        return true;
    const auto bytesPerSample = static_cast<size_t>(bits_ / 8);
    const uint64_t dataBytes =
        static_cast<uint64_t>(frames_ + static_cast<int64_t>(frames)) * 2 * bytesPerSample;
    if (dataBytes > kMaxDataBytes)
        return false;

    bytes_.resize(samples.size() * bytesPerSample);
    uint8_t* out = bytes_.data();
    for (size_t i = 0; i < samples.size(); ++i) {
        const float v = samples[i];
        const float magnitude = std::fabs(v);
        peak_ = std::max(peak_, magnitude);
        overFullScale_ += magnitude > 1.0f ? 1 : 0;
        const size_t channel = i & 1;
        if (magnitude > channelPeak_[channel]) {
            channelPeak_[channel] = magnitude;
            channelPeakFrame_[channel] = frames_ + static_cast<int64_t>(i / 2);
        }
        if (bits_ == 32) {
            uint32_t word = 0;
            std::memcpy(&word, &v, sizeof word);
            for (int b = 0; b < 4; ++b)
                *out++ = static_cast<uint8_t>(word >> (8 * b));
        } else {
            const auto word = static_cast<uint32_t>(fullScale32(v));
            for (int b = 32 - bits_; b < 32; b += 8)
                *out++ = static_cast<uint8_t>(word >> b);
        }
    }
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size())
        return false;
    frames_ += static_cast<int64_t>(frames);
    return true;
}

bool WavWriter::close()
{
    if (file_ == nullptr)
        return true;
    const bool pieces = finishPiece();
    const bool last = writePiece(gathering_);
    gathering_.clear();
    const std::vector<uint8_t> head = header();
    const bool headerOk = platform::seekFile(file_, 0, SEEK_SET) &&
                          std::fwrite(head.data(), 1, head.size(), file_) == head.size();
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return pieces && last && headerOk && ok;
}

}  // namespace bf::tool
