/*
 * Reads recordings into float planar buffers and writes buffers back out as PCM WAV files, both
 * through libsndfile, and measures a buffer's peak. Reading folds the file's interleaved frames
 * into at most two channels. Writing does the reverse, interleaving the planar channels before one
 * frame-counted write.
 */
#include "tools/mkcontent/AudioFile.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace bf::mkcontent {

// Largest absolute sample over every channel, so a negative spike counts as much as a positive
// one; an empty buffer gives 0.
float peakOf(const AudioBuffer& audio)
{
    float peak = 0.0f;
    for (const auto& channel : audio.channels) {
        for (float v : channel) {
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

bool readAudioFile(const std::string& path, AudioBuffer& out, std::string& error)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // With a null handle, sf_strerror reports why the last sf_open failed.
        error = "cannot read audio file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.frames <= 0 || info.samplerate <= 0) {
        sf_close(file);
        error = "audio file " + path + " holds no samples";
        return false;
    }
    const int kept = std::min(info.channels, 2);
    out.rate = info.samplerate;
    out.channels.assign(static_cast<size_t>(kept), std::vector<float>());
    for (auto& channel : out.channels) {
        channel.reserve(static_cast<size_t>(info.frames));
    }
    // Interleaved reads in slices, split into the planar channels as they come.
    constexpr sf_count_t kSlice = 8192;
    // The slice is sized for every channel of the file, not just the kept ones, because libsndfile
    // always delivers whole frames.
    std::vector<float> slice(static_cast<size_t>(kSlice * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file, slice.data(), kSlice);
        if (got <= 0) {
            break;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            for (int c = 0; c < kept; ++c) {
                // The stride is the file's full channel count: in a 4-channel file, frame 3 of
                // channel 1 sits at 3*4+1 = 13, and channels 2 and 3 are skipped.
                out.channels[static_cast<size_t>(c)].push_back(
                    slice[static_cast<size_t>(i * info.channels + c)]);
            }
        }
    }
    // A short or failed read only ends the loop, so decode errors are caught here after it.
    const int status = sf_error(file);
    sf_close(file);
    if (status != SF_ERR_NO_ERROR || out.frames() == 0) {
        error = "cannot decode audio file " + path;
        return false;
    }
    return true;
}

bool writeWavFile(const std::string& path, const AudioBuffer& audio, int bits, std::string& error)
{
    SF_INFO info{};
    info.samplerate = audio.rate;
    info.channels = audio.channelCount();
    // Any value other than 24 for `bits` gives 16-bit samples.
    info.format = SF_FORMAT_WAV | (bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const size_t frames = audio.frames();
    const size_t channels = audio.channels.size();
    std::vector<float> interleaved(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            interleaved[i * channels + c] = audio.channels[c][i];
        }
    }
    const sf_count_t written =
        sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    // Success needs both every frame written and a clean close, since the close can still fail to
    // flush.
    const bool ok = sf_close(file) == 0 && written == static_cast<sf_count_t>(frames);
    if (!ok) {
        error = "cannot write " + path;
    }
    return ok;
}

}  // namespace bf::mkcontent
