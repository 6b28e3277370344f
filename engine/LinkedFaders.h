// The five link switches (ids 71..75) that tie groups of volume faders together. While a
// group's link is on, moving one of its faders moves the others by the same amount, within
// bounds that keep every member inside 0..1; the spacing is taken when the link is switched on.
// Plain data, no allocation: used on the thread that owns the core (RT included).
#pragma once

#include <cstdint>

namespace bf {

class LinkedFaders
{
public:
    static constexpr int32_t kMaxPartners = 2;

    struct Partner
    {
        int32_t channel = -1;  // mixer channel = volume id
        float value = 0.0f;    // where the partner moves to
    };

    // Result of moving a linked fader: the value the moved fader keeps, and the partners to move
    // (none when the move hit a bound or the fader is not linked).
    struct Move
    {
        float value = 0.0f;
        int32_t partnerCount = 0;
        Partner partners[kMaxPartners];
    };

    LinkedFaders();

    // Switches link `linkId` (71..75; others are ignored) on or off. On: takes the group's
    // spacing and bounds from volumes (13 fader values, indexed by mixer channel).
    void setLink(int32_t linkId, bool on, const float* volumes);

    // Whether mixer channel `channel` (0..12) currently belongs to a switched-on link.
    bool isLinked(int32_t channel) const;

    // Moving fader `channel` to value b: a linked fader stops at its bounds (and moves nothing
    // else); inside them, each partner follows at its recorded offset. An unlinked fader keeps b.
    Move move(int32_t channel, float b) const;

private:
    struct Record
    {
        int32_t partnerCount = 0;
        int32_t partners[kMaxPartners] = {};
        float offsets[kMaxPartners] = {};
        float upper = 1.0f;
        float lower = 0.0f;
        bool linked = false;
    };

    Record records_[13];
};

}  // namespace bf
