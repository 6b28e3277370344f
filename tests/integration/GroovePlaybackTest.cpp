// The groove player through the real bundle, driven as the editor drives it: "setparam" turns
// MIDI out on, "senddat" selects a groove and starts single mode. The kit and the groove library
// come from a development folder ($BFORG_DEV_DIR): a short kick on note 36, and a one-bar groove
// of kicks whose places in the bar are known.
#include "BundleFixture.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/support/DevelopmentFolder.h"
#include "tests/support/GrooveFixture.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace bf {
namespace {

using namespace Steinberg;

constexpr double kRate = 48000.0;
constexpr int32 kBlock = 256;
// Kicks at these places of a 4/4 bar (whole notes).
constexpr double kKicks[] = {0.0, 0.25, 0.625};

struct Rendered
{
    std::vector<int64_t> onsets;     // samples where the sum of the outputs starts to sound
    std::vector<int64_t> midiNotes;  // samples of the note-ons sent to MIDI out
    std::vector<int16_t> midiPitches;
};

void writeBinary(const std::string& path, const void* data, size_t size)
{
    std::ofstream f(path, std::ios::binary);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Plays the groove for `bars` bars at `tempo` and listens.
Rendered playGroove(double tempo, int32_t bars)
{
    test::ScratchFolder folder;
    test::writeDevelopmentKit(folder.path(), 441);  // 10 ms
    test::GrooveFixture fixture;
    std::vector<test::GrooveNote> notes;
    for (double at : kKicks)
        notes.push_back({36, 100, at, 0.05});
    fixture.groove(notes);
    const std::string catalogue = fixture.catalogue();
    writeBinary(folder.path() + "/gd.bin", catalogue.data(), catalogue.size());
    writeBinary(folder.path() + "/gr.bin", fixture.block().data(), fixture.block().size());
    test::ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());

    Rendered result;
    test::LoadedPlugin plugin = test::LoadedPlugin::open();
    if (!plugin.instance)
        return result;
    host::PluginInstance& instance = *plugin.instance;
    EXPECT_EQ(instance.setBusArrangements(8), kResultOk);
    instance.activateDefaultBuses();
    EXPECT_EQ(instance.setupProcessing(kRate, kBlock), kResultOk);
    instance.setActive(true);
    instance.setProcessing(true);

    EXPECT_EQ(instance.sendToProcessor("setparam", {{"index", int64_t{140}}, {"value", 1.0}}),
              kResultOk);
    const GrooveSlot::Record record = test::GrooveFixture::grooveSlot(0).toBytes();
    EXPECT_EQ(
        instance.sendToProcessor(
            "senddat", {{"index", int64_t{0}}, {"bin", host::Bytes(record.begin(), record.end())}}),
        kResultOk);
    EXPECT_EQ(instance.sendToProcessor("senddat",
                                       {{"index", int64_t{1}}, {"bin", host::Bytes{1, 0, 0, 0}}}),
              kResultOk);

    host::ProcessConfig config;
    config.maxBlock = kBlock;
    std::unique_ptr<host::ProcessBlock> block = instance.makeProcessBlock(config);
    block->outputs().offer(8);
    Vst::ProcessContext context{};
    context.sampleRate = kRate;
    context.tempo = tempo;
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
    block->setContext(context);

    const auto total = static_cast<int64_t>(bars * 240.0 / tempo * kRate);
    float previous = 0.0f;
    for (int64_t start = 0; start < total; start += kBlock) {
        block->outputs().fill(0.0f);
        EXPECT_EQ(block->process(kBlock), kResultOk);
        for (int32 i = 0; i < kBlock; ++i) {
            float sum = 0.0f;
            for (int32 bus = 0; bus < 8; ++bus)
                sum += std::fabs(block->outputs().channel(bus, 0)[i]);
            if (sum > 0.0f && previous == 0.0f)
                result.onsets.push_back(start + i);
            previous = sum;
        }
        const host::EventList& out = block->outputEvents();
        for (int32 e = 0; e < out.count(); ++e) {
            if (out.at(e).type == Vst::Event::kNoteOnEvent) {
                result.midiNotes.push_back(start + out.at(e).sampleOffset);
                result.midiPitches.push_back(out.at(e).noteOn.pitch);
            }
        }
    }
    instance.setProcessing(false);
    instance.setActive(false);
    return result;
}

TEST(GroovePlayback, KicksSoundAndLeaveMidiOutWhereTheTempoPutsThem)
{
    for (double tempo : {120.0, 90.0}) {
        SCOPED_TRACE(tempo);
        const Rendered rendered = playGroove(tempo, 2);
        const double samplesPerWholeNote = kRate * 240.0 / tempo;
        std::vector<int64_t> expected;
        for (int32_t bar = 0; bar < 2; ++bar)
            for (double at : kKicks)
                expected.push_back(std::llround((bar + at) * samplesPerWholeNote));
        EXPECT_EQ(rendered.onsets, expected);
        EXPECT_EQ(rendered.midiNotes, expected);
        EXPECT_EQ(rendered.midiPitches, std::vector<int16_t>(expected.size(), 36));
    }
}

}  // namespace
}  // namespace bf
