// A library groove played back as a drummer would play it into the finder: some bars of it from
// a given beat, at a tempo, with a loose hand, dropped and extra notes. Deterministic for a
// seed. For the finder's tests and benchmark. One thread.
#pragma once

#include "grooves/GrooveFinder.h"
#include "grooves/GrooveLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bf::test {

struct Playing
{
    double tempo = 120.0;        // bpm
    double startBeat = 0.0;      // quarter notes into the groove where playing starts
    double bars = 4.0;           // bars played
    double timingSpread = 0.0;   // seconds, uniform +-
    int32_t velocitySpread = 0;  // uniform +-
    double dropShare = 0.0;      // share of the notes left out
    int32_t extraNotes = 0;      // notes added at random times
};

// The middle of a "NN - MM bpm" range in a super-style name; 120 without one.
inline double nominalTempo(const std::string& superStyleName)
{
    int low = 0, high = 0;
    const size_t dash = superStyleName.find(" - ");
    if (dash != std::string::npos && dash >= 3) {
        size_t begin = dash;
        while (begin > 0 && superStyleName[begin - 1] >= '0' && superStyleName[begin - 1] <= '9')
            --begin;
        low = std::atoi(superStyleName.c_str() + begin);
        high = std::atoi(superStyleName.c_str() + dash + 3);
    }
    return low > 0 && high > low ? (low + high) / 2.0 : 120.0;
}

// The notes of `item` (as stored) played as `how` says, with times in seconds from 0.
inline std::vector<PlayedNote> playGroove(const GrooveLibrary& library, const GrooveItem& item,
                                          const Playing& how, std::mt19937& random)
{
    const MidiEventList& notes = library.source(item);
    const double itemBeats = std::max(1, notes.barCount()) * notes.barLength() * 4.0;
    const double barBeats = notes.barLength() * 4.0;
    const double beatSeconds = 60.0 / how.tempo;
    const double playedBeats = how.bars * barBeats;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<PlayedNote> out;
    for (double turn = 0.0; turn * itemBeats < how.startBeat + playedBeats; turn += 1.0) {
        for (int32_t i = 0; i < notes.count(); ++i) {
            const MidiEvent& e = notes.storedEvent(i);
            if (!e.on)
                continue;
            const double beat = turn * itemBeats + e.position * 4.0 - how.startBeat;
            if (beat < -1e-6 || beat >= playedBeats)
                continue;
            if (how.dropShare > 0.0 && unit(random) < how.dropShare)
                continue;
            PlayedNote p;
            p.seconds = beat * beatSeconds + how.timingSpread * (2.0 * unit(random) - 1.0);
            p.note = e.note;
            const int32_t spread = how.velocitySpread > 0
                                       ? std::uniform_int_distribution<int32_t>(
                                             -how.velocitySpread, how.velocitySpread)(random)
                                       : 0;
            p.velocity = static_cast<int16_t>(std::clamp(e.velocity + spread, 1, 127));
            out.push_back(p);
        }
    }
    static constexpr int16_t kExtraNotes[] = {36, 38, 42, 46, 45, 49, 51};
    for (int32_t i = 0; i < how.extraNotes; ++i) {
        PlayedNote p;
        p.seconds = unit(random) * playedBeats * beatSeconds;
        p.note = kExtraNotes[std::uniform_int_distribution<size_t>(
            0, std::size(kExtraNotes) - 1)(random)];
        p.velocity = 80;
        out.push_back(p);
    }
    std::sort(out.begin(), out.end(),
              [](const PlayedNote& a, const PlayedNote& b) { return a.seconds < b.seconds; });
    return out;
}

}  // namespace bf::test
