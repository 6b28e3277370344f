/*
 * Builds the eight-bar demo groove as a list of note-on and note-off events on the drum channel.
 * Pattern collects hits, and each hit becomes a note-on and a matching note-off ten ticks before
 * the next sixteenth. beat and fill each write one bar into a shared Pattern. demoPattern calls
 * them for bars 0 to 7, takes the tick-sorted list once, and then appends a closing crash and kick
 * one bar past the last. take moves the collected events out, so it comes after every hit.
 */
#include "tools/boomforge/DemoPattern.h"

#include <algorithm>

namespace bf::tool {
namespace {

constexpr uint8_t kKick = 36;
constexpr uint8_t kSnare = 38;
constexpr uint8_t kHatClosed = 42;
constexpr uint8_t kHatOpen = 46;
constexpr uint8_t kTomHigh = 48;
constexpr uint8_t kTomMid = 45;
constexpr uint8_t kTomLow = 41;
constexpr uint8_t kRide = 51;
constexpr uint8_t kCrash = 49;

// With kDemoDivision at 480 ticks a quarter, an eighth is 240 ticks, a sixteenth 120 and a
// four-quarter bar 1920.
constexpr uint32_t kEighth = kDemoDivision / 2;
constexpr uint32_t kSixteenth = kDemoDivision / 4;
constexpr uint32_t kBar = 4 * kDemoDivision;

class Pattern
{
public:
    // A hit at bar (0-based) and position in sixteenths, lasting one sixteenth.
    void hit(int32_t bar, int32_t sixteenth, uint8_t note, uint8_t velocity)
    {
        // Example: bar 1, sixteenth 4 gives 1920 + 4 * 120 = 2400; the note-off then lands at 2400
        // + 120 - 10 = 2510, ten ticks before the next sixteenth at 2520, so a note repeated there
        // is switched off before it sounds again.
        const uint32_t tick =
            static_cast<uint32_t>(bar) * kBar + static_cast<uint32_t>(sixteenth) * kSixteenth;
        events_.push_back(SmfOut{tick, 0x99, note, velocity});
        events_.push_back(SmfOut{tick + kSixteenth - 10, 0x89, note, 64});
    }
    std::vector<SmfOut> take()
    {
        // The sort is stable, so hits sharing a tick, such as the cymbal and kick on sixteenth 0,
        // keep the order they were added in.
        std::stable_sort(events_.begin(), events_.end(),
                         [](const SmfOut& a, const SmfOut& b) { return a.tick < b.tick; });
        // Moving out leaves events_ empty, so a second take returns nothing from earlier hits.
        return std::move(events_);
    }

private:
    std::vector<SmfOut> events_;
};

// Kick on 1, the "and" of 2 (in the second half) and 3; snare on 2 and 4; eighths on the
// cymbal with accents on the beats.
void beat(Pattern& p, int32_t bar, uint8_t cymbal, bool busyKick, bool openAtEnd,
          bool crashFirst = false)
{
    for (int32_t eighth = 0; eighth < 8; ++eighth) {
        const bool onBeat = eighth % 2 == 0;
        // With openAtEnd the last eighth (sixteenth 14) uses the open hi-hat instead of the bar's
        // cymbal.
        uint8_t note = openAtEnd && eighth == 7 ? kHatOpen : cymbal;
        if (crashFirst && eighth == 0)
            note = kCrash;
        // Eighths sit on even sixteenths; velocity is 104 for a crash, 92 on a beat and 66 on an
        // off-beat eighth.
        p.hit(bar, 2 * eighth, note, note == kCrash ? 104 : (onBeat ? 92 : 66));
    }
    p.hit(bar, 0, kKick, 100);
    p.hit(bar, 8, kKick, 94);
    // Sixteenth 6 is the "and" of beat 2 and sixteenth 10 the "and" of beat 3; both are added only
    // in the busier variant.
    if (busyKick) {
        p.hit(bar, 6, kKick, 80);
        p.hit(bar, 10, kKick, 86);
    }
    p.hit(bar, 4, kSnare, 100);
    p.hit(bar, 12, kSnare, 104);
}

// Half a bar of beat, then sixteenths down the toms.
void fill(Pattern& p, int32_t bar)
{
    p.hit(bar, 0, kKick, 100);
    p.hit(bar, 0, kHatClosed, 92);
    p.hit(bar, 2, kHatClosed, 66);
    p.hit(bar, 4, kSnare, 100);
    p.hit(bar, 4, kHatClosed, 92);
    p.hit(bar, 6, kHatClosed, 66);
    const uint8_t toms[8] = {kSnare,  kSnare,  kTomHigh, kTomHigh,
                             kTomMid, kTomMid, kTomLow,  kTomLow};
    // Sixteenths 8 to 15 step down the list in pairs with velocities rising by 4, from 76 at i = 0
    // to 104 at i = 7.
    for (int32_t i = 0; i < 8; ++i)
        p.hit(bar, 8 + i, toms[i], static_cast<uint8_t>(76 + 4 * i));
}

}  // namespace

std::vector<SmfOut> demoPattern()
{
    Pattern p;
    // Bars 0 and 4 open with a crash; bar 4 is the downbeat after the fill in bar 3.
    beat(p, 0, kHatClosed, false, false, true);
    beat(p, 1, kHatClosed, true, true);
    beat(p, 2, kHatClosed, false, false);
    fill(p, 3);
    beat(p, 4, kRide, false, false, true);
    beat(p, 5, kRide, true, false);
    beat(p, 6, kRide, false, false);
    fill(p, 7);
    // The last downbeat rings out.
    const uint32_t end = kDemoBars * kBar;
    std::vector<SmfOut> events = p.take();
    // These events come after the sort, yet the list stays in tick order: the latest earlier event
    // is bar 7's last note-off at 13440 + 1800 + 110 = 15350, before 15360.
    events.push_back(SmfOut{end, 0x99, kCrash, 108});
    events.push_back(SmfOut{end, 0x99, kKick, 100});
    events.push_back(SmfOut{end + kEighth, 0x89, kCrash, 64});
    events.push_back(SmfOut{end + kEighth, 0x89, kKick, 64});
    return events;
}

}  // namespace bf::tool
