/*
 * Compresses audio in place, frame by frame. Each frame's loudest channel drives one peak
 * envelope, compressorGainDb turns its level into a gain, and that gain plus make-up is applied to
 * every channel alike.
 */
#include "kitimport/Compressor.h"

#include <algorithm>
#include <cmath>

namespace bf::kitimport {

double compressorGainDb(double levelDb, const CompressorSettings& settings)
{
    // Ratio 4 gives slope -0.75; ratios below 1 are taken as 1, giving slope 0 and no reduction.
    const double slope = 1.0 / std::max(1.0, settings.ratio) - 1.0;  // <= 0
    const double over = levelDb - settings.thresholdDb;
    const double halfKnee = settings.kneeDb / 2.0;
    if (over <= -halfKnee) {
        return 0.0;
    }
    if (over < halfKnee) {
        // Quadratic blend from slope 0 to the full slope across the knee.
        const double x = over + halfKnee;
        // With knee 6 and slope -0.75, over 3 gives x 6 and -2.25 dB, equal to slope times over,
        // so the curve is continuous. A zero knee never reaches here.
        return slope * x * x / (2.0 * settings.kneeDb);
    }
    return slope * over;
}

void compress(AudioBuffer& audio, const CompressorSettings& settings)
{
    const size_t frames = audio.frames();
    const double rate = audio.rate > 0 ? audio.rate : 44100.0;
    // One-pole smoothing coefficients: the envelope covers 1 - 1/e of a step within the time
    // constant.
    const double attack = std::exp(-1.0 / (rate * std::max(settings.attackMs, 0.01) * 0.001));
    // Times below 0.01 ms are raised to it.
    const double release = std::exp(-1.0 / (rate * std::max(settings.releaseMs, 0.01) * 0.001));
    const double makeup = std::pow(10.0, settings.makeupDb / 20.0);
    double envelope = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        double level = 0.0;
        for (const auto& channel : audio.channels) {
            level = std::max(level, static_cast<double>(std::fabs(channel[i])));
        }
        const double coefficient = level > envelope ? attack : release;
        envelope = coefficient * envelope + (1.0 - coefficient) * level;
        // The 1e-9 floor keeps silence at -180 dB instead of taking log10 of zero.
        const double levelDb = 20.0 * std::log10(std::max(envelope, 1e-9));
        const double gain = std::pow(10.0, compressorGainDb(levelDb, settings) / 20.0) * makeup;
        for (auto& channel : audio.channels) {
            channel[i] = static_cast<float>(channel[i] * gain);
        }
    }
}

}  // namespace bf::kitimport
