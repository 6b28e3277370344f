// A dense two-minute MIDI file for the benchmarks that render through the whole plug-in.
#pragma once

#include "tools/boomforge/Smf.h"

#include <cstdint>
#include <vector>

namespace bf::bench {

// 70 bars at 140 bpm: sixteenth hi-hats worked by the pedal controller with half-open and
// open hits and pedal chicks, kick and snare with ghost notes and side-sticks, tom fills every
// fourth bar, ride and bell sections, crashes (one choked by pressure, one by the choked
// piece), china and splash.
inline std::vector<uint8_t> denseMidiFile()
{
    constexpr uint32_t kDivision = 480;
    constexpr uint32_t kSixteenth = kDivision / 4;
    std::vector<tool::SmfOut> events;
    const auto hit = [&events](uint32_t tick, uint8_t note, uint8_t velocity) {
        events.push_back({tick, 0x99, note, velocity});
        events.push_back({tick + kSixteenth / 2, 0x89, note, 0});
    };
    for (uint32_t bar = 0; bar < 70; ++bar) {
        const uint32_t start = bar * 16 * kSixteenth;
        const bool fill = bar % 4 == 3;
        const bool rideSection = (bar / 8) % 2 == 1;
        for (uint32_t s = 0; s < 16; ++s) {
            const uint32_t t = start + s * kSixteenth;
            const auto accent = static_cast<uint8_t>(s % 4 == 0 ? 110 : 70 + (s * 7) % 30);
            if (fill && s >= 8) {
                const uint8_t toms[4] = {48, 45, 41, 38};
                hit(t, toms[(s - 8) / 2], accent);
                continue;
            }
            if (rideSection) {
                hit(t, s % 4 == 2 ? 53 : 51, accent);
            } else {
                events.push_back({t, 0xb9, 4, static_cast<uint8_t>((s * 37) % 128)});
                hit(t, s == 14 ? 46 : (s == 6 ? 44 : 42), accent);
            }
            if (s % 8 == 0 || s == 10 || (bar % 2 == 1 && s == 7))
                hit(t, 36, 115);
            if (s == 4 || s == 12)
                hit(t, bar % 8 == 5 ? 37 : 38, 120);
            else if (s % 2 == 1)
                hit(t, 38, 35);
        }
        if (bar % 8 == 0) {
            hit(start, 49, 120);
            hit(start, 57, 100);
            events.push_back({start + 8 * kSixteenth, 0xa9, 49, 127});
        }
        if (bar % 8 == 4) {
            hit(start, 52, 110);
            hit(start + 4 * kSixteenth, 55, 100);
            hit(start + 12 * kSixteenth, 58, 105);
        }
        hit(start + 15 * kSixteenth, 65, 90);
    }
    return tool::writeSmf(static_cast<int32_t>(kDivision), 140.0, "dense", events);
}

}  // namespace bf::bench
