#include "kitimport/Dither.h"

#include <algorithm>
#include <cmath>

namespace bf::kitimport {
namespace {

// SplitMix64: small, fast, and the same on every platform.
class Random
{
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    // Uniform in [0, 1).
    double next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    uint64_t state_;
};

}  // namespace

std::vector<int16_t> ditherTo16(const AudioBuffer& audio, double scale, uint64_t seed)
{
    Random random(seed);
    std::vector<int16_t> out;
    out.reserve(audio.frames() * audio.channels.size());
    for (const auto& channel : audio.channels) {
        for (float v : channel) {
            // The sum of two uniform values minus one is triangular on (-1, 1) LSB.
            const double noise = random.next() + random.next() - 1.0;
            const double q = std::floor(v * scale * 32768.0 + noise + 0.5);
            out.push_back(static_cast<int16_t>(std::clamp(q, -32768.0, 32767.0)));
        }
    }
    return out;
}

}  // namespace bf::kitimport
