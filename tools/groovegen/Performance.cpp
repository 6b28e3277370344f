/*
 * Makes a list of hits sound played by hand and turns it into ordered note-on/note-off pairs. Each
 * hit draws a timing offset and then a velocity offset from the shared Random, in input order, so
 * the same hits and seed always give the same events. Hits are then grouped per drum to merge
 * near-duplicates and to find each note's room before the next hit of that drum.
 */
#include "Performance.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace bf::groovegen {
namespace {

constexpr int kMergeTicks = 3;  // one drum cannot sound twice this close

}  // namespace

std::vector<NoteMessage> perform(Hits hits, int itemTicks, Random& random)
{
    // Everything must sound before the item ends, so that the item keeps its bar count.
    const int lastTick = itemTicks - 2;
    for (Hit& h : hits) {
        // Capping ticks at itemTicks - 2 leaves room for a note-off: for itemTicks 7680, a hit at
        // 7678 gets length min(40, ..., 7680 - 1 - 7678) = 1 and ends at 7679.
        h.tick = std::clamp(h.tick + random.between(-kTimingSpread, kTimingSpread), 0, lastTick);
        h.velocity =
            std::clamp(h.velocity + random.between(-kVelocitySpread, kVelocitySpread), 1, 127);
    }
    // Sorting by note, then tick, puts each drum's hits next to each other in time order, which
    // both the merge and the next-hit lookup rely on.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return std::tie(a.note, a.tick) < std::tie(b.note, b.tick);
    });
    Hits merged;
    for (const Hit& h : hits) {
        // The gap is measured from the first hit kept: hits at 10, 12 and 14 keep 10 (taking 12's
        // velocity if louder) and keep 14, since 14 - 10 is not under 3.
        if (!merged.empty() && merged.back().note == h.note &&
            h.tick - merged.back().tick < kMergeTicks) {
            merged.back().velocity = std::max(merged.back().velocity, h.velocity);
            continue;
        }
        merged.push_back(h);
    }

    std::vector<NoteMessage> events;
    events.reserve(merged.size() * 2);
    for (size_t i = 0; i < merged.size(); ++i) {
        const Hit& h = merged[i];
        int next = INT_MAX;
        if (i + 1 < merged.size() && merged[i + 1].note == h.note)
            next = merged[i + 1].tick;
        const int length =
            std::max(1, std::min({kNoteLength, next - h.tick - 1, itemTicks - 1 - h.tick}));
        events.push_back({h.tick, h.note, h.velocity, true});
        events.push_back({h.tick + length, h.note, 0, false});
    }
    std::sort(events.begin(), events.end(), [](const NoteMessage& a, const NoteMessage& b) {
        // At equal ticks false sorts before true, so note-offs come before note-ons.
        return std::tuple(a.tick, a.on, a.note) < std::tuple(b.tick, b.on, b.note);
    });
    return events;
}

}  // namespace bf::groovegen
