#pragma once
// One distinct sample of the kit's sound table: its place in the content data, its format
// and its decoded channels.
//
// Thread: built on MT during a kit load; read-only afterwards, so RT code (the voices) may
// read it for as long as the kit holds its sample store.
#include <cstdint>
#include <string>

namespace bf {

struct SoundEntry
{
    // Byte offset of the main version in the sample data block; the identity of the sound
    // in content mode. In wave-folder mode the offset a content file built from the folders
    // would carry.
    uint32_t Offset = 0;
    // Byte offset of the second version, -1 when the sound has none.
    int32_t Offset1 = -1;
    // Channels as recorded (1 or 2 for a usable sound; 0 when unknown).
    int32_t Chan = 0;
    // Frames per channel; after rate conversion the converted length.
    int32_t nSmp = 0;
    // Sample rate in Hz; after rate conversion the host rate.
    int32_t Rate = 0;
    // The sound's file name; the identity of the sound in wave-folder mode. "" when none.
    std::string Path;
    // Channel 1 and channel 2 of the main version, nSmp values each, full scale +-1.0; null
    // when the sound has no samples. A mono sound's two channels are the same array. The
    // kit's sample store owns the arrays.
    const float* samples[2] = {};
    // The second version in the same layout, or null.
    const float* samples1[2] = {};
    // Per-sound gain and blend amount, handed to the voice with every hit; never applied to
    // the stored samples.
    float Vol = 1.0f;
    float MaxComp = 1.0f;

    bool hasSamples() const noexcept { return samples[0] != nullptr && nSmp > 0; }
    bool hasSecondVersion() const noexcept { return samples1[0] != nullptr && nSmp > 0; }
};

}  // namespace bf
