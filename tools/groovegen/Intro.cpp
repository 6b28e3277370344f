#include "Intro.h"

#include "Kit.h"

namespace bf::groovegen {
namespace {

// A note on every counting beat of a bar (quarters in 4/4, eighths in 6/8), the first louder.
void countBar(Hits& hits, const Meter& m, int barStart, int note, int everyBeats = 1,
              int untilBeat = 99)
{
    for (int b = 0; b < m.beatsPerBar && b < untilBeat; b += everyBeats)
        hits.push_back({barStart + b * m.beatTicks, note, b == 0 ? 104 : 88});
}

// A pickup on `note` filling the last `beats` counting beats with the fill grid, rising.
void pickup(Hits& hits, const Meter& m, int barStart, int beats, const int* notes, int noteCount)
{
    const int perBeat = m.feel == Feel::Shuffle ? 3 : m.feel == Feel::SixEight ? 2 : 4;
    const int steps = beats * perBeat;
    const int stepTicks = m.beatTicks / perBeat;
    const int start = barStart + m.barTicks - beats * m.beatTicks;
    for (int k = 0; k < steps; ++k)
        hits.push_back({start + k * stepTicks, notes[k * noteCount / steps],
                        72 + 40 * k / (steps > 1 ? steps - 1 : 1)});
}

}  // namespace

IntroItem buildIntro(Feel feel, int index)
{
    const Meter& m = meterFor(feel);
    // In 6/8 the pickups take the last pulse (three eighths); in 4/4 the last beat or two.
    const int pickupBeats = feel == Feel::SixEight ? 3 : 1;
    const int tomBeats = feel == Feel::SixEight ? 3 : 2;
    const int halfBar = feel == Feel::SixEight ? 3 : 2;
    IntroItem item{"", 1, {}};
    Hits& h = item.hits;
    switch (index) {
        case 0:
            item.descriptor = "Hi-Hat Count-In";
            countBar(h, m, 0, kHatClosed);
            break;
        case 1:
            // "One ... two ... one, two, three, four" on the tight hi-hat, like sticks.
            item.descriptor = "Two-Bar Stick Count-In";
            item.bars = 2;
            countBar(h, m, 0, kHatTight, halfBar);
            countBar(h, m, m.barTicks, kHatTight);
            break;
        case 2:
            item.descriptor = "Ride Bell Count-In";
            countBar(h, m, 0, kRideBell);
            break;
        case 3:
            item.descriptor = "Hi-Hat Pedal Count-In";
            countBar(h, m, 0, kHatPedal);
            break;
        case 4: {
            item.descriptor = "Snare Pickup";
            countBar(h, m, 0, kHatClosed, 1, m.beatsPerBar - pickupBeats);
            const int snare[] = {kSnare};
            pickup(h, m, 0, pickupBeats, snare, 1);
            break;
        }
        case 5: {
            item.descriptor = "Tom Pickup";
            countBar(h, m, 0, kHatClosed, 1, m.beatsPerBar - tomBeats);
            const int toms[] = {kTomHigh, kTomMid, kTomLow};
            pickup(h, m, 0, tomBeats, toms, 3);
            break;
        }
        case 6:
            item.descriptor = "Crash and Kick";
            h.push_back({0, kCrashLeft, 118});
            h.push_back({0, kKick, 112});
            break;
        default: {
            // A bar of clicks, then a bar that starts with kick and crash and fills into one.
            item.descriptor = "Count-In With Fill";
            item.bars = 2;
            countBar(h, m, 0, kHatTight);
            h.push_back({m.barTicks, kCrashRight, 112});
            h.push_back({m.barTicks, kKick, 108});
            const int fill[] = {kSnare, kTomHigh, kTomMid, kTomLow};
            pickup(h, m, m.barTicks, halfBar, fill, 4);
            break;
        }
    }
    return item;
}

}  // namespace bf::groovegen
