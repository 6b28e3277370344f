// Reading the <Instrument> elements into the kit's note, alias, by-Id, split, mixer-channel
// and definition tables.
#include "content/AttributeValues.h"
#include "content/KitContent.h"
#include "content/XmlReader.h"

namespace bf {
namespace {

bool inRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

}  // namespace

void KitContent::readInstruments(const XmlElement& root)
{
    resetTables();
    instruments_.clear();
    // Alias elements and pieces come in document order; an alias only fills the alias table and
    // never counts as a piece.
    for (const XmlElement* element = root.child("Instrument"); element != nullptr;
         element = element->nextSameName()) {
        // An extra note for a piece defined elsewhere.
        if (const char* alias = element->attribute("Alias")) {
            const int32_t from = parseDecimal(alias);
            const int32_t to = parseDecimal(element->attribute("Midi"));
            // An alias is kept only when both its own note and the note it plays lie within the
            // note slots; a later alias of the same note overwrites an earlier one.
            if (inRange(from, 0, kNoteSlots - 1) && inRange(to, 0, kNoteSlots - 1))
                aliases_[static_cast<size_t>(from)] = to;
            continue;
        }

        // A piece. It is counted even when it is skipped, so that Ids keep their numbers.
        ++instrumentCount_;
        const int64_t id = parseDecimal(element->attribute("Id"));
        // The Id may not exceed the count of pieces so far, so the third piece may take Id 1, 2 or
        // 3 but not 4.
        if (id < 1 || id > instrumentCount_ || element->attribute("Midi") == nullptr ||
            element->attribute("Name") == nullptr)
            continue;

        const auto index = static_cast<int32_t>(id - 1);
        auto owned = std::make_unique<InstrumentDef>();
        // The raw pointer stays valid after the push into instruments_, since the definition lives
        // on the heap owned by the unique_ptr.
        InstrumentDef* def = owned.get();
        def->readFrom(*element);
        for (const XmlElement* sound = element->child("Sound"); sound != nullptr;
             sound = sound->nextSameName()) {
            const int32_t group = parseDecimal(sound->attribute("Group"));
            // Groups number from 1 against the velocity layers readFrom created; a sound in a
            // group beyond them, or one the store does not know, is dropped.
            if (!inRange(group, 1, static_cast<int32_t>(def->layers.size())))
                continue;
            if (const SoundEntry* entry = lookUpSound(*sound))
                def->layers[static_cast<size_t>(group - 1)].sounds.push_back(entry);
        }
        instruments_.push_back(std::move(owned));

        // Midi may fill any slot but the last, while Midi1 may fill every slot and, being written
        // last, takes over a slot an earlier piece's Midi claimed.
        if (inRange(def->Midi, 0, kNoteSlots - 2))
            notes_[static_cast<size_t>(def->Midi)] = NoteSlot{index, def};
        if (inRange(def->SplitCC, 0, kControllers - 1))
            split_[static_cast<size_t>(def->SplitCC)] = def;
        // A mixer channel keeps only the note of the first piece assigned to it, since later
        // pieces find the entry no longer negative.
        if (inRange(def->Mixer, 1, kMixerChannels) &&
            mixerNotes_[static_cast<size_t>(def->Mixer)] < 0)
            mixerNotes_[static_cast<size_t>(def->Mixer)] = def->Midi;
        if (index < kMaxDefinitions)
            byId_[static_cast<size_t>(index)] = def;
        // The definition list keeps file order and the note the piece had when read, which
        // pieceName reports even after a mapping import changes def->Midi.
        if (definitionCount_ < kMaxDefinitions)
            definitions_[static_cast<size_t>(definitionCount_++)] = DefinitionEntry{def, def->Midi};
        if (inRange(def->Midi1, 0, kNoteSlots - 1))
            notes_[static_cast<size_t>(def->Midi1)] = NoteSlot{index, def};
    }
}

}  // namespace bf
