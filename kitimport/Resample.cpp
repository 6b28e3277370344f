/*
 * Converts a buffer to outRate and transposes it by semitones in a single libsoxr oneshot pass
 * over planar float channels. On success the buffer's channels and rate are replaced. On failure
 * the buffer is left as it was and error holds the libsoxr message.
 */
#include "kitimport/Resample.h"

#include <cmath>
#include <soxr.h>

namespace bf::kitimport {

bool resample(AudioBuffer& audio, int outRate, double semitones, std::string& error)
{
    if (audio.rate == outRate && semitones == 0.0) {
        return true;
    }
    // Transposing up by s semitones is reading the recording as if it had been made at a
    // rate 2^(s/12) higher.
    const double inRate = audio.rate * std::pow(2.0, semitones / 12.0);
    const size_t inFrames = audio.frames();
    // The 16 extra frames absorb rounding in the length estimate.
    const size_t outCapacity =
        static_cast<size_t>(std::ceil(static_cast<double>(inFrames) * outRate / inRate)) + 16;
    const unsigned channels = static_cast<unsigned>(audio.channels.size());

    std::vector<std::vector<float>> converted(channels, std::vector<float>(outCapacity));
    std::vector<const float*> in(channels);
    std::vector<float*> out(channels);
    for (unsigned c = 0; c < channels; ++c) {
        in[c] = audio.channels[c].data();
        out[c] = converted[c].data();
    }
    // SOXR_FLOAT32_S is split (planar) float, which is why in and out are arrays of one pointer
    // per channel.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    size_t done = 0;
    const soxr_error_t failure =
        soxr_oneshot(inRate, outRate, channels, in.data(), inFrames, nullptr, out.data(),
                     outCapacity, &done, &io, &quality, &runtime);
    if (failure != nullptr) {
        error = std::string("resampling failed: ") + failure;
        return false;
    }
    // Trims each channel to the frames libsoxr actually produced, dropping the unused headroom.
    for (auto& channel : converted) {
        channel.resize(done);
    }
    audio.channels = std::move(converted);
    audio.rate = outRate;
    return true;
}

}  // namespace bf::kitimport
