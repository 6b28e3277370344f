#include "gui/toolkit/DragAndDrop.h"

namespace bf {

bool CDropSource::add(const void* buffer, uint32_t size, Type type)
{
    if (buffer == nullptr && size > 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    entries_.push_back({std::vector<uint8_t>(bytes, bytes + size), type});
    return true;
}

uint32_t CDropSource::getDataSize(uint32_t index) const
{
    return index < entries_.size() ? static_cast<uint32_t>(entries_[index].bytes.size()) : 0;
}

IDataPackage::Type CDropSource::getDataType(uint32_t index) const
{
    return index < entries_.size() ? entries_[index].type : kError;
}

uint32_t CDropSource::getData(uint32_t index, const void*& buffer, Type& type) const
{
    if (index >= entries_.size()) {
        buffer = nullptr;
        type = kError;
        return 0;
    }
    buffer = entries_[index].bytes.data();
    type = entries_[index].type;
    return static_cast<uint32_t>(entries_[index].bytes.size());
}

}  // namespace bf
