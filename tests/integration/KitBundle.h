// A scratch copy of the built plug-in bundle with two kits of its own: the default kit (every
// piece a falling ramp from kDefaultLevel) and "Bright" in its Kits folder (from kBrightLevel),
// the development folder pointing at an empty scratch folder (so the user's kit folder is
// there too). Helpers play a dense stream of notes through the host library, block by block.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/engine/TestKit.h"
#include "tests/integration/BundleFixture.h"
#include "tests/support/DevelopmentFolder.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace bf::test {

#if defined(_WIN32)
inline constexpr const char* kBinariesFolder = "Contents/x86_64-win";
inline constexpr const char* kModuleFile = "Boomforge64.vst3";
#else
inline constexpr const char* kBinariesFolder = "Contents/x86_64-linux";
inline constexpr const char* kModuleFile = "Boomforge64.so";
#endif

inline constexpr float kDefaultLevel = 0.5f;
inline constexpr float kBrightLevel = 0.3f;
inline constexpr int32_t kKitBlock = 256;
inline constexpr double kKitRate = 48000.0;
// A note every this many frames, cycling through the 17 pieces.
inline constexpr int32_t kNoteSpacing = 48;

inline std::vector<TestPiece> rampKit(float level)
{
    std::vector<TestPiece> pieces = factoryLikePieces();
    for (TestPiece& piece : pieces)
        piece.layers = {{TestSound{4800, level, 1, -1.0f, -1.0f, 1.0f, 1.0f, 0.0f}}};
    return pieces;
}

class KitBundle
{
public:
    KitBundle()
    {
        namespace fs = std::filesystem;
        const fs::path binaries = fs::path(folder.path()) / "Boomforge64.vst3" / kBinariesFolder;
        fs::create_directories(binaries / "Kits");
        fs::create_directories(fs::path(dev.path()));
        fs::copy_file(fs::path(kBundlePath) / kBinariesFolder / kModuleFile,
                      binaries / kModuleFile);
        EXPECT_TRUE(writeContentFile((binaries / "Boomforge-Content.bfg").string(),
                                     rampKit(kDefaultLevel)));
        EXPECT_TRUE(
            writeContentFile((binaries / "Kits/Bright.bfg").string(), rampKit(kBrightLevel)));
        path = (fs::path(folder.path()) / "Boomforge64.vst3").string();
    }

    // A new instance of the scratch bundle (not yet set up).
    LoadedPlugin open() const
    {
        LoadedPlugin p;
        std::string error;
        p.module = host::Module::load(path, error);
        EXPECT_TRUE(p.module) << error;
        if (!p.module)
            return p;
        p.context = host::HostContext::make(host::kDefaultHostName);
        p.instance = host::PluginInstance::create(*p.module, *p.context, error);
        EXPECT_TRUE(p.instance) << error;
        return p;
    }

    ScratchFolder folder;
    ScratchFolder dev;
    ScopedEnv devEnv{"BFORG_DEV_DIR", dev.path().c_str()};
    std::string path;
};

// Set up, active and processing, with a block that offers eight stereo outputs.
inline std::unique_ptr<host::ProcessBlock> startProcessing(host::PluginInstance& instance)
{
    EXPECT_EQ(instance.setBusArrangements(8), Steinberg::kResultTrue);
    EXPECT_EQ(instance.setupProcessing(kKitRate, kKitBlock), Steinberg::kResultOk);
    EXPECT_EQ(instance.setActive(true), Steinberg::kResultOk);
    EXPECT_EQ(instance.setProcessing(true), Steinberg::kResultOk);
    auto block = instance.makeProcessBlock({.maxBlock = kKitBlock});
    block->outputs().offer(8);
    return block;
}

// Adds the notes of block `index` of the dense stream to `block`.
inline void addDenseNotes(host::ProcessBlock& block, int64_t index)
{
    static constexpr int16_t kNotes[17] = {36, 38, 37, 42, 44, 46, 65, 48, 45,
                                           41, 51, 53, 49, 57, 58, 52, 55};
    const int64_t first = index * kKitBlock;
    for (int64_t frame = (first + kNoteSpacing - 1) / kNoteSpacing * kNoteSpacing;
         frame < first + kKitBlock; frame += kNoteSpacing) {
        const int64_t n = frame / kNoteSpacing;
        block.inputEvents().addNoteOn(static_cast<int32_t>(frame - first), 0, kNotes[n % 17],
                                      0.5f + 0.5f * static_cast<float>(n % 5) / 4.0f);
    }
}

// The "kitstate" messages the processor sent so far naming `kit` as playing, no longer loading.
inline bool kitPlays(const host::PluginInstance& instance, const std::string& kit)
{
    for (const host::MessageRecord& m :
         instance.messages(host::PluginInstance::Direction::processorToController)) {
        if (m.id != "kitstate")
            continue;
        const auto name = m.get<host::Bytes>("kit");
        const auto loading = m.get<int64_t>("state");
        if (name && std::string(name->begin(), name->end()) == kit && loading && *loading == 0)
            return true;
    }
    return false;
}

inline host::AttributeMap kitAttribute(const std::string& kit)
{
    return {{"kit", host::Bytes(kit.begin(), kit.end())}};
}

// Left channel of the first output pair of the last block.
inline void appendLeft(const host::ProcessBlock& block, std::vector<float>& out)
{
    const float* left = const_cast<host::ProcessBlock&>(block).outputs().channel(0, 0);
    out.insert(out.end(), left, left + kKitBlock);
}

inline float peakOf(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace bf::test
