// Cost of handing a request or a notification across threads.
#include "engine/MessageQueue.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// Each iteration pushes one message with `state.range(0)` payload bytes (0, 192 or 2040) and
// drains it straight away, so the queue holds at most one message. Summing the sizes keeps the
// drain from being optimised away.
void BM_QueuePushDrain(benchmark::State& state)
{
    const auto payload = static_cast<uint32_t>(state.range(0));
    bf::MessageQueue q(64 * 1024, 2048);
    uint8_t bytes[2048] = {};
    uint64_t sum = 0;
    for (auto _ : state) {
        q.push(1, 7, 0.5f, bytes, payload);
        q.drain([&](const bf::QueuedMessage& m) { sum += m.size; });
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueuePushDrain)->Arg(0)->Arg(192)->Arg(2040);

}  // namespace
