/*
 * Runs offline shaping in place on one buffer: two second-order filters built from one coefficient
 * design, a hard cut with a fade, and a tail trim driven by RMS over 10 ms windows. The public cut
 * functions only choose the filter type; `filter` designs the coefficients once per call and runs
 * every channel through its own zeroed history. `cutWithFade` and `trimTail` resize every channel
 * to the same length before fading, so all channels keep one frame count. Both use the same
 * raised-cosine ramp, whose last frame is scaled to exactly zero.
 */
#include "kitimport/Shaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf::kitimport {
namespace {

struct Biquad
{
    // Coefficients already divided by a0; the feedback terms a1 and a2 are subtracted in the
    // difference equation.
    double b0, b1, b2, a1, a2;
};

// Filter coefficients after the well-known audio-EQ cookbook, Q = 1/sqrt(2) (Butterworth).
Biquad design(bool highPass, double hz, double rate)
{
    // Normalised angular frequency, e.g. 1000 Hz at 48000 Hz gives about 0.131 rad.
    const double w0 = 2.0 * std::numbers::pi * hz / rate;
    const double alpha = std::sin(w0) / std::numbers::sqrt2;  // sin(w0) / (2 Q)
    const double cosw = std::cos(w0);
    const double a0 = 1.0 + alpha;
    Biquad q{};
    if (highPass) {
        q.b0 = (1.0 + cosw) / 2.0 / a0;
        q.b1 = -(1.0 + cosw) / a0;
    } else {
        q.b0 = (1.0 - cosw) / 2.0 / a0;
        q.b1 = (1.0 - cosw) / a0;
    }
    q.b2 = q.b0;
    q.a1 = -2.0 * cosw / a0;
    q.a2 = (1.0 - alpha) / a0;
    return q;
}

void filter(AudioBuffer& audio, bool highPass, double hz)
{
    // At 44100 Hz the limit is 22050 Hz; anything at or above it, or not positive, leaves the
    // samples unchanged.
    if (hz <= 0.0 || hz >= audio.rate / 2.0) {
        return;
    }
    const Biquad q = design(highPass, hz, audio.rate);
    for (auto& channel : audio.channels) {
        // The history restarts at zero for each channel, so one channel's last samples never feed
        // the next.
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : channel) {
            const double x = v;
            // Direct form I, computed in double and rounded back to float only on store.
            const double y = q.b0 * x + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            v = static_cast<float>(y);
        }
    }
}

// Multiplies frames [end - fade, end) by a raised-cosine ramp from 1 to 0.
void fadeOut(AudioBuffer& audio, size_t end, size_t fade)
{
    // Clamping keeps `start` from wrapping below zero; a fade of 0 leaves the loop empty, so there
    // is no division by zero.
    fade = std::min(fade, end);
    const size_t start = end - fade;
    for (auto& channel : audio.channels) {
        for (size_t i = start; i < end; ++i) {
            // t runs from 1/fade to 1, so the first frame is scaled just below 1 and the frame at
            // end - 1 becomes 0.
            const double t = static_cast<double>(i - start + 1) / static_cast<double>(fade);
            channel[i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * t));
        }
    }
}

}  // namespace

void applyLowCut(AudioBuffer& audio, double hz)
{
    filter(audio, true, hz);
}

void applyHighCut(AudioBuffer& audio, double hz)
{
    filter(audio, false, hz);
}

void cutWithFade(AudioBuffer& audio, double cutSeconds, double fadeSeconds)
{
    // Seconds become frames by truncation, negatives count as 0: 0.5 s at 48000 Hz gives 24000
    // frames.
    const size_t end = static_cast<size_t>(std::max(0.0, cutSeconds) * audio.rate);
    const size_t fade = static_cast<size_t>(std::max(0.0, fadeSeconds) * audio.rate);
    if (end < audio.frames()) {
        for (auto& channel : audio.channels) {
            channel.resize(end);
        }
        fadeOut(audio, end, fade);
        return;
    }
    // The sound ends before the cut: fade only the part of the ramp that it reaches.
    const size_t frames = audio.frames();
    // Example: end 48000, fade 4800, 46000 frames: frames 43200 to 45999 are faded, and t stops at
    // 2800/4800, so the gain never reaches zero.
    const size_t rampStart = end > fade ? end - fade : 0;
    // With a fade of 0, rampStart equals end, which is at least `frames`, so this return also
    // prevents a division by zero below.
    if (frames <= rampStart) {
        return;
    }
    for (auto& channel : audio.channels) {
        for (size_t i = rampStart; i < frames; ++i) {
            const double t = static_cast<double>(i - rampStart + 1) / static_cast<double>(fade);
            channel[i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * t));
        }
    }
}

size_t trimTail(AudioBuffer& audio, double levelDb)
{
    const size_t frames = audio.frames();
    // 480 frames at 48000 Hz; at least 1 for very low rates.
    const size_t window = std::max<size_t>(1, static_cast<size_t>(audio.rate / 100));
    // levelDb -60 gives peak * 0.001; a silent buffer gives 0 and returns early.
    const double threshold = peakOf(audio) * std::pow(10.0, levelDb / 20.0);
    if (frames == 0 || threshold <= 0.0) {
        return 0;
    }
    size_t lastLoud = 0;  // end of the last window at or above the threshold
    for (size_t start = 0; start < frames; start += window) {
        const size_t end = std::min(frames, start + window);
        double loudest = 0.0;
        for (const auto& channel : audio.channels) {
            double sum = 0.0;
            for (size_t i = start; i < end; ++i) {
                sum += static_cast<double>(channel[i]) * channel[i];
            }
            // Dividing by the window's own length keeps a short final window comparable with full
            // ones.
            loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(end - start)));
        }
        if (loudest >= threshold) {
            lastLoud = end;
        }
    }
    // Example: 48000 frames, window 480, last loud window ending at 9600: keep 10080, remove
    // 37920, fade over 960 frames (rate / 50).
    const size_t keep = std::min(frames, lastLoud + window);
    if (keep >= frames) {
        // Many recordings are cut off while still ringing; a longer fade turns that edge into
        // a decay instead of a click.
        fadeOut(audio, frames, std::min(frames / 4, static_cast<size_t>(audio.rate / 2)));
        return 0;
    }
    for (auto& channel : audio.channels) {
        channel.resize(keep);
    }
    fadeOut(audio, keep, static_cast<size_t>(audio.rate / 50));
    return frames - keep;
}

}  // namespace bf::kitimport
