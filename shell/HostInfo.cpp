/*
 * Reads what the host context and state streams carry. hostNameIs compares the host's name as
 * ASCII. readStateChunk reads the fixed-size chunk, readStateExtension reads the bytes after it,
 * and kitOfState turns those bytes into a kit name. writeStateExtension appends the kit record
 * after a chunk.
 */
#include "shell/HostInfo.h"

#include "engine/StateExtension.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf {

bool hostNameIs(FUnknown* context, const char* name)
{
    // A context that does not expose IHostApplication gives false.
    FUnknownPtr<IHostApplication> app(context);
    if (!app)
        return false;
    String128 text{};
    if (app->getName(text) != kResultOk)
        return false;
    char ascii[128] = {};
    // The name goes through a 128-byte ASCII buffer and must match `name` exactly, case included.
    UString(text, 128).toAscii(ascii, sizeof ascii);
    return std::strcmp(ascii, name) == 0;
}

int32_t readStateChunk(IBStream* stream, bool fromStart,
                       std::array<uint8_t, CPlug::kChunkSize>& chunk)
{
    if (!stream)
        return 0;
    int64 start = 0;
    int64 end = 0;
    // With fromStart, start stays 0 and the read begins at offset 0. The seek to the end only
    // measures the length; the second seek returns to start.
    if (!fromStart && stream->tell(&start) != kResultOk)
        return 0;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk ||
        stream->seek(start, IBStream::kIBSeekSet, nullptr) != kResultOk)
        return 0;
    // end is the stream's whole length, so a 10-byte stream asks for 10 bytes.
    const auto wanted = static_cast<int32>(std::clamp<int64>(end, 0, CPlug::kChunkSize));
    int32 size = 0;
    if (stream->read(chunk.data(), wanted, &size) != kResultOk)
        return 0;
    // The count is clamped so that a stream reporting more than was asked cannot exceed wanted.
    return std::clamp<int32>(size, 0, wanted);
}

std::vector<uint8_t> readStateExtension(IBStream* stream)
{
    std::vector<uint8_t> bytes;
    if (!stream)
        return bytes;
    // Read in steps: a stream may claim any length.
    constexpr size_t kLimit = kExtensionHeaderBytes + kMaxExtensionBytes;
    constexpr size_t kStep = 4096;
    try {
        while (bytes.size() < kLimit) {
            const size_t at = bytes.size();
            const size_t want = std::min(kStep, kLimit - at);
            bytes.resize(at + want);
            int32 got = 0;
            if (stream->read(bytes.data() + at, static_cast<int32>(want), &got) != kResultOk)
                got = 0;
            got = std::clamp<int32>(got, 0, static_cast<int32>(want));
            // The buffer shrinks to the bytes actually received, so unfilled space never reaches
            // the caller.
            bytes.resize(at + static_cast<size_t>(got));
            if (static_cast<size_t>(got) < want)
                break;
        }
    } catch (...) {
        // If resize fails to allocate, the result is empty rather than partial.
        bytes.clear();
    }
    return bytes;
}

std::string kitOfState(const std::vector<uint8_t>& extension)
{
    const ExtensionRecords records = parseStateExtension(extension);
    const ExtensionRecord* kit = records.find(kKitRecordTag);
    return kit ? kitNameOfRecord(kit->payload) : std::string();
}

bool writeStateExtension(IBStream* stream, const std::string& kit)
{
    // The default kit writes nothing, so the stream ends right after the chunk.
    if (kit.empty())
        return true;
    StateExtensionWriter writer;
    if (!writer.add(kKitRecordTag, kitRecordPayload(kit)))
        return false;
    const std::vector<uint8_t>& bytes = writer.bytes();
    int32 written = 0;
    stream->write(const_cast<uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    // Success requires that the stream took every byte.
    return written == static_cast<int32>(bytes.size());
}

}  // namespace bf
