#include "tools/boomforge/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace bf::tool {

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const std::string& path, int32_t sampleRate, int32_t bits, std::string& error)
{
    close();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    const int subtype =
        bits == 16 ? SF_FORMAT_PCM_16 : (bits == 32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = "cannot create " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Integer files clip at full scale rather than wrap around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    file_ = file;
    peak_ = 0.0f;
    overFullScale_ = 0;
    float_ = bits == 32;
    frames_ = 0;
    return true;
}

bool WavWriter::write(const float* left, const float* right, int32_t frames)
{
    if (file_ == nullptr || frames < 0)
        return false;
    // Blocks are gathered and handed to the file a large piece at a time: one write per
    // piece instead of one per block.
    if (interleaved_.capacity() < 2 * kBufferFrames)
        interleaved_.reserve(2 * kBufferFrames);
    for (int32_t i = 0; i < frames; ++i) {
        if (interleaved_.size() >= 2 * kBufferFrames && !flush())
            return false;
        interleaved_.push_back(left[i]);
        interleaved_.push_back(right[i]);
        const float l = std::fabs(left[i]);
        const float r = std::fabs(right[i]);
        peak_ = std::max({peak_, l, r});
        overFullScale_ += (l > 1.0f ? 1 : 0) + (r > 1.0f ? 1 : 0);
    }
    return true;
}

bool WavWriter::flush()
{
    const auto frames = static_cast<sf_count_t>(interleaved_.size() / 2);
    if (frames == 0)
        return true;
    const sf_count_t written =
        sf_writef_float(static_cast<SNDFILE*>(file_), interleaved_.data(), frames);
    interleaved_.clear();
    frames_ += written;
    return written == frames;
}

bool WavWriter::close()
{
    if (file_ == nullptr)
        return true;
    const bool flushed = flush();
    const bool ok = sf_close(static_cast<SNDFILE*>(file_)) == 0;
    file_ = nullptr;
    return flushed && ok;
}

}  // namespace bf::tool
