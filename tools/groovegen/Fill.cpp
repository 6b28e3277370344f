/*
 * Builds a fill bar, or a bar of groove followed by a fill bar, as raw hits. buildFill lays down
 * the groove's time up to the tick where the figure starts and keeps the hi-hat foot going past
 * it. It then describes the figure's span as a Region of fill-grid steps and hands it to
 * addFigure. addFigure writes that figure's voices and velocities step by step. It adds kicks on
 * the beats only when the plan asks for them and the figure has not placed its own.
 */
#include "Fill.h"

#include "Kit.h"

#include <algorithm>

namespace bf::groovegen {
namespace {

// The quiet grace note of a flam sits this many ticks before its main note.
constexpr int kFlamGraceTicks = 15;

// Linear ramp from `from` at k=0 to `to` at k=n-1, truncated by integer division; e.g. k=2, n=5,
// 62..112 gives 62 + 50*2/4 = 87. A single-step figure gets `to` straight away.
int crescendo(int k, int n, int from, int to)
{
    return n <= 1 ? to : from + (to - from) * k / (n - 1);
}

// The region of a figure: n steps of `ticks` each, from `start`.
struct Region
{
    int start;
    int steps;
    int ticks;
    int perBeat;  // steps per beat

    // Tick of step k; k may run past `steps`, as TomRoll and RollBuild do on their finer copies.
    int at(int k) const { return start + k * ticks; }
    // True on the first step of each beat of the region, counted from the region's start.
    bool onBeat(int k) const { return k % perBeat == 0; }
    // The part of the region (0..parts-1) that step k falls in.
    int part(int k, int parts) const { return k * parts / steps; }
};

// Off-beat steps where a flam or an eighth-note figure sits, by the grid.
bool onEighth(const Region& r, Feel feel, int k)
{
    // Position of step k within its beat. With perBeat 4 in a straight feel, steps 0 and 2
    // qualify. An odd perBeat never matches the half-beat test.
    const int inBeat = k % r.perBeat;
    if (feel == Feel::SixEight)
        return inBeat == 0;
    if (feel == Feel::Shuffle)
        return inBeat == 0 || inBeat == 2;
    return inBeat == 0 || inBeat * 2 == r.perBeat;
}

// One kick at velocity 100 on the first step of every beat in the region.
void addKicksOnBeats(Hits& hits, const Region& r)
{
    for (int k = 0; k < r.steps; k += r.perBeat)
        hits.push_back({r.at(k), kKick, 100});
}

// ownKick marks figures that already place kicks, so that plan.kickUnder does not double them.
// SnareRun, TomsDown, TomsUp, Flams and SnareTomTrade leave it false and may get kicks underneath.
void addFigure(Hits& hits, const Region& r, Feel feel, const FillPlan& plan)
{
    // Snare down to low tom; kUp is the same voices in reverse, and kToms drops the snare.
    constexpr int kDown[] = {kSnare, kTomHigh, kTomMid, kTomLow};
    constexpr int kUp[] = {kTomLow, kTomMid, kTomHigh, kSnare};
    constexpr int kToms[] = {kTomHigh, kTomMid, kTomLow};
    const int n = r.steps;
    bool ownKick = false;

    switch (plan.figure) {
        case Figure::SnareRun:
            for (int k = 0; k < n; ++k)
                hits.push_back(
                    {r.at(k), kSnare, crescendo(k, n, 62, 112) + (r.onBeat(k) ? 10 : 0)});
            break;
        case Figure::TomsDown:
        case Figure::TomsUp: {
            // part(k,4) splits the span into four equal runs, one voice each; with n=8, steps 0–1
            // take the first voice, 2–3 the second, and so on.
            const int* voices = plan.figure == Figure::TomsDown ? kDown : kUp;
            for (int k = 0; k < n; ++k)
                hits.push_back({r.at(k), voices[r.part(k, 4)],
                                crescendo(k, n, 88, 114) + (r.onBeat(k) ? 6 : 0)});
            break;
        }
        case Figure::TomsOverKick:
            ownKick = true;
            for (int k = 0; k < n; ++k) {
                if (r.onBeat(k)) {
                    hits.push_back({r.at(k), kKick, 104});
                    hits.push_back({r.at(k), kTomLow, 108});
                } else {
                    // Off-beat steps walk high, mid, low tom across three equal thirds of the
                    // span.
                    hits.push_back({r.at(k), kToms[r.part(k, 3)], 96});
                }
            }
            break;
        case Figure::Flams: {
            // Collect the grid positions of the flams first, so that the drum and the crescendo
            // can be spread over their count.
            std::vector<int> points;
            for (int k = 0; k < n; ++k)
                if (onEighth(r, feel, k))
                    points.push_back(k);
            const int count = static_cast<int>(points.size());
            for (int i = 0; i < count; ++i) {
                // The flams move through the four kDown voices in equal shares; std::max only
                // guards the division.
                const int note = kDown[i * 4 / std::max(count, 1)];
                const int tick = r.at(points[static_cast<size_t>(i)]);
                hits.push_back({tick - kFlamGraceTicks, note, 46});
                hits.push_back({tick, note, crescendo(i, count, 100, 118)});
            }
            break;
        }
        case Figure::Linear: {
            ownKick = true;
            // Right hand, left hand, foot; the hands walk from the snare down the toms.
            for (int k = 0; k < n; ++k) {
                // role 0 is the right hand, 1 the left, 2 the kick. Adding role to the part index
                // puts the left hand one drum lower, clamped at the low tom.
                const int role = k % 3;
                if (role == 2) {
                    hits.push_back({r.at(k), kKick, 100});
                    continue;
                }
                const int note = kDown[std::min(3, r.part(k, 4) + role)];
                hits.push_back({r.at(k), note, role == 0 ? 108 : 90});
            }
            break;
        }
        case Figure::RollBuild: {
            // A copy of the region at twice the steps and half the step length; an odd step length
            // loses a tick to truncation.
            const Region fine{r.start, n * 2, r.ticks / 2, r.perBeat * 2};
            for (int k = 0; k < fine.steps; ++k)
                hits.push_back({fine.at(k), kSnare, crescendo(k, fine.steps, 40, 118)});
            addKicksOnBeats(hits, r);
            ownKick = true;
            break;
        }
        case Figure::Triplets: {
            ownKick = true;
            // In 6/8, every second step gets a tom, changing drum every six steps (clamped at the
            // low tom), with a kick every six steps.
            if (feel == Feel::SixEight) {
                // Eighths grouped in threes, a drum to each group.
                for (int k = 0; k < n; k += 2)
                    hits.push_back({r.at(k), kToms[std::min(2, k / 6)], 104});
                for (int k = 0; k < n; k += 6)
                    hits.push_back({r.at(k), kKick, 102});
                break;
            }
            // Outside 6/8 the triplets ignore the fill grid. Each beat is cut into thirds of
            // beatTicks, with a kick on each beat start.
            const int beats = n / r.perBeat;
            const int beatTicks = r.ticks * r.perBeat;
            for (int b = 0; b < beats; ++b) {
                for (int t = 0; t < 3; ++t) {
                    const int i = b * 3 + t;
                    // i*3/(beats*3) equals i/beats rounded down; e.g. beats=2 gives drums
                    // 0,0,1,1,2,2 across the six notes.
                    hits.push_back({r.start + b * beatTicks + t * beatTicks / 3,
                                    kToms[std::min(2, i * 3 / (beats * 3))],
                                    crescendo(i, beats * 3, 96, 116)});
                }
                hits.push_back({r.start + b * beatTicks, kKick, 100});
            }
            break;
        }
        case Figure::Stabs: {
            ownKick = true;
            // Steps 1, 4, 7, … get a crash with a kick, alternating left and right crash starting
            // left. Step 0 is snare, and so is the last step unless it is a stab step.
            bool right = false;
            hits.push_back({r.at(0), kSnare, 104});
            for (int k = 1; k < n; ++k) {
                if (k % 3 == 1) {
                    hits.push_back({r.at(k), right ? kCrashRight : kCrashLeft, 114});
                    hits.push_back({r.at(k), kKick, 110});
                    right = !right;
                } else if (k == n - 1) {
                    hits.push_back({r.at(k), kSnare, 112});
                }
            }
            break;
        }
        case Figure::GhostDrag: {
            ownKick = true;
            // Index of the first step of the last beat. With a one-beat span it is 0 and the whole
            // figure stays on the snare.
            const int lastBeat = n - r.perBeat;
            for (int k = 0; k < n; ++k) {
                if (k >= lastBeat && lastBeat > 0) {
                    hits.push_back(
                        {r.at(k), k - lastBeat < r.perBeat / 2 + 1 ? kTomHigh : kTomLow, 106});
                } else {
                    hits.push_back({r.at(k), kSnare, r.onBeat(k) ? 104 : 38});
                }
            }
            addKicksOnBeats(hits, r);
            break;
        }
        case Figure::Doubles: {
            ownKick = true;
            for (int k = 0; k < n; ++k) {
                // In each group of four steps, the first two are hands walking down kDown and the
                // last two are kicks.
                if (k % 4 >= 2)
                    hits.push_back({r.at(k), kKick, 98});
                else
                    hits.push_back({r.at(k), kDown[r.part(k, 4)], 102});
            }
            break;
        }
        case Figure::FloorAndSnare:
            ownKick = true;
            for (int k = 0; k < n; ++k) {
                // Even steps stack floor tom and kick; odd steps are snare, rising 80..116 over
                // the whole span.
                if (k % 2 == 0) {
                    hits.push_back({r.at(k), kTomLow, 106});
                    hits.push_back({r.at(k), kKick, 100});
                } else {
                    hits.push_back({r.at(k), kSnare, crescendo(k, n, 80, 116)});
                }
            }
            break;
        case Figure::TomRoll: {
            ownKick = true;
            const Region fine{r.start, n * 2, r.ticks / 2, r.perBeat * 2};
            // Stops one fine step short, so the last fine step carries the snare-and-kick ending
            // in place of a tom.
            for (int k = 0; k + 1 < fine.steps; ++k)
                hits.push_back({fine.at(k), kTomLow, crescendo(k, fine.steps, 58, 112)});
            hits.push_back({fine.at(fine.steps - 1), kSnare, 118});
            hits.push_back({fine.at(fine.steps - 1), kKick, 110});
            break;
        }
        case Figure::SnareTomTrade:
            for (int k = 0; k < n; ++k) {
                // Even steps snare at 100, odd steps a tom at 108, moving high to low over thirds.
                const bool snare = k % 2 == 0;
                hits.push_back({r.at(k), snare ? kSnare : kToms[std::min(2, r.part(k, 3))],
                                snare ? 100 : 108});
            }
            break;
    }
    if (plan.kickUnder && !ownKick)
        addKicksOnBeats(hits, r);
}

}  // namespace

// 6/8 spans count eighths, so its shortest fill is two eighths; other feels count beats.
std::vector<int> fillSpans(Feel feel)
{
    if (feel == Feel::SixEight)
        return {2, 3, 4, 6};
    return {1, 2, 3, 4};
}

Hits buildFill(const GroovePlan& groove, const FillPlan& fill)
{
    const Meter& m = *groove.meter;
    const int perBeat = groove.style->fillSteps;
    Hits hits;
    // A two-bar fill plays one bar of the groove first.
    const int barStart = (fill.bars - 1) * m.barTicks;
    if (fill.bars > 1)
        addTime(hits, groove, 0, 0, m.barTicks);

    // Tick within the bar where the figure begins; e.g. spanBeats 2 in a four-beat bar starts at
    // the half bar.
    const int start = m.barTicks - fill.spanBeats * m.beatTicks;
    // The fill bar's time uses bar index bars-1, so in a two-bar fill it takes the answer kick.
    addTime(hits, groove, barStart, fill.bars - 1, start);
    // The hi-hat foot keeps going under the figure.
    Hits pedal;
    // The pedal lane is rendered for the whole bar and then filtered. Its notes before the figure
    // start already came from addTime, so only the later ones are kept.
    addLane(pedal, m, barStart, 0, groove.style->pedal, LaneKind::Pedal);
    for (const Hit& h : pedal)
        if (h.tick >= barStart + start)
            hits.push_back(h);

    // Step length is a beat divided by the style's fill steps; the step count covers exactly the
    // span to the end of the bar.
    const Region region{barStart + start, fill.spanBeats * perBeat, m.beatTicks / perBeat, perBeat};
    addFigure(hits, region, m.feel, fill);
    return hits;
}

}  // namespace bf::groovegen
