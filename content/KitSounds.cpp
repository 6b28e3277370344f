// The kit's view of its sound table: identity look-ups in the store, and the sound a <Sound>
// element of an instrument names.
#include "content/AttributeValues.h"
#include "content/KitContent.h"
#include "content/XmlReader.h"

namespace bf {

int32_t KitContent::findSound(const SoundEntry& description) const noexcept
{
    return store_ ? store_->findSound(description) : -1;
}

const SoundEntry* KitContent::lookUpSound(const XmlElement& element) const
{
    SoundEntry description;
    if (waveFolderMode()) {
        const char* path = element.attribute("Path");
        if (path == nullptr)
            return nullptr;
        description.Path = path;
    } else {
        const char* offset = element.attribute("Offset");
        if (offset == nullptr)
            return nullptr;
        description.Offset = parseUnsignedDecimal(offset);
    }
    return soundAt(findSound(description));
}

}  // namespace bf
