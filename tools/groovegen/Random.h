// A small deterministic random source. Its output is the same on every compiler and library
// (unlike the std distributions), so the generated library is identical wherever it is built.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace bf::groovegen {

class Random
{
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // A seed made from a fixed base and the item's coordinates, so each item has its own
    // stream and adding an item elsewhere changes nothing here.
    static uint64_t seedFor(std::initializer_list<int> coordinates)
    {
        uint64_t h = 0xB0057F0E6E5EEDull;
        for (int c : coordinates)
            h = mix(h ^ (static_cast<uint64_t>(static_cast<uint32_t>(c)) + 0x9E3779B97F4A7C15ull));
        return h;
    }

    uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ull;
        return mix(state_);
    }

    // Uniform in [low, high].
    int between(int low, int high)
    {
        const uint64_t span = static_cast<uint64_t>(high - low) + 1;
        return low + static_cast<int>(next() % span);
    }

    bool chance(int percent) { return between(0, 99) < percent; }

private:
    static uint64_t mix(uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    uint64_t state_;
};

}  // namespace bf::groovegen
