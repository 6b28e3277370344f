// CPlug: the instrument's core, independent of the plug-in format. It owns the parameters and
// the single program, the host's time information, the MIDI input settings, the note map, the
// editor-facing state and (as they arrive) the synth and the groove player. It never calls a
// host: everything outward goes through the notification operations of IMessageHost, which the
// plug-in processor overrides.
//
// Threads: the core takes no lock. Every operation runs on whichever single thread currently
// owns the core (the processor guarantees exclusive access). Operations marked RT are called on
// the audio thread and neither allocate, lock, wait nor do I/O; all storage is part of the
// object. Setup operations (setSampleRate, resume, loadKit) are for the processor's setup only.
#pragma once

#include "engine/GrooveNoteMap.h"
#include "engine/GroovePlayer.h"
#include "engine/GrooveSlotStore.h"
#include "engine/HiHatPedal.h"
#include "engine/KitLoader.h"
#include "engine/LinkedFaders.h"
#include "engine/MessageHost.h"
#include "engine/MidiSettings.h"
#include "engine/NoteEvent.h"
#include "engine/NoteReceiver.h"
#include "engine/ParameterTable.h"
#include "engine/Synth.h"
#include "engine/TimeInfo.h"
#include "grooves/GrooveLibrary.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

// Third base of the core; carries no virtual operations.
class CPlugBase
{};

class CPlug : public IMessageHost, public INoteReceiver, public CPlugBase
{
public:
    static constexpr int32_t kMaxOutputChannels = 16;
    static constexpr int32_t kProgramNameLength = 24;  // characters, without the terminator
    static constexpr int32_t kKitVersion = 210;        // definition version the kit must carry
    static constexpr double kLowSampleRate = 44099.0;  // below this the editor warns (Hz)
    // No kit is loaded for rates above this (Hz): the sounds would not fit in memory.
    static constexpr double kMaxSampleRate = 768000.0;

    CPlug();
    ~CPlug() override;

    CPlug(const CPlug&) = delete;
    CPlug& operator=(const CPlug&) = delete;

    // ---- IMessageHost ----

    // Groove-player status: kinds 0, 1, 2 go to the editor as 178, 195, 196; others as -1.
    void notify(int32_t kind, float value) override;
    // RT. Stores a parameter value (ids 0..166; others and NaN store nothing) and updates what
    // depends on it. While no program is loading, id 155 stays at least 1/128 below id 156 and id
    // 156 at least 1/128 above id 155.
    void setParameter(int32_t id, float value) override;
    // Negative ids give 0 / an empty text; otherwise the *Value / *Text operation below.
    float getParameter(int32_t id) override;
    void getParameterLabel(int32_t id, char* text) override;
    void getParameterDisplay(int32_t id, char* text) override;
    void getParameterName(int32_t id, char* text) override;
    // Index 0 copies the program name; other indices leave the text unchanged.
    void getProgramNameIndexed(int32_t index, char* text) override;
    bool getEffectName(char* text) override;     // "Boomforge"
    bool getProductString(char* text) override;  // "Boomforge"
    int32_t reserved10() override;               // unnamed slot: returns 1
    // Notification: a byte payload for the editor. Does nothing in the core.
    void sendDataToEditor(int32_t index, const uint8_t* bytes, int32_t size) override;
    // RT. Same as processReplacing.
    void process(float** inputs, float** outputs, int32_t frames) override;
    // RT. Renders one block: clears the first outputChannelCount() outputs (null buffers are
    // skipped), settles the tempo, then lets the player and the synth run. inputs are unused.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    // Applies program `index` (only 0 exists; other indices do nothing): all 167 values in id
    // order with the loading flag set, then the link switches again, then the note map.
    void setProgram(int32_t index) override;
    void setProgramName(const char* text) override;  // truncated to kProgramNameLength
    void getProgramName(char* text) override;
    float getParameterValue(int32_t id) override;                 // 0 outside 0..166
    void getParameterLabelText(int32_t id, char* text) override;  // always empty
    void getParameterDisplayText(int32_t id, char* text) override;
    void getParameterNameText(int32_t id, char* text) override;  // table name; empty outside 0..166
    // Notifications, overridden by the processor; they do nothing in the core.
    void sendMidiOut(const NoteEvent& e) override;
    void sendToEditor(int32_t index, float value) override;
    void sendValuesUpdate() override;
    void sendParamToEditor(int32_t id, float value) override;

    // ---- INoteReceiver (groove player, auditions) ----

    // RT. Plays the note through hostNoteOn, then echoes it to MIDI out when "MidiOn" is on.
    // Returns 1.
    int32_t noteOn(const NoteEvent& e) override;
    // RT. Echoes the note-off to MIDI out when "MidiOn" is on; nothing else.
    void noteOff(const NoteEvent& e) override;

    // ---- Called by the processor ----

    // RT. A 3-byte channel message (status, data 1, data 2) at a frame offset in the block.
    virtual void midiShortMessage(const uint8_t* bytes, int32_t sampleOffset);
    // RT. The note-on path for host notes and every note the core itself plays.
    virtual void hostNoteOn(const NoteEvent& e);
    // RT. A note-on from the MIDI input: recorded while the capture is armed, then played
    // through hostNoteOn.
    void inputNoteOn(const NoteEvent& e);
    // A command from the editor (indices 168..214; others are ignored).
    void handleCommand(int32_t index, float value);
    // Groove data from the editor (indices 0..6, and kCaptureData). Null or short payloads are
    // ignored.
    void handleData(int32_t index, const uint8_t* bytes, int32_t size);
    // RT. Fixes the seed of the choice among alternative sounds (see CSynth::seedRandom), for
    // tools that need renders to repeat exactly; otherwise the choice is seeded by the clock.
    void seedRandom(uint32_t seed) { synth_.seedRandom(seed); }

    // Setup. A new rate (Hz) reloads the kit; the same rate again does nothing.
    void setSampleRate(double rate);
    // Setup. Takes a new rate (Hz) for the groove player and the pedal but leaves the kit as
    // it is: the next resume() (or loadKit(sampleRate())) loads it for that rate. For a
    // processor that loads the kit when it is activated rather than when the rate is set up.
    void setSampleRateWithoutKit(double rate);
    // Setup. Loads the kit for the current rate if needed, warns about a low rate (177), and
    // applies the current program again.
    void resume();
    // Setup. Loads the kit for `rate` (Hz) unless rate < 1, rate > kMaxSampleRate or the kit is
    // loaded at that rate.
    void loadKit(double rate);
    void setMaxBlockSize(int32_t frames);
    // Setup. Kits load from this content file (or instrument definition document) instead of
    // the installed content; null or "" returns to the installed content. Takes effect at the
    // next kit load. For tools and tests.
    void setKitSource(const char* path);
    // ---- Kit choice ----

    // Fade of the voices still sounding when a kit is swapped in (seconds).
    static constexpr double kKitSwapFadeTime = 0.002;

    // MT. The kit to play, by name ("" = the default kit). Before the first load this only
    // names what the load at activation reads. Afterwards a worker loads it at the current
    // rate while the current kit plays on, and adoptReadyKit() swaps it in between blocks; a
    // kit that cannot be found plays the default kit instead (kitSwapped says so).
    void chooseKit(std::string_view name);
    // MT. The kit last chosen ("" = the default kit).
    const std::string& chosenKit() const { return kitName_; }
    // Setup (MT). Where kits are looked for; ContentSources::fromSystem() unless set. For tools
    // and tests.
    void setKitSources(const ContentSources& sources);
    // MT. A kit swapped in for `wanted` was not found (kitSwapped said so): unless another kit
    // has been chosen since, the default kit is the choice now.
    void forgetMissingKit(std::string_view wanted);
    // MT. Frees the kits the audio thread let go and starts a waiting load.
    void serviceKitLoads();
    // MT. True from chooseKit until the chosen kit is ready to swap in.
    bool kitLoading() const { return kitLoader_.busy(); }
    // RT, or MT while it owns the core and no block runs (realtime = false). Swaps in a kit
    // the worker finished: the old kit's voices fade out over kKitSwapFadeTime while the new
    // kit plays, the program is applied to the new kit and kitSwapped() tells who listens.
    // A kit for another rate or an older choice is dropped. True when a kit was swapped in.
    bool adoptReadyKit(bool realtime = true);

    // Setup (MT). Reads the names and notes of the kit's pieces from the instrument definitions
    // alone, without a sample, once and only while no kit has loaded: hosts can then name the
    // pieces before the kit loads at activation. Nothing for a kit source of its own
    // (setKitSource), which loads with the kit.
    void readKitPieces();
    // RT. Number of output buffers in use, clamped to 1..16.
    void setOutputChannelCount(int32_t count);

    // RT. The host's time record for the current block, filled by the processor.
    TimeInfo& timeInfo() { return timeInfo_; }
    const TimeInfo& timeInfo() const { return timeInfo_; }
    void setTimeInfoFilled(bool filled) { timeInfoFilled_ = filled; }
    bool timeInfoFilled() const { return timeInfoFilled_; }

    double sampleRate() const { return sampleRate_; }
    int32_t maxBlockSize() const { return maxBlockSize_; }
    int32_t outputChannelCount() const { return outputChannelCount_; }

    // True once after a kit load whose values have not been announced yet; marks them sent.
    bool takeValuesUpdateDue();
    // The 167 current values, in id order.
    const float* currentValues() const { return values_; }
    // The 167 values as converted for the synth (gains, output pairs, integers), in id order.
    const float* convertedValues() const { return converted_; }
    // Kit pieces of the loaded kit; before the first kit load, those readKitPieces found (0
    // while there are none). kitPiece gives the name and MIDI note of piece `index` (0-based),
    // or false when there is no such piece.
    int32_t kitPieceCount() const;
    bool kitPiece(int32_t index, const char*& name, int32_t& note) const;
    // Beats per minute last given to the groove player; 0 before the first block.
    float currentTempo() const { return playerTempo_; }
    bool editorOpen() const { return editorOpen_; }
    bool kitMissingLatched() const { return kitMissingLatched_; }
    bool kitOutdatedLatched() const { return kitOutdatedLatched_; }
    // 128 entries: entry n is the note that now plays the piece whose kit-default note is n,
    // -1 for none.
    const int8_t* noteMap() const { return noteMap_; }
    int32_t kitLoadCount() const { return kitLoadCount_; }
    const MidiSettings& midiSettings() const { return midi_; }
    // The core's groove library, loaded at construction; the groove player plays from it.
    GrooveLibrary& grooveLibrary() { return grooves_; }
    const GrooveLibrary& grooveLibrary() const { return grooves_; }
    const GroovePlayer& groovePlayer() const { return player_; }
    // Setup. Replaces the groove library with one read from memory (catalogue text and MIDI
    // block, see GrooveLibrary::loadFromMemory) and prepares the player for it. For tools and
    // tests. Returns the library's load result.
    bool loadGroovesFromMemory(std::string_view catalogue, const uint8_t* block, size_t size);
    const HiHatPedal& pedal() const { return pedal_; }
    const CSynth& synth() const { return synth_; }
    // Learning (commands 204-206): whether a learn run is open, and its targets (-1 = none).
    bool learnMode() const { return learn_.mode; }
    int32_t noteLearnTarget() const { return learn_.noteTarget; }

    // ---- Capture of played notes, for the editor's find mode ----
    //
    // While armed (data kCaptureData, one byte: non-zero arms and restarts the clock, 0
    // disarms), every note-on of the MIDI input (inputNoteOn) and every kit-page tap (command
    // 168) is sent to the editor as data kPlayedNotesData, one record of kPlayedNoteSize bytes
    // per note: float32 seconds since arming, float32 the host's tempo in bpm while its
    // transport plays with a valid tempo (else 0), the note as played, its velocity, two zero
    // bytes (little-endian).
    static constexpr int32_t kCaptureData = 7;
    static constexpr int32_t kPlayedNotesData = 220;
    static constexpr int32_t kPlayedNoteSize = 12;
    bool captureArmed() const { return captureArmed_; }

    // ---- State chunk: version, size, then the 167 program values (little-endian) ----

    static constexpr int32_t kChunkSize = 8 + 4 * kNumParameters;  // 676 bytes
    // Writes the chunk of the current program's values into out (kChunkSize bytes).
    void getChunk(uint8_t* out) const;
    // The same layout for any 167 values.
    static void writeChunk(const float* values, uint8_t* out);
    // The values a chunk of `size` bytes holds, written over `values` (167); values the chunk
    // does not reach are left alone, and a version 1 chunk's note mapping moves up two octaves.
    static void readChunk(const uint8_t* bytes, int32_t size, float* values);
    // Takes a stored chunk of any size: the values it holds replace the program's, a version 1
    // chunk has its note mapping moved up two octaves, then the program is applied and the
    // editor told (213). Shorter chunks leave the missing values as they were.
    void setChunk(const uint8_t* bytes, int32_t size);

protected:
    // The program's values (167), for loading a stored chunk: write them, then setProgram(0).
    float* programValues() { return program_.values; }
    // A kit load has finished (on whichever thread owns the core; RT-safe overrides only):
    // `kit` tells which kit was asked for, which plays, and whether it was missing. A kit that
    // loaded no piece was not swapped in (adopted false).
    virtual void kitSwapped(const PreparedKit& kit, bool adopted);
    // Tells the editor what the last kit load found: no pieces (174) or a kit of another
    // definition version (175); each is latched while no editor is open.
    void reportKitState(int32_t pieceCount, int32_t version);

private:
    struct Program
    {
        float values[kNumParameters];
        char name[kProgramNameLength + 1];
    };

    // Editor-view values the editor parks in the core (commands 179-184).
    struct EditorView
    {
        float a = 0.0f;
        bool switchOn = false;
        int32_t b = 0;
        int32_t c = 0;
        int32_t d = 0;
        int32_t e = 0;
    };

    void updateMidiSetting(int32_t id, float oldValue, float value);
    bool learning() const { return learn_.mode && midi_.learnSwitch; }
    // Cymbal chokes by note (hand chokes of the pieces a choke note names).
    void chokeByNote(int32_t note, int32_t sampleOffset);
    void chokePiece(int32_t piece, int32_t sampleOffset);  // piece 1..17
    void handleController(int32_t number, int32_t value, int32_t sampleOffset);
    // Commands 168/169: a note of the editor, translated through the note map.
    void auditionNote(float value);
    void auditionChannel(float value);
    void playAudition(int32_t note, int32_t velocityMidi);
    void startLearning();
    void cancelLearning();
    void acceptLearning();
    void resetMapping();
    // Link switches and linked volume faders; returns the value the moved fader keeps.
    float applyLinkedFaders(int32_t id, float value);
    void rebuildNoteMap();
    void useKitMappingIfNearlyEmpty();
    // The load of the chosen kit at `rate` Hz.
    KitRequest kitRequest(double rate) const;
    void clearNoteMapping();
    void sendEditorState();
    void refreshEditor();
    // RT. Sends a played note to the editor while the capture is armed.
    void capture(int32_t note, int32_t velocity, int32_t sampleOffset);
    // Steps 4 and 5 of a block: the groove player runs, then the synth renders into `outputs`.
    void runPlayerAndSynth(float** outputs, int32_t frames);

    Program program_{};
    int32_t currentProgram_ = 0;
    bool loadingProgram_ = false;
    float values_[kNumParameters] = {};
    float converted_[kNumParameters] = {};
    LinkedFaders faders_;
    bool linkGuard_ = false;  // set while a linked move moves the group's other faders

    MidiSettings midi_;
    // Kit-default mapping: the kit's own notes in the order of ids 89..139, as note values.
    float kitMapping_[kNumMappingValues] = {};
    int8_t noteMap_[kNoteMapSize] = {};

    // Hi-hat pedal timing, advanced by every block.
    HiHatPedal pedal_;
    uint32_t blockCount_ = 0;  // wraps

    struct LearnState
    {
        bool mode = false;
        int32_t noteTarget = -1;            // parameter id
        int32_t controllerTarget = -1;      // parameter id
        int32_t pressureTarget = -1;        // parameter id
        float backup[kNumParameters] = {};  // values at the start; only some are restored
    };
    LearnState learn_;

    CSynth synth_;
    std::string kitSource_;
    // The kit choice: the chosen name and its request count (MT), the count of the choice
    // that plays (owner of the core), the old kit while it fades out (owner of the core).
    std::string kitName_;
    uint64_t kitGeneration_ = 0;
    uint64_t kitApplied_ = 0;
    PreparedKit* fadingKit_ = nullptr;
    std::optional<ContentSources> kitSources_;
    KitLoader kitLoader_;
    // The pieces readKitPieces found (the first kNumKitPieces of the definitions).
    struct DefinedPiece
    {
        static constexpr size_t kNameBytes = 112;
        char name[kNameBytes] = {};
        int32_t note = -1;
        bool named = false;
    };
    std::array<DefinedPiece, kNumKitPieces> definedPieces_{};
    int32_t definedPieceCount_ = 0;
    bool piecesRead_ = false;

    TimeInfo timeInfo_{};
    bool timeInfoFilled_ = false;
    float playerTempo_ = 0.0f;

    double sampleRate_ = 0.0;
    bool sampleRateSet_ = false;
    int32_t maxBlockSize_ = 0;
    int32_t outputChannelCount_ = kMaxOutputChannels;
    float kitRate_ = 0.0f;
    int32_t kitLoadCount_ = 0;
    bool valuesSent_ = false;

    bool captureArmed_ = false;
    int64_t captureFrames_ = 0;  // frames since arming, advanced by every block

    EditorView editorView_;
    bool editorOpen_ = false;
    bool kitMissingLatched_ = false;
    bool kitOutdatedLatched_ = false;
    GrooveSlotStore grooveSlots_;
    GrooveLibrary grooves_;

    // Hands the player's position reports to notify().
    struct PlayerStatus : IGrooveStatus
    {
        explicit PlayerStatus(CPlug& plug) : plug(plug) {}
        void grooveStatus(int32_t kind, float value) override { plug.notify(kind, value); }
        CPlug& plug;
    };
    PlayerStatus playerStatus_{*this};
    GroovePlayer player_;
};

}  // namespace bf
