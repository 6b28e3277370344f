// The empty table of a binary that embeds no resources. It lives alone in its object file so
// that the static library only contributes it when no generated table defines the symbol.
#include "platform/EmbeddedResources.h"

namespace bf::platform {

[[gnu::weak]] std::span<const EmbeddedResource> embeddedResourceTable() noexcept
{
    return {};
}

}  // namespace bf::platform
