// Audio-thread operations of the core must not touch the heap. This file replaces the global
// allocation functions of the test program to count heap allocations.
#include "engine/Plug.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

std::atomic<long> gAllocations{0};

void* countedAllocation(std::size_t size)
{
    ++gAllocations;
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        std::abort();
    return p;
}

}  // namespace

void* operator new(std::size_t size)
{
    return countedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return countedAllocation(size);
}
// The nothrow forms too: otherwise they come from the runtime while the deletes below free them.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace bf {
namespace {

TEST(PlugRealtime, BlockParametersNotesAndCommandsDoNotAllocate)
{
    CPlug plug;
    plug.setSampleRate(48000.0);
    plug.resume();
    std::vector<float> storage(16 * 256, 1.0f);
    std::array<float*, 16> outputs{};
    for (int32_t c = 0; c < 16; ++c)
        outputs[c] = &storage[c * 256];
    const uint8_t controller[3] = {0xB0, 4, 100};
    const std::vector<uint8_t> record(kGrooveSlotSize, 7);
    NoteEvent note;
    note.note = 38;

    const long before = gAllocations.load();
    plug.timeInfo().flags = kTimeTempoValid;
    plug.timeInfo().tempo = 133.0;
    plug.setTimeInfoFilled(true);
    for (int32_t id = 0; id < kNumParameters; ++id)
        plug.setParameter(id, 0.6f);
    plug.setParameter(kParamMidiOn, 1.0f);
    plug.hostNoteOn(note);
    plug.noteOn(note);
    plug.noteOff(note);
    plug.midiShortMessage(controller, 3);
    plug.handleData(3, record.data(), kGrooveSlotSize);
    for (int32_t command = 168; command <= 214; ++command)
        plug.handleCommand(command, 0.5f);
    plug.setProgram(0);
    plug.processReplacing(nullptr, outputs.data(), 256);
    plug.process(nullptr, outputs.data(), 256);
    EXPECT_EQ(gAllocations.load() - before, 0);
}

}  // namespace
}  // namespace bf
