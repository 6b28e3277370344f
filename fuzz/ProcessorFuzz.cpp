// Drives the processor with an arbitrary sequence of host calls built from the input:
// messages with any attributes, parameter changes with any ids and events of any kind.
#include "host/HostContext.h"
#include "host/Message.h"
#include "host/ProcessBlock.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "shell/Vst3Plugin.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Hands out the input byte by byte and returns 0 after its end, so every read is defined and only
// more() ends the caller's loop.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_pos < m_size; }
    uint8_t byte() { return more() ? m_data[m_pos++] : 0; }
    // Builds the value big-endian from four bytes; a byte missing at the end counts as 0.
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return v;
    }
    // u32() % 100001 / 100000 gives 0..1, and the scaling maps this to -0.1..1.1 (0 becomes -0.1,
    // 100000 becomes 1.1). Values just outside the normalised range are therefore tried.
    float unit() { return float(u32() % 100001) / 100000.0f * 1.2f - 0.1f; }
    bf::host::Bytes bytes(size_t max)
    {
        // The length is a byte modulo max + 1. For max 6 every length 0..6 occurs, but for max 300
        // only 0..255 can occur.
        size_t n = byte() % (max + 1);
        bf::host::Bytes out;
        while (n-- && more())
            out.push_back(byte());
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A byte modulo 6 picks one of these six ids.
const char* const kIds[] = {"setparam", "setmessage", "senddat", "reqpitchnames", "idle", "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    auto context = bf::host::HostContext::make();
    auto* plugin = new bf::CVst3Plugin();
    plugin->initialize(context->unknown());
    SpeakerArrangement outs[8];
    for (auto& a : outs)
        a = SpeakerArr::kStereo;
    // Eight stereo output buses and no input buses are set before processing is set up and the
    // processor is activated.
    plugin->setBusArrangements(nullptr, 0, outs, 8);
    // A realtime, 32-bit float setup at 44.1 kHz with at most 64 frames per block, which matches
    // maxBlock below.
    ProcessSetup setup{kRealtime, kSample32, 64, 44100.0};
    plugin->setupProcessing(setup);
    plugin->setActive(true);
    {
        // The block lives in its own scope, so it is destroyed while the processor is still
        // active, before setActive(false).
        bf::host::ProcessBlock block(static_cast<IAudioProcessor*>(plugin),
                                     bf::host::ProcessConfig{.maxBlock = 64});
        while (in.more()) {
            switch (in.byte() % 4) {
                case 0: {  // a message with arbitrary attributes
                    bf::host::AttributeMap attrs;
                    const uint8_t mask = in.byte();
                    if (mask & 1)
                        attrs["index"] = int64_t(int32_t(in.u32()));
                    if (mask & 2)
                        attrs["value"] = double(in.unit());
                    if (mask & 4)
                        attrs["bin"] = in.bytes(300);
                    // This bit overwrites "index" with a double. The processor therefore sees
                    // "index" as an integer, as a float or not at all.
                    if (mask & 8)
                        attrs["index"] = double(in.unit());
                    auto m = owned(new bf::host::Message(kIds[in.byte() % 6], attrs));
                    plugin->notify(m);
                    break;
                }
                case 1:
                    // The second argument spans -8..247, so negative values are included.
                    block.inputChanges().addChange(in.u32() % 3000, int32(in.byte()) - 8,
                                                   in.unit());
                    break;
                case 2: {
                    const uint8_t kind = in.byte() % 4;
                    // Offsets run from 0 to 79, so some lie past the 64-frame maximum block and
                    // past the frames of the next process call.
                    const auto offset = int32(in.byte() % 80);
                    if (kind == 0)
                        block.inputEvents().addNoteOn(offset, int16(in.byte() % 20),
                                                      int16(in.byte()), in.unit());
                    else if (kind == 1)
                        block.inputEvents().addPolyPressure(offset, int16(in.byte() % 20),
                                                            int16(in.byte()), in.unit());
                    else {
                        auto b = in.bytes(6);
                        block.inputEvents().addDataEvent(offset, b.data(), uint32_t(b.size()));
                    }
                    break;
                }
                default:
                    block.outputs().offer(in.byte() % 9);
                    // Frame counts run from 0 to 64, which covers an empty block and a full
                    // maximum block.
                    block.process(int32(in.byte() % 65));
                    break;
            }
        }
    }
    plugin->setActive(false);
    plugin->terminate();
    plugin->release();
    return 0;
}
