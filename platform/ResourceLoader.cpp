#include "platform/ResourceLoader.h"

#include "platform/EmbeddedResources.h"
#include "platform/Paths.h"
#include "platform/ResourceFile.h"

#include <cstring>
#include <new>

namespace bf::platform {
namespace {

// Writes the final zero and, for text, clears everything from the first zero byte on, so the
// buffer reads the same whether a caller goes by strlen or by size.
void finishBuffer(uint8_t* bytes, size_t size, bool raw)
{
    bytes[size] = 0;
    if (raw)
        return;
    if (void* firstZero = std::memchr(bytes, 0, size)) {
        auto* from = static_cast<uint8_t*>(firstZero);
        std::memset(from, 0, static_cast<size_t>(bytes + size - from));
    }
}

ResourceData copyEmbedded(std::span<const uint8_t> source, size_t maxLength, bool raw)
{
    ResourceData result;
    result.found = true;
    result.size = source.size();
    if (maxLength != 0 && source.size() > maxLength)
        return result;
    result.bytes.reset(new (std::nothrow) uint8_t[source.size() + 1]);
    if (!result.bytes)
        return result;
    if (!source.empty())
        std::memcpy(result.bytes.get(), source.data(), source.size());
    finishBuffer(result.bytes.get(), result.size, raw);
    return result;
}

}  // namespace

ResourceData loadResource(std::string_view name, size_t maxLength, bool raw) noexcept
{
    if (name.empty())
        return {};

    if (name.front() == kPathSeparator) {
        ResourceData file =
            readResourceFile(name, maxLength != 0 ? maxLength : kMaxResourceFileBytes);
        if (file.bytes)
            finishBuffer(file.bytes.get(), file.size, raw);
        return file;
    }

    const auto resource = findEmbeddedResource(name, raw ? "BIN" : "TEXT");
    if (!resource)
        return {};
    return copyEmbedded(*resource, maxLength, raw);
}

}  // namespace bf::platform
