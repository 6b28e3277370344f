#include "content/ContentFileReader.h"

#include "content/ContentFormat.h"
#include "platform/FileSystem.h"
#include "settings/FileHelpers.h"

#include <cstdint>
#include <new>

namespace bf {

ContentFileReader::~ContentFileReader() = default;

void ContentFileReader::close() noexcept
{
    file_.reset();
    xmlText_.reset();
    xmlLength_ = 0;
    dataSize_ = 0;
}

bool ContentFileReader::open(const std::string& path) noexcept
{
    close();
    try {
        path_ = path;
    } catch (...) {
        return false;
    }
    const int64_t fileSize = GetFileSizeUtf8(path);
    const int64_t marker = FindPatternInFile(path, kContentMarker, kContentMarkerBytes);
    if (fileSize < 0 || marker < 0 || static_cast<uint64_t>(marker) > kMaxDefinitionBytes ||
        marker + static_cast<int64_t>(kContentMarkerBytes) > fileSize)
        return false;

    file_.reset(platform::openFile(path, "rb"));
    if (!file_)
        return false;
    xmlLength_ = static_cast<size_t>(marker);
    dataSize_ = static_cast<uint64_t>(fileSize) - xmlLength_ - kContentMarkerBytes;
    xmlText_.reset(new (std::nothrow) char[xmlLength_ + 1]);
    if (!xmlText_ ||
        (xmlLength_ > 0 && std::fread(xmlText_.get(), 1, xmlLength_, file_.get()) != xmlLength_)) {
        close();
        return false;
    }
    xmlText_[xmlLength_] = '\0';
    return true;
}

bool ContentFileReader::read(uint64_t offset, size_t bytes, uint8_t* out) noexcept
{
    if (!file_ || offset > dataSize_ || bytes > dataSize_ - offset)
        return false;
    if (bytes == 0)
        return true;
    const uint64_t at = dataStart() + offset;
    if (at > static_cast<uint64_t>(INT64_MAX) ||
        !platform::seekFile(file_.get(), static_cast<int64_t>(at), SEEK_SET))
        return false;
    return std::fread(out, 1, bytes, file_.get()) == bytes;
}

}  // namespace bf
