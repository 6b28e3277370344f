// Feeds the controller and the processor arbitrary state chunks and the controller arbitrary
// processor messages ("pitchnamedefs", "dataupdate", "param2editor", ...).
#include "host/HostContext.h"
#include "host/Message.h"
#include "public.sdk/source/common/memorystream.h"
#include "shell/Vst3Controller.h"
#include "shell/Vst3Plugin.h"

#include <cstddef>
#include <cstdint>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// A byte modulo 7 picks one of these seven message ids, so each of them is reachable.
const char* const kIds[] = {"pitchnamedefs",    "dataupdate",      "param2editor", "senddte",
                            "idmessage2editor", "processoractive", "other"};
// A byte modulo 9 picks one of these nine names, so each is reachable. With up to three attributes
// per message a name can come up twice, and the later assignment then replaces the earlier value.
const char* const kAttrs[] = {"count", "definitions", "dataupdate", "index", "value",
                              "bin",   "m2eint",      "m2efloat",   "state"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto context = bf::host::HostContext::make();
    auto* controller = new bf::CVst3Controller();
    auto* processor = new bf::CVst3Plugin();
    controller->initialize(context->unknown());
    processor->initialize(context->unknown());

    // The whole input as a state chunk, for both sides.
    {
        auto* stream = new MemoryStream(const_cast<uint8_t*>(data), static_cast<TSize>(size));
        controller->setComponentState(stream);
        // Rewinds so the processor reads the same bytes from the start that the controller has
        // just consumed.
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        processor->setState(stream);
        stream->release();
    }

    // The same bytes as a sequence of messages with typed attributes.
    size_t pos = 0;
    // Gives 0 once the input is used up, so reads past the end stay defined. Each pass of the loop
    // below calls this at least once while bytes remain, so the loop always ends.
    auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
    while (pos < size) {
        bf::host::AttributeMap attrs;
        const int n = next() % 4;
        for (int i = 0; i < n; ++i) {
            const char* name = kAttrs[next() % 9];
            switch (next() % 3) {
                case 0:
                    // The int8_t cast gives -128..127, and times 37 this spans -4736..4699, so
                    // negative and very large integers reach the controller.
                    attrs[name] = int64_t(int8_t(next())) * 37;
                    break;
                case 1:
                    // The result runs from 0 to 1.275 in steps of 0.005, so values a little above
                    // 1 are included.
                    attrs[name] = double(next()) / 200.0;
                    break;
                default: {
                    // Asks for up to 255 x 4 = 1020 bytes, and is cut short when the input runs
                    // out.
                    const size_t len = size_t(next()) * 4;
                    bf::host::Bytes b;
                    for (size_t k = 0; k < len && pos < size; ++k)
                        b.push_back(next());
                    attrs[name] = b;
                }
            }
        }
        // owned adopts the reference that new creates, so the message is released when m goes out
        // of scope.
        auto m = owned(new bf::host::Message(kIds[next() % 7], attrs));
        controller->notify(m);
    }

    // Both objects are terminated before their references are released. The context is destroyed
    // after them, at the end of the function.
    processor->terminate();
    controller->terminate();
    processor->release();
    controller->release();
    return 0;
}
