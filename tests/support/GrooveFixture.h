// A small groove library built in memory for the player tests: one super-style, one style, and
// grooves (with fills) whose notes the test spells out.
#pragma once

#include "grooves/GrooveSlot.h"
#include "grooves/MidiFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bf::test {

// One note as the test spells it, in whole notes; add turns start and start + length into on and
// off ticks at 1920 per whole note, so start 0.25 with length 0.125 gives an on at tick 480 and an
// off at tick 720.
struct GrooveNote
{
    int32_t note;
    int32_t velocity;
    double start;   // whole notes
    double length;  // whole notes; the off follows at start + length
};

// Builds two things side by side: catalogue text whose elements carry Offset and Size, and the
// byte block those offsets index. Call groove before its fills, then catalogue last, since
// catalogue closes the open groove.
class GrooveFixture
{
public:
    // A groove (fills follow with addFill until the next groove).
    GrooveFixture& groove(const std::vector<GrooveNote>& notes, int32_t numerator = 4,
                          int32_t exponent = 2)
    {
        // Ends any groove still open, so the new groove becomes a sibling of the previous one and
        // does not nest inside it.
        closeGroove();
        add("Groove", notes, numerator, exponent);
        // add always ends with "/>", so the character at size - 2 is the slash; erasing it leaves
        // ">".
        xml_.erase(xml_.size() - 2, 1);  // "/>" becomes ">": the element stays open for fills
        xml_ += "\n";
        // Tells closeGroove (from the next groove or from catalogue) to append the closing tag.
        open_ = true;
        return *this;
    }
    GrooveFixture& fill(const std::vector<GrooveNote>& notes)
    {
        // A fill is always encoded in 4/4, whatever the signature of its groove.
        add("Fill", notes, 4, 2);
        xml_ += "\n";
        return *this;
    }

    // Wraps all elements in the single super-style "S" and style "T"; the last groove is closed
    // first, so its end tag lands before </Style>.
    std::string catalogue()
    {
        closeGroove();
        return "<GrooveDef FromFile=\"1\"><SuperStyle Name=\"S\"><Style Name=\"T\">\n" + xml_ +
               "</Style></SuperStyle></GrooveDef>";
    }
    // The encoded files back to back, in the order their elements were written.
    const std::vector<uint8_t>& block() const { return block_; }

    // Starts from a plain groove slot with the count query off; by default it plays the whole item
    // at an unchanged velocity.
    static GrooveSlot grooveSlot(int32_t groove, int32_t bars = GrooveSlot::kWholeItem,
                                 int32_t velocityOffset = 0)
    {
        GrooveSlot slot;
        slot.kind = GrooveSlot::kGroove;
        slot.countQuery = false;
        slot.groove = groove;
        slot.bars = bars;
        slot.velocityOffset = velocityOffset;
        return slot;
    }
    // Starts from a groove slot so bars and velocity offset keep the groove defaults; only the
    // kind and the fill index change.
    static GrooveSlot fillSlot(int32_t groove, int32_t fill)
    {
        GrooveSlot slot = grooveSlot(groove);
        slot.kind = GrooveSlot::kFill;
        slot.fill = fill;
        return slot;
    }

private:
    void closeGroove()
    {
        if (open_)
            xml_ += "</Groove>\n";
        open_ = false;
    }

    // Encodes the notes as a format-0 file at 480 ticks per quarter with the given time signature,
    // appends its bytes to block_, and writes a self-closed element pointing at them.
    void add(const char* element, const std::vector<GrooveNote>& notes, int32_t numerator,
             int32_t exponent)
    {
        MidiFile file;
        file.setFormat(0);
        file.setDivision(480);
        file.setTrackName("t");
        file.setTimeSignaturePresent(true);
        TimeSignature signature;
        signature.numerator = static_cast<uint8_t>(numerator);
        signature.denominatorExponent = static_cast<uint8_t>(exponent);
        file.source().setTimeSignature(signature);
        struct Timed
        {
            uint32_t tick;
            MidiEvent event;
        };
        std::vector<Timed> events;
        for (const GrooveNote& n : notes) {
            // Rounds to the nearest tick: 0.3 whole notes is 576.0 + 0.5, which truncates to 576.
            const auto tick = [](double wholeNotes) {
                return static_cast<uint32_t>(wholeNotes * 1920.0 + 0.5);
            };
            const uint32_t on = tick(n.start);
            const uint32_t off = tick(n.start + n.length);
            events.push_back({on, {int16_t(n.note), int16_t(n.velocity), 0.0f, on, true}});
            events.push_back({off, {int16_t(n.note), 0, 0.0f, off, false}});
        }
        // A stable sort keeps each note's on before its off, and keeps an off before a later
        // note's on at the same tick. A note repeated back to back therefore ends before it starts
        // again.
        std::stable_sort(events.begin(), events.end(),
                         [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
        for (Timed& t : events) {
            // Position is taken again from the rounded tick so both agree, e.g. tick 480 gives
            // 0.25 whole notes.
            t.event.position = static_cast<float>(t.tick) / 1920.0f;
            file.source().add(t.event);
        }
        const std::vector<uint8_t>& bytes = file.encode();
        // Count is shared by grooves and fills, so names run Groove0, Fill1, Groove2. Offset is
        // block_'s size before the insert below, which is where these bytes begin.
        xml_ += "<" + std::string(element) + " Name=\"" + element + std::to_string(count_++) +
                "\" Offset=\"" + std::to_string(block_.size()) + "\" Size=\"" +
                std::to_string(bytes.size()) + "\"/>";
        // Copies from the reference that encode returned while file is still in scope.
        block_.insert(block_.end(), bytes.begin(), bytes.end());
    }

    std::string xml_;
    std::vector<uint8_t> block_;
    // True while the last Groove element is still waiting for its end tag.
    bool open_ = false;
    int32_t count_ = 0;
};

}  // namespace bf::test
