#include "shell/HostInfo.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf {

bool hostNameIs(FUnknown* context, const char* name)
{
    FUnknownPtr<IHostApplication> app(context);
    if (!app)
        return false;
    String128 text{};
    if (app->getName(text) != kResultOk)
        return false;
    char ascii[128] = {};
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
    if (!fromStart && stream->tell(&start) != kResultOk)
        return 0;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk ||
        stream->seek(start, IBStream::kIBSeekSet, nullptr) != kResultOk)
        return 0;
    const auto wanted = static_cast<int32>(std::clamp<int64>(end, 0, CPlug::kChunkSize));
    int32 size = 0;
    if (stream->read(chunk.data(), wanted, &size) != kResultOk)
        return 0;
    return std::clamp<int32>(size, 0, wanted);
}

}  // namespace bf
