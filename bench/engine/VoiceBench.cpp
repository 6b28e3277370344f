// Cost of rendering one 256-frame block at 48 kHz with every voice of every piece sounding:
// 17 pieces x 20 voices, stereo sounds, through the core (voices, blend, channel strips).
#include "engine/Plug.h"
#include "tests/engine/TestKit.h"

#include <array>
#include <benchmark/benchmark.h>
#include <vector>

namespace bf {
namespace {

constexpr int32_t kFrames = 256;
constexpr int32_t kPieces = 17;
constexpr int32_t kVoices = kPieces * InstrumentPlayer::kVoiceCount;
constexpr int32_t kNotes[kPieces] = {36, 38, 37, 42, 44, 46, 65, 48, 45,
                                     41, 51, 53, 49, 57, 58, 52, 55};

void BM_AllVoicesBlock(benchmark::State& state)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/kit.bfg";
    std::vector<test::TestPiece> pieces = test::factoryLikePieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        test::TestSound sound{44100 * 4, 0.01f, 2};
        if (i % 3 == 1)
            sound.secondLevel = 0.005f;  // a second version, blended
        pieces[i].layers = {{sound}};
    }
    if (!test::writeContentFile(path, pieces)) {
        state.SkipWithError("cannot write the kit");
        return;
    }
    CPlug plug;
    plug.setKitSource(path.c_str());
    plug.setSampleRate(48000.0);
    plug.setMaxBlockSize(kFrames);
    plug.resume();
    if (plug.kitPieceCount() != kPieces) {
        state.SkipWithError("the kit did not load");
        return;
    }
    for (int32_t c = 0; c < 13; ++c)
        plug.setParameter(kParamBlendOn1 + c, 1.0f);

    std::vector<std::vector<float>> storage(16, std::vector<float>(kFrames));
    std::array<float*, 16> outputs{};
    for (int32_t c = 0; c < 16; ++c)
        outputs[c] = storage[c].data();
    auto topUp = [&] {
        for (int32_t p = 0; p < kPieces; ++p) {
            // Pieces with a second version use two voices per hit.
            const int32_t perHit = p % 3 == 1 ? 2 : 1;
            while (plug.synth().player(p)->busyVoices() + perHit <= InstrumentPlayer::kVoiceCount) {
                NoteEvent e;
                e.note = kNotes[p];
                e.velocityMidi = 100;
                e.velocity = 100.0f / 127.0f;
                plug.hostNoteOn(e);
            }
        }
    };
    topUp();
    int64_t voiceFrames = 0;
    for (auto _ : state) {
        plug.processReplacing(nullptr, outputs.data(), kFrames);
        benchmark::DoNotOptimize(storage[0][kFrames - 1]);
        int32_t busy = 0;
        for (int32_t p = 0; p < kPieces; ++p)
            busy += plug.synth().player(p)->busyVoices();
        voiceFrames += int64_t{busy} * kFrames;
        if (busy < kVoices - kPieces)
            topUp();
    }
    state.counters["voices"] =
        static_cast<double>(voiceFrames) / static_cast<double>(state.iterations() * kFrames);
    // CPU time per voice-frame (printed with an SI prefix: "p" for picoseconds, "n" for ns).
    state.counters["per_voice_frame"] =
        benchmark::Counter(static_cast<double>(voiceFrames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AllVoicesBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bf
