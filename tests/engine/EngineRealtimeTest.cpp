// After the kit is loaded, nothing the audio thread does in the core allocates, frees, locks
// or waits: 17 pieces with all 20 voices sounding, notes, controllers, pressure, parameter
// changes, commands, learning and stored states in every block. The hook counts malloc and
// friends, locks and waits of this thread, so the kit's play-time queries are covered as well
// as our own code.
#include "KitRig.h"
#include "KitSwapRig.h"
#include "engine/ByteOrder.h"
#include "tests/support/AllocationHook.h"
#include "tests/support/GrooveFixture.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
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

    // A stored state loaded on the audio thread, as the processor does it.
    std::array<uint8_t, CPlug::kChunkSize> chunk{};
    plug.getChunk(chunk.data());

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
        if (block % 50 == 25)
            plug.setChunk(chunk.data(), block % 100 == 25 ? CPlug::kChunkSize : 100);
        // Some blocks are longer than the 512 frames announced.
        plug.processReplacing(nullptr, outputs.data(), block % 10 == 0 ? 1024 : 256);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(scope.frees(), 0u);
    EXPECT_EQ(scope.waits(), 0u) << scope.lastWait();
}

// Kits swapped in while every voice is busy: the audio thread takes each loaded kit, fades the
// old voices and hands the old kit back without allocating or freeing; the message thread
// chooses, and frees what comes back.
TEST(EngineRealtime, KitSwapsWhilePlayingAllocateNothingOnTheAudioThread)
{
    test::KitSwapRig rig;
    rig.activate(48000.0);
    const int32_t notes[17] = {36, 38, 37, 42, 44, 46, 65, 48, 45, 41, 51, 53, 49, 57, 58, 52, 55};
    std::atomic<bool> stop{false};
    std::atomic<size_t> allocations{0};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        std::vector<std::vector<float>> storage(16, std::vector<float>(256));
        std::array<float*, 16> outputs{};
        for (int32_t c = 0; c < 16; ++c)
            outputs[c] = storage[c].data();
        test::AllocationScope scope;
        for (int32_t block = 0; !stop.load(); ++block) {
            for (int32_t i = 0; i < 4; ++i)
                rig.note(notes[(block + i * 5) % 17], 1 + (block * 7 + i * 13) % 127, i * 50);
            rig.plug.processReplacing(nullptr, outputs.data(), 256);
            blocks.fetch_add(1);
        }
        allocations.store(scope.count());
    });
    const char* const kits[] = {"Soft", "", "Soft", ""};
    for (const char* kit : kits) {
        const int32_t swaps = rig.plug.swaps.load();
        rig.plug.chooseKit(kit);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (rig.plug.swaps.load() == swaps && std::chrono::steady_clock::now() < end) {
            rig.plug.serviceKitLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A few blocks with the new kit, so the old one fades and comes back.
        const int32_t after = blocks.load() + 5;
        while (blocks.load() < after && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rig.plug.serviceKitLoads();
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(rig.plug.swaps.load(), 1 + 4);  // the load at activation, then four swaps
    EXPECT_EQ(allocations.load(), 0u);
}

// The groove player takes every kind of groove data and plays on the audio thread without
// allocating: selections, velocity changes, appends up to the limit, jumps, mode changes.
TEST(EngineRealtime, GroovePlayerDataAndPlaybackAllocateNothing)
{
    KitRig rig;
    rig.load(busyKit(), 48000.0);
    test::RecordingPlug& plug = rig.plug;
    test::GrooveFixture fixture;
    std::vector<test::GrooveNote> busy;
    for (int32_t i = 0; i < 64; ++i)
        busy.push_back({36 + i % 12, 20 + i, i / 32.0, 0.01});
    fixture.groove(busy).fill({{45, 70, 0.0, 0.1}}).groove({{42, 60, 0.0, 0.1}});
    ASSERT_TRUE(plug.loadGroovesFromMemory(fixture.catalogue(), fixture.block().data(),
                                           fixture.block().size()));
    plug.setParameter(kParamMidiOn, 1.0f);
    plug.recording = false;

    auto record = [&](int32_t index, const GrooveSlot& slot) {
        const GrooveSlot::Record r = slot.toBytes();
        plug.handleData(index, r.data(), static_cast<int32_t>(r.size()));
    };
    auto flag = [&](int32_t index, int32_t value) {
        uint8_t bytes[8] = {};
        putLE32(bytes, static_cast<uint32_t>(value));
        putLEFloat(bytes + 4, 0.25f);
        plug.handleData(index, bytes, 8);
    };
    std::vector<std::vector<float>> storage(16, std::vector<float>(1024));
    std::array<float*, 16> outputs{};
    for (int32_t c = 0; c < 16; ++c)
        outputs[c] = storage[c].data();

    test::AllocationScope scope;
    for (int32_t block = 0; block < 400; ++block) {
        switch (block % 50) {
            case 0:
                record(0, test::GrooveFixture::grooveSlot(block % 100 == 0 ? 0 : 1, 1, 7));
                flag(1, 1);
                break;
            case 10: {
                GrooveSlot velocity;
                velocity.kind = GrooveSlot::kVelocityChange;
                velocity.velocityOffset = -5;
                record(0, velocity);
                break;
            }
            case 20:
                for (int32_t i = 0; i < 40; ++i)
                    record(3, i % 2 == 0 ? test::GrooveFixture::grooveSlot(0)
                                         : test::GrooveFixture::fillSlot(0, 0));
                flag(2, 1);
                break;
            case 30:
                flag(5, block % 3);
                break;
            case 40:
                plug.handleData(4, nullptr, 0);
                flag(2, 0);
                break;
            default:
                break;
        }
        plug.processReplacing(nullptr, outputs.data(), 256);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(scope.frees(), 0u);
    EXPECT_EQ(scope.waits(), 0u) << scope.lastWait();
    EXPECT_GT(plug.hostNotes, 10);
}

}  // namespace
}  // namespace bf
