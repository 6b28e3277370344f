// Kits loading the same content file on several threads at once: each gets the kit for its
// own rate, kits at one rate share a store, and the store outlives whichever kit lets go
// first. Also built and run under ThreadSanitizer.
#include "content/KitContent.h"
#include "content/RateConversion.h"
#include "tests/content/ContentFixture.h"
#include "tests/settings/TempFolder.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace bf {
namespace {

constexpr int32_t kFrames = 50000;

std::string kitFile()
{
    std::vector<int16_t> values(2 * kFrames);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>((i * 37) % 30000);
    return test::contentFile(
        test::instDef("<Instrument Id=\"1\" Name=\"A\" Midi=\"36\">" +
                      test::sound(1, "a.wav", 2, kFrames, 44100, 0) + "</Instrument>"),
        test::pcm16(values));
}

TEST(ContentThreads, KitsAtDifferentRatesLoadAtTheSameTime)
{
    test::TempFolder temp;
    ContentSources sources;
    sources.moduleFolder = temp.folder("module");
    temp.file("module/Boomforge-Content.bfg", kitFile());

    const int32_t rates[4] = {48000, 44100, 48000, 96000};
    for (int round = 0; round < 3; ++round) {
        KitContent kits[4];
        int32_t counts[4] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                int32_t variant = -1;
                counts[t] = kits[t].load(rates[t], variant, sources);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(counts[t], 1) << t;
            const SoundEntry* s = kits[t].soundAt(0);
            ASSERT_TRUE(s != nullptr && s->hasSamples()) << t;
            EXPECT_EQ(s->Rate, rates[t]) << t;
            EXPECT_EQ(s->nSmp, convertedLength(kFrames, 44100, rates[t])) << t;
            // Frame 0 is the first value (0); at 44.1 kHz it takes 0.2 of the second (37).
            EXPECT_EQ(s->samples[0][0], rates[t] == 44100 ? 0.2f * (37.0f / 32768.0f) : 0.0f) << t;
        }
        EXPECT_EQ(kits[0].sampleStore(), kits[2].sampleStore());
        EXPECT_NE(kits[0].sampleStore(), kits[1].sampleStore());

        // One kit lets go while another reads the shared samples.
        std::thread reader([&kits] {
            const SoundEntry* s = kits[2].soundAt(0);
            float sum = 0.0f;
            for (int32_t i = 0; i < s->nSmp; ++i)
                sum += s->samples[0][i];
            EXPECT_GT(sum, 0.0f);
        });
        kits[0].clear();
        reader.join();
    }
}

}  // namespace
}  // namespace bf
