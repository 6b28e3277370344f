/*
 * Turns a style definition and a groove index into a GroovePlan, and renders that plan as hits.
 * planGroove picks the kick, keeper and snare lanes from the style's lists by index, plus the
 * phrase length, the last-bar lift and a descriptor. buildGroove renders every bar through
 * addTime, which feeds each lane to addLane. It then edits the result in order: an opening crash,
 * a middle lift for 8-bar phrases, and the lift in the last bar. The lifts edit hits already in
 * place, so they must run after the bars are rendered.
 */
#include "Groove.h"

#include "Kit.h"

#include <algorithm>

namespace bf::groovegen {
namespace {

// Phrase lengths across a style's grooves: mostly 2 and 4 bars, every fifth one 8.
constexpr int kBarsByIndex[] = {2, 4, 2, 4, 8, 2, 4, 4, 2, 8, 4, 2, 4, 8};
// Picked by groove index modulo six, so consecutive grooves of a style cycle through the lifts.
constexpr Lift kLifts[] = {Lift::KickPickup, Lift::SnarePickup, Lift::OpenHat,
                           Lift::TomPickup,  Lift::KickDouble,  Lift::SnareDrag};

bool hasAny(std::string_view lane, std::string_view letters)
{
    return lane.find_first_of(letters) != std::string_view::npos;
}

int countOf(std::string_view lane, char letter)
{
    return static_cast<int>(std::count(lane.begin(), lane.end(), letter));
}

// The tests run in priority order and the first match names the groove; e.g. a snare lane with two
// 'g' letters is "Ghost Notes" whatever its kick. With 8 kicks, kick indices 0–1 are "Simple" and
// 6–7 "Busy".
std::string describe(const StyleDef& style, const GroovePlan& plan, int kickIndex)
{
    if (countOf(plan.snare, 'g') >= 2)
        return "Ghost Notes";
    if (style.keeperKind == LaneKind::Hat && hasAny(plan.keeper, "oO"))
        return "Open Hat";
    if (plan.answerKick != plan.kick)
        return "Two-Bar Phrase";
    const int kicks = static_cast<int>(style.kicks->size());
    if (kickIndex < kicks / 4)
        return "Simple";
    if (kickIndex >= kicks * 3 / 4)
        return "Busy";
    if (hasAny(plan.keeper, "XBH"))
        return "Accents";
    return "Syncopated";
}

// Where the last bar's figures sit, by feel (ticks within the bar).
struct LiftPoints
{
    int lastBeat;     // start of the last beat (4/4) or eighth (6/8)
    int lastOffbeat;  // the last off-beat eighth
    int pickup[3];    // rising pickup notes into the downbeat
    int pickupCount;
    int kickDouble[2];
};

// Tick positions for the lifts by feel. Only the first pickupCount entries of pickup are used; the
// unused slot is 0.
LiftPoints liftPoints(const Meter& m)
{
    switch (m.feel) {
        case Feel::Shuffle:
            return {1440, 1760, {1600, 1760, 0}, 2, {1120, 1280}};
        case Feel::SixEight:
            return {1200, 1200, {1200, 1320, 0}, 2, {960, 1080}};
        case Feel::Straight:
            break;
    }
    return {1440, 1680, {1560, 1680, 1800}, 3, {1200, 1320}};
}

// Cymbals and hi-hats, i.e. whatever a time-keeping lane may play.
bool isKeeperNote(int note)
{
    switch (note) {
        case kHatClosed:
        case kHatHalf:
        case kHatOpen:
        case kHatTight:
        case kRide:
        case kRideBell:
        case kCrashLeft:
        case kCrashRight:
        case kChina:
            return true;
        default:
            return false;
    }
}

// Clears the hands from the half-open range [from, to): time-keeping notes and the toms go, while
// kick, snare and pedal stay.
void removeKeeper(Hits& hits, int from, int to)
{
    std::erase_if(hits, [&](const Hit& h) {
        return h.tick >= from && h.tick < to &&
               (isKeeperNote(h.note) || h.note == kTomLow || h.note == kTomMid ||
                h.note == kTomHigh);
    });
}

// The tick of the last backbeat of a snare bar (the last accented note, else the last note).
int lastBackbeat(const GroovePlan& plan, int bar)
{
    Hits snare;
    // The snare lane is rendered alone at bar start 0, so the returned tick is relative to the
    // bar.
    addLane(snare, *plan.meter, 0, bar, plan.snare, LaneKind::Snare);
    int tick = -1;
    for (const Hit& h : snare)
        if (h.velocity >= 110)
            tick = h.tick;
    if (tick < 0 && !snare.empty())
        tick = snare.back().tick;
    // A tick of 60 or less (including -1 for an empty lane) falls back to one pulse before the bar
    // end. This keeps the drag's grace notes, placed 60 ticks earlier, inside the bar.
    return tick > 60 ? tick : plan.meter->barTicks - plan.meter->pulseTicks;
}

void applyLift(Hits& hits, const GroovePlan& plan, Lift lift, int barStart, int bar)
{
    const Meter& m = *plan.meter;
    const LiftPoints p = liftPoints(m);
    const int barEnd = barStart + m.barTicks;
    switch (lift) {
        case Lift::KickPickup:
            hits.push_back({barStart + p.lastOffbeat, kKick, 96});
            break;
        case Lift::SnarePickup:
            // The hands leave the time for the pickup, which grows towards the downbeat.
            removeKeeper(hits, barStart + p.pickup[0], barEnd);
            for (int i = 0; i < p.pickupCount; ++i)
                hits.push_back({barStart + p.pickup[i], kSnare, 70 + 20 * i});
            break;
        case Lift::OpenHat: {
            const int tick = barStart + p.lastOffbeat;
            // Removes only what sits exactly on that tick before the opening note replaces it.
            removeKeeper(hits, tick, tick + 1);
            int note = kHatOpen;
            switch (plan.style->keeperKind) {
                case LaneKind::Ride:
                    note = kRideBell;
                    break;
                case LaneKind::Crash:
                    note = kChina;
                    break;
                case LaneKind::Toms:
                    note = kTomHigh;
                    break;
                default:
                    break;
            }
            hits.push_back({tick, note, 98});
            break;
        }
        case Lift::TomPickup:
            // Uses the last two pickup points; every feel's pickupCount is at least 2.
            removeKeeper(hits, barStart + p.pickup[p.pickupCount - 2], barEnd);
            hits.push_back({barStart + p.pickup[p.pickupCount - 2], kTomHigh, 92});
            hits.push_back({barStart + p.pickup[p.pickupCount - 1], kTomMid, 102});
            break;
        case Lift::KickDouble:
            hits.push_back({barStart + p.kickDouble[0], kKick, 94});
            hits.push_back({barStart + p.kickDouble[1], kKick, 100});
            break;
        case Lift::SnareDrag: {
            const int backbeat = barStart + lastBackbeat(plan, bar);
            hits.push_back({backbeat - 60, kSnare, 40});
            hits.push_back({backbeat - 30, kSnare, 44});
            break;
        }
    }
}

}  // namespace

GroovePlan planGroove(const StyleDef& style, Feel feel, int index)
{
    GroovePlan plan;
    plan.style = &style;
    plan.meter = &meterFor(feel);
    // Guards the divisions below against a grooveCount of zero.
    const int n = std::max(style.grooveCount, 1);
    const int kicks = static_cast<int>(style.kicks->size());
    const int keepers = static_cast<int>(style.keepers.size());
    const int snares = static_cast<int>(style.snares.size());

    // Kicks spread from the simplest to the busiest across the style; the time-keeping grows
    // more ornate the same way; the snare variants rotate.
    const int kickIndex = index * kicks / n;
    plan.kick = (*style.kicks)[static_cast<size_t>(kickIndex)];
    plan.answerKick = plan.kick;
    // Every fourth groove answers its kick pattern in the even bars with another one.
    if (index % 4 == 3 && laneBars(plan.kick) == 1)
        plan.answerKick = (*style.kicks)[static_cast<size_t>((kickIndex + 5) % kicks)];
    plan.keeper = style.keepers[static_cast<size_t>(index * keepers / n)];
    // Snares rotate by index, independently of the kick and keeper scaling.
    plan.snare = style.snares[static_cast<size_t>(index % snares)];
    plan.bars = kBarsByIndex[index % std::size(kBarsByIndex)];
    plan.lift = kLifts[static_cast<size_t>(index) % std::size(kLifts)];
    // Only 8-bar phrases open with a crash.
    plan.crashStart = plan.bars == 8;
    plan.descriptor = describe(style, plan, kickIndex);
    return plan;
}

void addTime(Hits& hits, const GroovePlan& plan, int barStart, int bar, int untilTick)
{
    const Meter& m = *plan.meter;
    addLane(hits, m, barStart, bar, plan.keeper, plan.style->keeperKind, untilTick);
    // bar counts from 0, so the answer kick plays in the second, fourth, … bars.
    addLane(hits, m, barStart, bar, bar % 2 == 1 ? plan.answerKick : plan.kick, LaneKind::Kick,
            untilTick);
    addLane(hits, m, barStart, bar, plan.snare, LaneKind::Snare, untilTick);
    addLane(hits, m, barStart, bar, plan.style->pedal, LaneKind::Pedal, untilTick);
}

Hits buildGroove(const GroovePlan& plan)
{
    const Meter& m = *plan.meter;
    Hits hits;
    for (int bar = 0; bar < plan.bars; ++bar)
        addTime(hits, plan, bar * m.barTicks, bar, m.barTicks);

    if (plan.crashStart) {
        // Clears the time-keeping note at tick 0 so that the crash takes its place.
        removeKeeper(hits, 0, 1);
        hits.push_back({0, kCrashLeft, 112});
    }
    // An 8-bar phrase breathes at its middle too, with a lighter variation.
    if (plan.bars == 8) {
        // The middle lift goes in the fourth bar and never repeats the phrase's own lift:
        // KickPickup phrases get OpenHat there, all others KickPickup.
        const Lift middle = plan.lift == Lift::KickPickup ? Lift::OpenHat : Lift::KickPickup;
        applyLift(hits, plan, middle, 3 * m.barTicks, 3);
    }
    const int last = plan.bars - 1;
    applyLift(hits, plan, plan.lift, last * m.barTicks, last);
    return hits;
}

}  // namespace bf::groovegen
