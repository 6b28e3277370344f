/*
 * Turns lane strings into timed, weighted hits. splitBars cuts a lane at '/', and addLane picks
 * one bar of it (cycling when there are fewer bars), divides the bar evenly by the bar string's
 * length to place each step, and asks metricLevel how strong that tick is. That level indexes the
 * lane kind's Shape, so a step's velocity comes from its place in the bar plus an optional accent.
 * meterFor supplies the three fixed meters, and removeNotes can later clear chosen notes from a
 * tick window.
 */
#include "Pattern.h"

#include "Kit.h"

#include <algorithm>
#include <string>

namespace bf::groovegen {
namespace {

// Fields follow Meter's order; the shuffle's 160-tick step is a third of the 480-tick quarter, and
// 6/8's 720-tick pulse is a dotted quarter.
constexpr Meter kStraight{Feel::Straight, 1920, 480, 4, 480, 120, 4, 2, "4/4"};
constexpr Meter kShuffle{Feel::Shuffle, 1920, 480, 4, 480, 160, 4, 2, "4/4"};
constexpr Meter kSixEight{Feel::SixEight, 1440, 240, 6, 720, 120, 6, 3, "6/8"};

// Velocities by metric level (downbeat, beat, off-beat, sixteenth, finer). Time-keeping lanes
// have two shapes: eighth-note playing leans on the beats (about 95/70), sixteenth-note playing
// has the classic 100/60/80/60 wave.
struct Shape
{
    // Indexed by metricLevel's result, 0 (downbeat) to 4 (finer).
    int level[5];
};
constexpr Shape kKickShape{{112, 106, 98, 92, 88}};
constexpr Shape kSnareShape{{104, 100, 92, 84, 78}};
constexpr Shape kHatEighths{{102, 95, 70, 62, 55}};
constexpr Shape kHatSixteenths{{104, 100, 80, 60, 55}};
constexpr Shape kRideEighths{{100, 92, 72, 62, 55}};
constexpr Shape kRideSixteenths{{100, 94, 78, 60, 55}};
constexpr Shape kBellShape{{108, 102, 82, 70, 62}};
constexpr Shape kCrashShape{{114, 106, 94, 86, 80}};
constexpr Shape kTomShape{{108, 102, 94, 88, 84}};
constexpr Shape kPedalShape{{82, 78, 70, 64, 60}};

constexpr int kAccent = 14;          // added by an upper-case letter
constexpr int kBackbeat = 118;       // snare 'X'
constexpr int kGhost = 34;           // ghost notes sit at 25..45 after humanisation
constexpr int kSoftKick = 48;        // feathered kick
// A flam on a bar's first step puts its grace note at a tick before barStart, which may be
// negative for the first bar; perform clamps ticks to 0.
constexpr int kFlamGraceTicks = 15;  // a flam's grace note comes this much earlier
constexpr int kFlamGraceVelocity = 46;

// Needed where shape plus accent exceeds MIDI's range: an accented crash on the downbeat is 114 +
// 14 = 128, which becomes 127.
int limit(int v)
{
    return std::clamp(v, 1, 127);
}

// The bars of a lane, without separators.
std::vector<std::string_view> splitBars(std::string_view lane)
{
    std::vector<std::string_view> bars;
    size_t start = 0;
    // Runs one past the end so the last bar is pushed too: "ab/cd" gives "ab" and "cd", an empty
    // lane gives one empty bar, and a trailing '/' gives an empty last bar.
    for (size_t i = 0; i <= lane.size(); ++i) {
        if (i == lane.size() || lane[i] == '/') {
            bars.push_back(lane.substr(start, i - start));
            start = i + 1;
        }
    }
    return bars;
}

}  // namespace

const Meter& meterFor(Feel feel)
{
    switch (feel) {
        case Feel::Shuffle:
            return kShuffle;
        case Feel::SixEight:
            return kSixEight;
        case Feel::Straight:
            break;
    }
    return kStraight;
}

int metricLevel(const Meter& meter, int tickInBar)
{
    // Folds any tick into [0, barTicks), so negative ticks work: -120 in 4/4 becomes 1800, which
    // is not a multiple of 480 or 240 but is of 120, so level 3.
    const int t = ((tickInBar % meter.barTicks) + meter.barTicks) % meter.barTicks;
    if (t == 0)
        return 0;
    switch (meter.feel) {
        case Feel::Straight:
            if (t % 480 == 0)
                return 1;
            if (t % 240 == 0)
                return 2;
            return t % 120 == 0 ? 3 : 4;
        // The swung eighth sits on the third triplet (320) and is level 2; the middle triplet
        // (160) is level 3. For example t = 800 gives inBeat 320, level 2.
        case Feel::Shuffle: {
            const int inBeat = t % 480;
            if (inBeat == 0)
                return 1;
            if (inBeat == 320)
                return 2;
            return inBeat % 160 == 0 ? 3 : 4;
        }
        case Feel::SixEight:
            if (t % 720 == 0)
                return 1;
            if (t % 240 == 0)
                return 2;
            return t % 120 == 0 ? 3 : 4;
    }
    return 4;
}

int laneBars(std::string_view lane)
{
    // Counts separators plus one, so an empty lane still counts as one bar.
    return static_cast<int>(splitBars(lane).size());
}

void addLane(Hits& hits, const Meter& meter, int barStart, int barIndex, std::string_view lane,
             LaneKind kind, int untilTick)
{
    if (lane.empty())
        return;
    const std::vector<std::string_view> bars = splitBars(lane);
    // Bars cycle: with a two-bar lane, barIndex 3 picks bar 1.
    const std::string_view bar = bars[static_cast<size_t>(barIndex) % bars.size()];
    if (bar.empty())
        return;
    const int steps = static_cast<int>(bar.size());
    // A lane is dense when it plays between the off-beats: then it takes the sixteenth shape.
    bool dense = false;
    // A lane is dense if any played step lands at level 3 or finer. The shuffle "x.xx.xx.xx.x"
    // plays only levels 0-2 (ticks 0, 320, 480, ...), so it is not dense; "xxxxxxxxxxxx" plays
    // tick 160, level 3, so it is.
    for (int s = 0; s < steps; ++s)
        if (bar[static_cast<size_t>(s)] != '.' &&
            metricLevel(meter, s * meter.barTicks / steps) >= 3)
            dense = true;

    for (int s = 0; s < steps; ++s) {
        const char c = bar[static_cast<size_t>(s)];
        if (c == '.')
            continue;
        // Integer division spreads the steps over the bar: in a 6-step 6/8 bar, step 3 lands on
        // 720, the second pulse.
        const int tickInBar = s * meter.barTicks / steps;
        // Ticks grow with s, so nothing later in the bar can come before untilTick.
        if (tickInBar >= untilTick)
            break;
        const int level = metricLevel(meter, tickInBar);
        const int tick = barStart + tickInBar;
        const bool accent = c >= 'A' && c <= 'Z';
        const int up = accent ? kAccent : 0;
        switch (kind) {
            case LaneKind::Kick:
                hits.push_back(
                    {tick, kKick, c == 'g' ? kSoftKick : limit(kKickShape.level[level] + up)});
                break;
            case LaneKind::Snare:
                // Snare velocities never use kAccent: 'g' and 'X' are fixed values, and every
                // other letter takes the shape at its level; 'f' also adds a grace hit 15 ticks
                // earlier.
                if (c == 'g') {
                    hits.push_back({tick, kSnare, kGhost});
                } else if (c == 'X') {
                    hits.push_back({tick, kSnare, kBackbeat});
                } else {
                    if (c == 'f')
                        hits.push_back({tick - kFlamGraceTicks, kSnare, kFlamGraceVelocity});
                    hits.push_back({tick, kSnare, kSnareShape.level[level]});
                }
                break;
            case LaneKind::Hat: {
                const Shape& shape = dense ? kHatSixteenths : kHatEighths;
                int note = kHatClosed;
                // Every letter not listed, including 'x' and 'X', plays the closed hat; the pedal
                // uses its own softer shape but still takes the accent.
                switch (c) {
                    case 't':
                        note = kHatTight;
                        break;
                    case 'h':
                    case 'H':
                        note = kHatHalf;
                        break;
                    case 'o':
                    case 'O':
                        note = kHatOpen;
                        break;
                    case 'p':
                        note = kHatPedal;
                        break;
                    default:
                        break;
                }
                const int base = note == kHatPedal ? kPedalShape.level[level] : shape.level[level];
                hits.push_back({tick, note, limit(base + up)});
                break;
            }
            case LaneKind::Ride: {
                const bool bell = c == 'b' || c == 'B';
                // The bell keeps its own shape whether or not the lane is dense.
                const Shape& shape = bell ? kBellShape : dense ? kRideSixteenths : kRideEighths;
                hits.push_back({tick, bell ? kRideBell : kRide, limit(shape.level[level] + up)});
                break;
            }
            case LaneKind::Crash: {
                // Any letter other than 'y' or 'c' plays the left crash.
                const int note = c == 'y' ? kCrashRight : c == 'c' ? kChina : kCrashLeft;
                hits.push_back({tick, note, limit(kCrashShape.level[level] + up)});
                break;
            }
            case LaneKind::Toms: {
                // Any character other than '1' or '2' plays the low tom, and tom velocities take
                // no accent.
                const int note = c == '1' ? kTomHigh : c == '2' ? kTomMid : kTomLow;
                hits.push_back({tick, note, kTomShape.level[level]});
                break;
            }
            case LaneKind::Pedal:
                // Every non-rest character gives a foot chick; the letter itself is not checked.
                hits.push_back({tick, kHatPedal, kPedalShape.level[level]});
                break;
        }
    }
}

void removeNotes(Hits& hits, std::initializer_list<int> notes, int from, int to)
{
    // The window is half-open: a hit at exactly `to` stays.
    std::erase_if(hits, [&](const Hit& h) {
        return h.tick >= from && h.tick < to &&
               std::find(notes.begin(), notes.end(), h.note) != notes.end();
    });
}

}  // namespace bf::groovegen
