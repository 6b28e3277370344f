// Hands the processor (setState) and the controller (setComponentState) a state stream of any
// bytes: a chunk of any length, older versions, and data after the 676 bytes of ours. Whatever
// was loaded must be saved as one whole chunk that loads back to the very same bytes.
#include "host/HostContext.h"
#include "public.sdk/source/common/memorystream.h"
#include "shell/Vst3Controller.h"
#include "shell/Vst3Plugin.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::vector<uint8_t> saved(bf::CVst3Plugin& processor)
{
    auto* stream = new MemoryStream();
    if (processor.getState(stream) != kResultOk || stream->getSize() != bf::CPlug::kChunkSize)
        __builtin_trap();
    std::vector<uint8_t> out(stream->getData(), stream->getData() + stream->getSize());
    stream->release();
    return out;
}

void load(IBStream* stream, int64 start, bf::CVst3Plugin& processor,
          bf::CVst3Controller& controller)
{
    stream->seek(start, IBStream::kIBSeekSet, nullptr);
    if (controller.setComponentState(stream) != kResultOk)
        __builtin_trap();
    stream->seek(start, IBStream::kIBSeekSet, nullptr);
    if (processor.setState(stream) != kResultOk)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto context = bf::host::HostContext::make();
    auto* controller = new bf::CVst3Controller();
    auto* processor = new bf::CVst3Plugin();
    controller->initialize(context->unknown());
    processor->initialize(context->unknown());

    auto* stream = new MemoryStream(const_cast<uint8_t*>(data), static_cast<TSize>(size));
    load(stream, 0, *processor, *controller);
    std::vector<uint8_t> first = saved(*processor);

    auto* again = new MemoryStream(first.data(), static_cast<TSize>(first.size()));
    load(again, 0, *processor, *controller);
    again->release();
    if (saved(*processor) != first)
        __builtin_trap();

    // A host may hand the stream on at a later position: the processor reads from there on.
    if (size > 0)
        load(stream, data[0] % 16, *processor, *controller);
    stream->release();

    processor->terminate();
    controller->terminate();
    processor->release();
    controller->release();
    return 0;
}
