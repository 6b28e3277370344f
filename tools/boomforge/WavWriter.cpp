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
    for (const float v : samples) {
        const float magnitude = std::fabs(v);
        peak_ = std::max(peak_, magnitude);
        overFullScale_ += magnitude > 1.0f ? 1 : 0;
    }
    const auto frames = static_cast<sf_count_t>(samples.size() / 2);
    if (frames == 0)
        return true;
    const sf_count_t written =
        sf_writef_float(static_cast<SNDFILE*>(file_), samples.data(), frames);
    frames_ += written;
    return written == frames;
}

bool WavWriter::close()
{
    if (file_ == nullptr)
        return true;
    const bool pieces = finishPiece();
    const bool last = writePiece(gathering_);
    gathering_.clear();
    const bool ok = sf_close(static_cast<SNDFILE*>(file_)) == 0;
    file_ = nullptr;
    return pieces && last && ok;
}

}  // namespace bf::tool
