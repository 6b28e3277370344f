/*
 * Opens a content file, reads its head into a growing buffer until the content marker shows, and
 * keeps the text in front of the marker with a final zero. The bytes behind the marker form the
 * sample block that read() serves by offset. open() runs openFile() and then readDefinitionText().
 * The xmlLength_ and dataSize_ set there bound every later read(), and close() sets both back to
 * zero.
 */
#include "content/ContentFileReader.h"

#include "content/ContentFormat.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace bf {
namespace {

// Size of each read while looking for the marker; the buffer grows by at most this much per pass.
constexpr size_t kHeadReadBytes = size_t{256} * 1024;

}  // namespace

ContentFileReader::~ContentFileReader() = default;

void ContentFileReader::close() noexcept
{
    // Also the first step of openFile(), so a reopened reader keeps nothing of the previous file.
    file_.close();
    xmlText_.reset();
    xmlLength_ = 0;
    dataSize_ = 0;
}

bool ContentFileReader::open(const std::string& path) noexcept
{
    return openFile(path) && readDefinitionText();
}

bool ContentFileReader::openFile(const std::string& path) noexcept
{
    close();
    try {
        path_ = path;
    } catch (...) {
        return false;
    }
    return file_.open(path);
}

bool ContentFileReader::readDefinitionText() noexcept
{
    if (!readText()) {
        close();
        return false;
    }
    // Cannot underflow: the marker was found inside the file, so xmlLength_ + 8 <= file size. For
    // example, a 1000-byte file with the marker at 600 gives 392 data bytes starting at 608.
    dataSize_ = file_.size() - xmlLength_ - kContentMarkerBytes;
    return true;
}

bool ContentFileReader::readText() noexcept
{
    // The text grows by whole reads until the marker shows; the marker may straddle two.
    const uint64_t fileSize = file_.size();
    // No need to read further: a marker that starts past kMaxDefinitionBytes is rejected anyway.
    const size_t limit = static_cast<size_t>(
        std::min<uint64_t>(fileSize, kMaxDefinitionBytes + kContentMarkerBytes));
    std::unique_ptr<char[]> text;
    size_t have = 0;
    size_t capacity = 0;
    while (have < limit) {
        const size_t want = std::min(kHeadReadBytes, limit - have);
        if (have + want + 1 > capacity) {
            // Doubles, but never past limit + 1, the room for the marker's search bytes and the
            // final zero. From empty, the first pass allocates 256 KiB + 1 and the second 512 KiB
            // + 2.
            const size_t grown = std::min(std::max(capacity * 2, have + want + 1), limit + 1);
            std::unique_ptr<char[]> larger(new (std::nothrow) char[grown]);
            if (!larger)
                return false;
            if (have > 0)
                std::memcpy(larger.get(), text.get(), have);
            text = std::move(larger);
            capacity = grown;
        }
        const size_t got = file_.readAt(have, want, text.get() + have);
        // A short file or a failed read ends the search without a marker.
        if (got == 0)
            return false;
        // Steps back 7 bytes so that a marker split across two reads is still matched. For
        // example, have = 262144 gives from = 262137; earlier bytes were already searched.
        const size_t from = have >= kContentMarkerBytes ? have - (kContentMarkerBytes - 1) : 0;
        have += got;
        const char* begin = text.get();
        const auto* marker = reinterpret_cast<const char*>(kContentMarker);
        const char* found =
            std::search(begin + from, begin + have, marker, marker + kContentMarkerBytes);
        if (found != begin + have) {
            xmlLength_ = static_cast<size_t>(found - begin);
            if (xmlLength_ > kMaxDefinitionBytes)
                return false;
            // In range: capacity is at least have + 1 and the marker starts before have.
            text[xmlLength_] = '\0';
            xmlText_ = std::move(text);
            return true;
        }
    }
    return false;
}

bool ContentFileReader::read(uint64_t offset, size_t bytes, uint8_t* out) const noexcept
{
    // Written as bytes > dataSize_ - offset so that offset + bytes cannot overflow.
    if (!file_.isOpen() || offset > dataSize_ || bytes > dataSize_ - offset)
        return false;
    if (bytes == 0)
        return true;
    // A short read, such as one from a file that was shrunk, counts as a failure.
    return file_.readAt(dataStart() + offset, bytes, out) == bytes;
}

}  // namespace bf
