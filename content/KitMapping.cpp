// Export and import of the note mapping that the user edits for electronic drum kits.
// Both run on the audio thread (the core applies a mapping there): no allocation.
#include "content/KitContent.h"

#include <algorithm>

namespace bf {
namespace {

// A mapping value 0..1 as the whole number int(128 * value), with NaN and out-of-range
// values clamped so that the conversion is always defined.
int32_t mappingSteps(float value)
{
    const float clamped = value > 0.0f ? std::min(value, 2.0f) : 0.0f;
    return static_cast<int32_t>(128.0f * clamped);
}

float mappingValue(int32_t note, int32_t offset)
{
    return static_cast<float>(int64_t{note} - offset + 1) / 128.0f;
}

bool layoutFits(size_t size, int32_t columns, int32_t extraRows)
{
    return columns >= 0 && extraRows >= 0 &&
           static_cast<uint64_t>(columns) * (static_cast<uint64_t>(extraRows) + 1) <= size;
}

}  // namespace

void KitContent::exportNoteMapping(std::span<float> values, int32_t offset, int32_t columns,
                                   int32_t extraRows) const noexcept
{
    if (!layoutFits(values.size(), columns, extraRows))
        return;
    std::fill_n(values.begin(), static_cast<size_t>(columns) * (static_cast<size_t>(extraRows) + 1),
                0.0f);
    const int32_t pieces = std::min({columns, instrumentCount_, definitionCount_});
    for (int32_t i = 0; i < pieces; ++i) {
        const InstrumentDef* def = definitions_[static_cast<size_t>(i)].def;
        if (def == nullptr)
            continue;
        values[static_cast<size_t>(i)] = mappingValue(def->Midi, offset);
        int32_t found = 0;
        for (int32_t k = 0; k < 128 && found < extraRows; ++k) {
            if (aliases_[static_cast<size_t>(k)] == def->Midi) {
                ++found;
                values[static_cast<size_t>(i + columns * found)] = mappingValue(k, offset);
            }
        }
    }
}

void KitContent::importNoteMapping(std::span<const float> values, int32_t offset, int32_t columns,
                                   int32_t extraRows) noexcept
{
    if (!layoutFits(values.size(), columns, extraRows))
        return;
    // Notes 0..129 are cleared; the last slot (130) keeps what the definitions gave it.
    std::fill_n(notes_.begin(), kNoteSlots - 1, NoteSlot{});
    std::fill_n(aliases_.begin(), kNoteSlots - 1, -1);

    const int32_t pieces = std::min({columns, instrumentCount_, definitionCount_});
    for (int32_t i = 0; i < pieces; ++i) {
        InstrumentDef* def = definitions_[static_cast<size_t>(i)].def;
        if (def == nullptr)
            continue;
        int64_t note = int64_t{offset} + mappingSteps(values[static_cast<size_t>(i)]) - 1;
        if (note >= 0 && note < kNoteSlots) {
            def->Midi = static_cast<int32_t>(note);
            notes_[static_cast<size_t>(note)] = NoteSlot{i, def};
        } else {
            note = -1;  // the piece keeps its Midi, but no note plays it
        }
        for (int32_t row = 1; row <= extraRows; ++row) {
            const int64_t extra =
                int64_t{offset} + mappingSteps(values[static_cast<size_t>(i + columns * row)]) - 1;
            if (extra >= 0 && extra <= 128)
                aliases_[static_cast<size_t>(extra)] = static_cast<int32_t>(note);
        }
    }
}

}  // namespace bf
