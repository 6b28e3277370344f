// A core with a small test kit loaded, and helpers to play notes and render blocks into
// sixteen output channels. Mixer defaults are set to unity (volumes and global volume 0.725,
// centred pans) so expected levels are the sounds' own levels times velocity.
#pragma once

#include "RecordingPlug.h"
#include "TestKit.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace bf::test {

constexpr float kUnityFader = 0.725f;

class KitRig
{
public:
    // Loads `pieces` at `rate`; fails the current test when the kit does not load.
    void load(const std::vector<TestPiece>& pieces, double rate = 44100.0, int32_t version = 210)
    {
        const std::string path = folder.path() + "/kit.bfg";
        ASSERT_TRUE(writeContentFile(path, pieces, version));
        plug.setKitSource(path.c_str());
        plug.setSampleRate(rate);
        plug.setMaxBlockSize(512);
        plug.resume();
        ASSERT_EQ(plug.kitPieceCount(), static_cast<int32_t>(pieces.size()));
        for (int32_t c = 0; c < 13; ++c) {
            plug.setParameter(kParamVolume1 + c, kUnityFader);
            plug.setParameter(kParamPan1 + c, 0.5f);
        }
        plug.setParameter(kParamGlobalVolume, kUnityFader);
        plug.log.clear();
    }

    // A host note: MIDI velocity and velocity / 127, as the processor makes them.
    void note(int32_t note, int32_t velocity, int32_t offset = 0, int32_t channel = 0)
    {
        NoteEvent e;
        e.note = note;
        e.velocityMidi = velocity;
        e.velocity = static_cast<float>(velocity) / 127.0f;
        e.sampleOffset = offset;
        e.channel = channel;
        plug.hostNoteOn(e);
    }
    void message(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset = 0)
    {
        const uint8_t bytes[3] = {status, data1, data2};
        plug.midiShortMessage(bytes, offset);
    }

    // Renders one block; returns channel `channel` of it (all channels stay in `out`).
    const std::vector<float>& render(int32_t frames, int32_t channel = 0)
    {
        out.assign(16, std::vector<float>(static_cast<size_t>(frames), 7.0f));
        for (int32_t c = 0; c < 16; ++c)
            pointers[c] = out[c].data();
        plug.processReplacing(nullptr, pointers.data(), frames);
        return out[channel];
    }
    // Renders `frames` frames in blocks of `block` and returns channel `channel` joined.
    std::vector<float> renderLong(int32_t frames, int32_t block = 256, int32_t channel = 0)
    {
        std::vector<float> joined;
        for (int32_t done = 0; done < frames; done += block) {
            const std::vector<float>& b = render(std::min(block, frames - done), channel);
            joined.insert(joined.end(), b.begin(), b.end());
        }
        return joined;
    }

    TempFolder folder;
    RecordingPlug plug;
    std::vector<std::vector<float>> out;
    std::array<float*, 16> pointers{};
};

}  // namespace bf::test
