#include "platform/EmbeddedResources.h"

#include <cstring>

namespace bf::platform {

std::optional<std::span<const uint8_t>> findEmbeddedResource(std::string_view name,
                                                             std::string_view type) noexcept
{
    // A few hundred entries at most, searched when pictures and fonts are loaded: a linear
    // scan keeps the generated table trivial.
    for (const EmbeddedResource& entry : embeddedResourceTable()) {
        if (name == entry.name && type == entry.type)
            return std::span<const uint8_t>(entry.begin, entry.end);
    }
    return std::nullopt;
}

}  // namespace bf::platform
