#pragma once
// A kit piece as the instrument definitions describe it: notes, mixer channel, velocity
// layers with their alternative sounds, the pieces it silences, and the controller split
// that can switch its note to other pieces.
//
// Thread: built on MT during a kit load. Afterwards only the play-time state (each layer's
// last pick, the current split target, the split range and thresholds, Midi after a mapping
// import) changes, and only from RT.
#include "content/SoundEntry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bf {

class XmlElement;

struct VelocityLayer
{
    int32_t low = 1;                        // lowest velocity, inclusive
    int32_t high = 127;                     // highest velocity, inclusive
    int32_t last = 0;                       // index of the sound picked last (RT state)
    std::vector<const SoundEntry*> sounds;  // alternatives, in document order; not owned
};

struct InstrumentDef
{
    static constexpr int kMaxMutes = 10;
    static constexpr int kMaxSplit = 127;
    static constexpr int kMaxNameBytes = 111;

    int32_t Id = 0;       // 1-based; instrument index = Id - 1
    int32_t Mixer = 0;    // 1-based mixer channel; 0 when absent
    int32_t Midi = -1;    // primary note; a mapping import may change it
    int32_t Midi1 = -1;   // second note, -1 when absent
    bool Poly = false;    // hits overlap instead of stopping the previous one
    int32_t Fade = -1;    // fade time in ms as written, -1 when absent
    float fadeTime = -1;  // Fade in seconds, -1 when absent
    std::string Mutes;    // the attribute as written
    int32_t muteCount = 0;
    std::array<int32_t, kMaxMutes> mutes{};  // Ids that a hit of this piece silences
    int32_t SplitCC = -1;                    // controller that splits this note, -1 none
    int32_t ccsCount = 0;
    std::array<int32_t, kMaxSplit> CCS{};  // thresholds on the controller scale 0..127
    int32_t ccdCount = 0;
    std::array<int32_t, kMaxSplit> CCD{};         // Ids selected below threshold 1, 2, ...
    std::array<int32_t, kMaxSplit> thresholds{};  // CCS rescaled to the split range
    float splitLow = 0.0f;
    float splitHigh = 127.0f;
    int32_t currentTarget = 0;          // Id a split note plays now (RT state)
    std::vector<VelocityLayer> layers;  // at least one
    char Name[kMaxNameBytes + 1] = {};

    // Reads attributes, mutes, layers and split of an <Instrument> element. Sounds are added
    // separately (they need the kit's sound table). MT.
    void readFrom(const XmlElement& element);
    // Sets the split range and recomputes the thresholds. RT-safe.
    void setSplitRange(float low, float high) noexcept;
    // The layer whose range holds `velocity`, or null. RT-safe.
    VelocityLayer* layerFor(int32_t velocity) noexcept;
};

}  // namespace bf
