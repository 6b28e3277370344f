// After the kit is loaded, nothing the audio thread does in the core allocates: 17 pieces with
// all 20 voices sounding, notes, controllers, pressure, parameter changes and commands in every
// block. The allocation hook counts malloc and friends of this thread, so the kit's play-time
// queries are covered as well as our own code.
#include "KitRig.h"
#include "tests/support/AllocationHook.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

using test::KitRig;
using test::TestPiece;
using test::TestSound;

std::vector<TestPiece> busyKit()
{
    std::vector<TestPiece> pieces = test::factoryLikePieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        TestPiece& p = pieces[i];
        TestSound soft{96000, 0.125f, 2};
        TestSound loud{96000, 0.25f, 2};
        if (i % 3 == 1)
            loud.secondLevel = 0.125f;  // a second version for the blend
        p.layerTops = {64};
        p.layers = {{soft, soft}, {loud, loud, loud}};
        p.fadeMs = 40;
    }
    // One piece that stops its own earlier hits, one that silences another.
    pieces[3].poly = false;
    pieces[16].mutes = "4";
    return pieces;
}

TEST(EngineRealtime, TheHookSeesAllocations)
{
    test::AllocationScope scope;
    std::vector<int> v(100);
    EXPECT_GT(scope.count(), 0u);
}

TEST(EngineRealtime, BusyBlocksWithNotesControllersAndCommandsAllocateNothing)
{
    KitRig rig;
    rig.load(busyKit(), 48000.0);
    test::RecordingPlug& plug = rig.plug;
    plug.setParameter(kParamMidiOn, 1.0f);
    plug.setParameter(kParamMidiLearn, 1.0f);
    plug.setParameter(kParamLink1 + 2, 1.0f);
    const int32_t notes[17] = {36, 38, 37, 42, 44, 46, 65, 48, 45, 41, 51, 53, 49, 57, 58, 52, 55};
    // Warm-up: every voice of every piece busy.
    for (int32_t round = 0; round < 20; ++round) {
        for (int32_t note : notes)
            rig.note(note, 100);
        rig.render(256);
    }
    int32_t busy = 0;
    for (int32_t i = 0; i < 17; ++i)
        busy += plug.synth().player(i)->busyVoices();
    EXPECT_GE(busy, 16 * 20);

    plug.recording = false;
    std::vector<std::vector<float>> storage(16, std::vector<float>(1024));
    std::array<float*, 16> outputs{};
    for (int32_t c = 0; c < 16; ++c)
        outputs[c] = storage[c].data();

    test::AllocationScope scope;
    for (int32_t block = 0; block < 200; ++block) {
        for (int32_t i = 0; i < 17; ++i)
            rig.note(notes[(i + block) % 17], 1 + (block * 7 + i * 13) % 127, (i * 15) % 256);
        rig.message(0xB0, 4, static_cast<uint8_t>((block * 9) % 128), 10);
        rig.message(0xB0, 4, 127, 200);
        rig.message(0xB0, 7, 64, 20);
        rig.message(0xA0, 49, 127, 30);
        rig.message(0xA0, static_cast<uint8_t>(block % 128), 127, 40);
        plug.setParameter(block % kNumParameters, 0.3f + 0.001f * static_cast<float>(block % 50));
        plug.setParameter(kParamVolume1 + 5, 0.5f);
        plug.setParameter(kParamOutputPair1 + block % 13, static_cast<float>(block % 8) / 128.0f);
        if (block % 20 == 0) {
            for (int32_t command : {168, 169, 179, 190, 204, 205, 206, 207, 209, 210})
                plug.handleCommand(command, 0.3f);
            rig.note(60, 100);  // learnt while learning is open
            plug.handleCommand(206, 0.0f);
            plug.setProgram(0);
        }
        // Some blocks are longer than the 512 frames announced.
        plug.processReplacing(nullptr, outputs.data(), block % 10 == 0 ? 1024 : 256);
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace bf
