#pragma once
// The kit inside the synth: the sound table built from a content file (or the development
// sources) at the host's sample rate, the instrument tables of the definitions, and the
// answers the synth needs at play time (which sound a note and velocity play, which piece a
// split note selects, the note mapping the user edits).
//
// The sound table and the samples live in a SampleStore: kits of the process that load the
// same content file at the same rate share one (see SampleStore::acquire). Everything else,
// the play-time state included, is each kit's own.
//
// Threads: load() and clear() allocate and read files: MT, while the synth does not play.
// Kits on different threads may load at the same time. Everything under "Play time" is
// RT-safe: no allocation, lock or I/O. The play-time state (layers' last picks, split targets
// and ranges, the note and alias tables after an import, the random generator) belongs to the
// thread that plays; the kit does no synchronisation.
#include "content/InstrumentDef.h"
#include "content/SampleStore.h"
#include "content/SoundEntry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace bf {

class SampleSource;
class XmlElement;

// Where a load looks for the kit.
struct ContentSources
{
    // Folder of the plug-in module, ending in the separator: the content file and the
    // pointer file are looked for there. "" = no content file.
    std::string moduleFolder;
    // Full path of the development definitions; "" = none.
    std::string developmentDefinitions;
    // Module resource holding a whole content file (or, by the resource loader's rule, a
    // file path starting with the separator); "" = none.
    std::string resourceName;
    // The user's kit folder (see userKitFolder), ending in the separator; "" = none.
    std::string userKitFolder;
    // Name of a kit of the kit list (see findKit) that plays instead of the default one; "" =
    // the default kit. A name that no kit answers leaves the default kit.
    std::string kit;

    // The module's own folder, the developer folder's instdef.xml (when there is a developer
    // folder), the resource "d.bin" and the user's kit folder; no chosen kit.
    static ContentSources fromSystem() noexcept;
};

// What a note and velocity play.
struct SoundPick
{
    int32_t instrument = -1;            // instrument index (Id - 1), -1 when no piece plays
    const SoundEntry* sound = nullptr;  // none when no layer or sound fits
    bool poly = false;                  // the piece's Poly flag
    int32_t muteCount = 0;              // pieces a hit silences ...
    const int32_t* mutes = nullptr;     // ... by Id; valid until the next load
};

class KitContent
{
public:
    static constexpr int kNoteSlots = 131;       // notes 0..130
    static constexpr int kMaxDefinitions = 128;  // definition list and by-Id table
    static constexpr int kControllers = 128;
    static constexpr int kMixerChannels = 128;  // 1-based 1..128

    // Seeds the random generator from the clock.
    KitContent() noexcept;
    ~KitContent();
    KitContent(const KitContent&) = delete;
    KitContent& operator=(const KitContent&) = delete;

    // ---- Loading (MT) ----

    // Clears the kit and loads it from the first source that defines a piece: development
    // definitions, else the content file (whatever it defines once it could be opened), else
    // the resource. Then converts every sound to int(hostRate) Hz. Returns the instrument
    // count (0: nothing loaded); `variant` receives the content file's language variant
    // (index into kContentFileNames) or -1 when no content file was used.
    int32_t load(double hostRate, int32_t& variant, const ContentSources& sources) noexcept;
    int32_t load(double hostRate, int32_t& variant) noexcept;
    // Clears the kit and reads only the instrument definitions of the source load() would
    // take (development definitions that define a piece, else the content file, else the
    // resource): names, notes, aliases and mixer channels, without a sound table and without
    // reading a sample. Returns the instrument count. Lets the plug-in name its pieces before
    // the sounds load; the kit plays nothing until a load.
    int32_t loadDefinitionsOnly(const ContentSources& sources) noexcept;
    // Clears the kit and loads the content file at `path` with its sounds at int(hostRate) Hz
    // (a rate below 1 keeps the recorded rates), sharing the samples with the other kits of
    // the process that hold the same file at that rate. Returns the instrument count.
    int32_t loadContentFile(const std::string& path, double hostRate) noexcept;

    // Reads a parsed definition document: root attributes, the sound table (samples from
    // `samples` in content mode; null: none) and the instruments. Returns the instrument
    // count. Does not convert rates. Used by load(); public for tools and tests.
    int32_t readDefinitions(const XmlElement& root, const SampleSource* samples) noexcept;
    // Reads a whole content file held in memory (definitions, content marker, at least one
    // byte of sample data), as the resource source does. Returns the instrument count. Does
    // not convert rates.
    int32_t readContentBlock(std::span<const uint8_t> bytes) noexcept;
    // Converts every sound recorded at or below `hostRate` Hz to that rate. Does nothing to the
    // samples of a content file loaded by load() or loadContentFile(), which are converted as
    // they load.
    void convertToRate(int32_t hostRate) noexcept;

    // Frees every sound and instrument and resets all tables.
    void clear() noexcept;

    // Root attribute V of the loaded definitions (kExpectedContentVersion when current).
    int32_t version() const noexcept { return version_; }
    bool waveFolderMode() const noexcept { return store_ && store_->waveFolderMode(); }
    // The development definition path of the last load, when that source was tried.
    const std::string& developmentPath() const noexcept { return developmentPath_; }

    // ---- Sound table ----

    int32_t soundCount() const noexcept { return store_ ? store_->soundCount() : 0; }
    // The entry at `index`, or null when out of range. Any thread.
    const SoundEntry* soundAt(int32_t index) const noexcept;
    // Index of the first entry with the same identity as `description` (equal Offset in
    // content mode, equal Path in wave-folder mode), or -1. MT.
    int32_t findSound(const SoundEntry& description) const noexcept;
    // The store holding the sound table; null before a load.
    const SampleStore* sampleStore() const noexcept { return store_.get(); }

    // ---- Play time (RT) ----

    // The piece, sound, Poly flag and mutes that `note` (0..130) at `velocity` (1..127)
    // plays. Alternatives are picked at random; with three or more the previous pick is
    // never repeated.
    SoundPick findSound(int32_t note, int32_t velocity) noexcept;
    // Controller `controller` (0..127) moved to `value` (0..127): updates the current target
    // of the split piece that listens to it.
    void controllerChange(int32_t controller, int32_t value) noexcept;
    // Hi-hat settings: kind 0 split enabled (value > 0.5); kind 1 the controller (0..127) of
    // the sixth piece of the definition list; kinds 2 and 3 the split range low and high,
    // passed on to the sixth piece.
    void hiHatSetting(int32_t kind, float value) noexcept;
    // 1-based mixer channel of instrument index `instrument`, -1 when none.
    int32_t mixerChannel(int32_t instrument) const noexcept;
    // Fade time in seconds of the piece played by the lowest note of instrument index
    // `instrument`; -1 when none.
    float fadeTime(int32_t instrument) const noexcept;
    // Instrument index that note `note` (0..127) plays, -1 when none.
    int32_t instrumentOfNote(int32_t note) const noexcept;
    // First note defined on 0-based mixer channel `channel`, -1 when none.
    int32_t firstNoteOfMixerChannel(int32_t channel) const noexcept;
    // Name and defined note of definition-list entry `index`; false unless the piece exists,
    // has a name and a note below 128.
    bool pieceName(int32_t index, const char*& name, int32_t& note) const noexcept;
    int32_t instrumentCount() const noexcept { return instrumentCount_; }

    // Note mapping as values (note + 1 - offset) / 128, 0 = none, laid out as
    // values[piece + columns * row]: row 0 the piece's note, rows 1..extraRows its extra
    // (alias) notes. `values` must hold columns * (extraRows + 1) values, else nothing
    // happens. Export clears the whole layout first.
    void exportNoteMapping(std::span<float> values, int32_t offset, int32_t columns,
                           int32_t extraRows) const noexcept;
    void importNoteMapping(std::span<const float> values, int32_t offset, int32_t columns,
                           int32_t extraRows) noexcept;

    // Restarts the random generator (any non-zero seed; 0 is replaced).
    void seedRandom(uint32_t seed) noexcept;

    // ---- Inspection ----

    int32_t definitionCount() const noexcept { return definitionCount_; }
    const InstrumentDef* definition(int32_t index) const noexcept;
    const InstrumentDef* instrumentById(int32_t index) const noexcept;
    int32_t aliasOf(int32_t note) const noexcept;
    bool splitEnabled() const noexcept { return splitEnabled_; }

private:
    struct NoteSlot
    {
        int32_t instrument = -1;
        InstrumentDef* def = nullptr;
    };
    struct DefinitionEntry
    {
        InstrumentDef* def = nullptr;
        int32_t note = -1;  // Midi as read from the document
    };

    // The root's attributes and the instruments, with sounds from store_.
    void readTables(const XmlElement& root);
    void readInstruments(const XmlElement& root);
    const SoundEntry* lookUpSound(const XmlElement& soundElement) const;
    void resetTables() noexcept;
    uint32_t nextRandom() noexcept;  // 0..32767

    std::shared_ptr<const SampleStore> store_;
    // The same store while it is this kit's alone (built from definitions or memory), so that
    // convertToRate may still change it; null for a shared store.
    SampleStore* ownStore_ = nullptr;
    int32_t version_ = 0;
    std::string developmentPath_;

    std::vector<std::unique_ptr<InstrumentDef>> instruments_;
    int32_t instrumentCount_ = 0;
    std::array<DefinitionEntry, kMaxDefinitions> definitions_{};
    int32_t definitionCount_ = 0;
    std::array<InstrumentDef*, kMaxDefinitions> byId_{};
    std::array<NoteSlot, kNoteSlots> notes_{};
    std::array<int32_t, kNoteSlots> aliases_{};
    std::array<InstrumentDef*, kControllers> split_{};
    std::array<int32_t, kMixerChannels + 1> mixerNotes_{};  // index = 1-based channel
    bool splitEnabled_ = false;
    float splitLow_ = 0.0f;
    float splitHigh_ = 1.0f;
    // xorshift32: the C library's rand() may take a lock; this cannot.
    uint32_t random_ = 1;
};

}  // namespace bf
