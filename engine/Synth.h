// CSynth: turns notes into sound. Owns the kit content and one InstrumentPlayer (20 voices and
// a channel strip) per kit piece, and knows which pieces each mixer channel controls.
//
// Threads: load() and loadFrom() run during the processor's setup (message thread; they
// allocate and read files) while nothing renders. Everything else is RT-safe: no allocation,
// lock, wait or I/O. Constructing a CSynth is cheap (no kit, no players, no allocation), so a
// controller may keep one just for the value conversions and display texts.
#pragma once

#include "engine/InstrumentPlayer.h"
#include "engine/Mixer.h"
#include "engine/NoteReceiver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bf {

class KitContent;
struct ContentSources;
struct SoundEntry;

class CSynth : public INoteReceiver
{
public:
    static constexpr int32_t kMaxChannels = 128;
    static constexpr int32_t kMaxGroupMembers = 9;
    // Note mapping layout: 17 pieces' main notes, then two rows of extra notes.
    static constexpr int32_t kMappingColumns = 17;
    static constexpr int32_t kMappingExtraRows = 2;

    CSynth();
    ~CSynth() override;

    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    // Setup. Loads the kit for sampleRate (Hz) from the installed sources: the developer
    // folder's definitions when they define any piece, else the content file beside the module
    // (or where the pointer file there says), else the module resource. Creates one player per
    // piece and the channel groups of channelCount (0..128) mixer channels. Returns the number
    // of kit pieces (0 when nothing could be loaded, or for a rate below 1).
    int32_t load(double sampleRate, int32_t channelCount = 13);
    // Setup. As load, from the given sources (a chosen kit among them).
    int32_t load(double sampleRate, int32_t channelCount, const ContentSources& sources);
    // Setup. As load, from the content file at `path`, or from the instrument definition
    // document at `path` when that is no content file; for tools and tests.
    int32_t loadFrom(double sampleRate, const char* path, int32_t channelCount = 13);

    // RT. Plays the note (event note 0..130, MIDI velocity 1..127): returns the 0-based mixer
    // channel of the piece that plays and its piece index through pieceIndex, or -1 when
    // nothing plays (pieceIndex -1 then; a piece without a mixer channel also returns -1).
    int32_t noteOn(const NoteEvent& e, int32_t& pieceIndex);
    // RT. INoteReceiver: the same, without the piece index.
    int32_t noteOn(const NoteEvent& e) override;
    // RT. Drum sounds are one-shots: nothing happens.
    void noteOff(const NoteEvent& e) override;

    // RT. Exchanges the whole kit (content, players, channel groups, sound pointers) with
    // `other`'s; nothing is allocated or freed. Voices go with their players.
    void swapKit(CSynth& other) noexcept;
    // RT. Every sounding voice fades out linearly over `fadeFrames` frames from the next block.
    void fadeOutAll(int32_t fadeFrames);
    // RT. True while any voice still has a frame to play.
    bool sounding() const;

    // RT. Every player renders `frames` frames and adds them into `outputs` (channelCount
    // buffers, null buffers allowed; null outputs render silently).
    void render(float* const* outputs, int32_t frames, int32_t channelCount);

    // RT. A converted parameter value (kinds and types of engine/Mixer.h). Kind 0 with channel
    // -1 applies to every player, with channel 0..channelCount-1 to that channel's pieces;
    // kind 2 goes to the kit's hi-hat settings. Ignored before the first load.
    void applySetting(int32_t kind, int32_t channel, int32_t type, float value);

    // RT. Hand choke of the piece that note `note` (0..127) plays, from sampleOffset on.
    void chokeNote(int32_t note, int32_t sampleOffset);
    // RT. A MIDI controller (number and value 0..127) for the kit's split notes.
    void controllerChange(int32_t number, int32_t value);
    // RT. First note defined on mixer channel `channel` (0-based), -1 for none.
    int32_t channelNote(int32_t channel) const;

    // RT. Restarts the choice among alternative sounds from `seed`, now and for a kit created
    // later, so that the same notes pick the same sounds run after run. Until this is called
    // the kit seeds itself from the clock.
    void seedRandom(uint32_t seed);

    // Note mapping: kMappingColumns x (kMappingExtraRows + 1) = 51 values, each note n as
    // (n + 1) / 128, 0 for none. Export (MT, after a load) writes all 51; import (RT) makes
    // the values play. Both do nothing before a load.
    void exportNoteMapping(float* values) const;
    void importNoteMapping(const float* values);

    // Pieces of the loaded kit: count, and name and defined note of piece `index`.
    int32_t pieceCount() const { return pieceCount_; }
    bool piece(int32_t index, const char*& name, int32_t& note) const;
    // Definition version of the loaded kit (0 before a load).
    int32_t kitVersion() const;
    bool loaded() const { return loaded_; }

    // For tests and diagnostics: the player of piece `index` (null when there is none), the
    // number of pieces a mixer channel controls and a piece's 0-based mixer channel.
    const InstrumentPlayer* player(int32_t index) const;
    int32_t channelMemberCount(int32_t channel) const;
    int32_t mixerChannelOf(int32_t pieceIndex) const;

    // Value conversions and display texts, the same the core uses (engine/Mixer.h).
    static float convert(int32_t id, float value) { return convertParameterValue(id, value); }
    static void displayText(int32_t id, float value, char* text, size_t size)
    {
        formatParameterDisplay(id, value, text, size);
    }

private:
    struct ChannelGroup
    {
        int32_t count = 0;
        int32_t members[kMaxGroupMembers] = {};
    };
    // Channel pointers of one sound of the table, in the form voices read them.
    struct SoundPointers
    {
        const SoundEntry* entry = nullptr;
        const float* main[2] = {};
        const float* second[2] = {};
    };

    // Makes sure the kit object exists (it is created at the first load). False without memory.
    bool makeKit();
    // Builds the players, channel groups and sound pointers for a kit that has just been
    // loaded; returns the piece count (0 when memory ran out).
    int32_t buildPlayers(double sampleRate, int32_t channelCount, int32_t instruments);
    void clearPlayers();
    const SoundPointers* pointersOf(const SoundEntry* entry) const;

    std::unique_ptr<KitContent> kit_;
    bool seedFixed_ = false;
    uint32_t seed_ = 0;
    bool loaded_ = false;
    int32_t pieceCount_ = 0;
    std::unique_ptr<std::unique_ptr<InstrumentPlayer>[]> players_;
    std::unique_ptr<int32_t[]> mixerChannels_;  // per piece, 0-based; may be out of range
    int32_t channelCount_ = 0;
    ChannelGroup groups_[kMaxChannels];
    std::vector<SoundPointers> sounds_;  // sorted by entry, for lookups on the audio thread
};

}  // namespace bf
