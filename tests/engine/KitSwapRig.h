// A core with a module folder of kits: the default kit, whose pieces are constant sounds of
// level 0.5, "Soft" in the Kits folder, the same pieces at level 0.25 and named Soft…, and
// "Empty", which defines no piece. The core counts the kit swaps it reports.
#pragma once

#include "RecordingPlug.h"
#include "TestKit.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace bf::test {

class SwapPlug : public RecordingPlug
{
public:
    // RT-safe: atomics and fixed buffers only.
    void kitSwapped(const PreparedKit& kit, bool adopted) override
    {
        if (adopted)
            std::memcpy(playing, kit.name, sizeof playing);
        missing.store(kit.missing);
        rejected.fetch_add(adopted ? 0 : 1);
        swaps.fetch_add(adopted ? 1 : 0);
    }

    std::atomic<int32_t> swaps{0};
    std::atomic<int32_t> rejected{0};
    std::atomic<bool> missing{false};
    char playing[PreparedKit::kNameBytes] = {};
};

inline std::vector<TestPiece> levelKit(float level, const std::string& prefix)
{
    std::vector<TestPiece> pieces = factoryLikePieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].name = prefix + std::to_string(i + 1);
        pieces[i].layers = {{TestSound{96000, level, 2}}};
    }
    return pieces;
}

class KitSwapRig
{
public:
    static constexpr float kDefaultLevel = 0.5f;
    static constexpr float kSoftLevel = 0.25f;

    KitSwapRig()
    {
        const std::string module = folder.path() + "/module/";
        std::filesystem::create_directories(module + "Kits");
        EXPECT_TRUE(
            writeContentFile(module + "Boomforge-Content.bfg", levelKit(kDefaultLevel, "Piece")));
        EXPECT_TRUE(writeContentFile(module + "Kits/Soft.bfg", levelKit(kSoftLevel, "Soft")));
        // Listed (its definitions read) but defining no piece.
        EXPECT_TRUE(writeContentFile(module + "Kits/Empty.bfg", {}));
        ContentSources sources;
        sources.moduleFolder = module;
        plug.setKitSources(sources);
    }

    // The kit loads at `rate` as at activation; mixer at unity.
    void activate(double rate = 48000.0)
    {
        plug.setSampleRate(rate);
        plug.setMaxBlockSize(512);
        plug.resume();
        for (int32_t c = 0; c < 13; ++c) {
            plug.setParameter(kParamVolume1 + c, 0.725f);
            plug.setParameter(kParamPan1 + c, 0.5f);
        }
        plug.setParameter(kParamGlobalVolume, 0.725f);
        plug.recording = false;
    }

    void note(int32_t note, int32_t velocity = 127, int32_t offset = 0)
    {
        NoteEvent e;
        e.note = note;
        e.velocityMidi = velocity;
        e.velocity = static_cast<float>(velocity) / 127.0f;
        e.sampleOffset = offset;
        plug.hostNoteOn(e);
    }

    // One block; channel 0 of it.
    const std::vector<float>& render(int32_t frames)
    {
        for (auto& channel : out)
            channel.assign(static_cast<size_t>(frames), 0.0f);
        for (size_t c = 0; c < out.size(); ++c)
            pointers[c] = out[c].data();
        plug.processReplacing(nullptr, pointers.data(), frames);
        return out[0];
    }

    // Renders blocks of `frames` (servicing the loads in between) until one more kit has been
    // swapped in; every block rendered before the swap is appended to `before`. False after
    // five seconds.
    bool renderUntilSwapped(int32_t frames, std::vector<float>* before = nullptr)
    {
        const int32_t swaps = plug.swaps.load() + 1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            plug.serviceKitLoads();
            const std::vector<float>& block = render(frames);
            if (plug.swaps.load() >= swaps)
                return true;
            if (before)
                before->insert(before->end(), block.begin(), block.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    TempFolder folder;
    SwapPlug plug;
    std::array<std::vector<float>, 16> out;
    std::array<float*, 16> pointers{};
};

}  // namespace bf::test
