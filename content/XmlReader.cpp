/*
 * Implements the document side of the reader: the parse entry points, the arenas that hold strings
 * and elements, and the element lookups. parseFile reads a whole file and parseText copies a
 * string; both hand the bytes to parseBuffer. parseBuffer gives the buffer to a new document, runs
 * XmlParser over it, turns any exception into an out-of-memory error, and then completes the open
 * elements, so even a partial tree is usable. Strings and elements live in blocks that are only
 * added, never moved, so every pointer handed out lasts as long as the document.
 */
#include "content/XmlReader.h"

#include "content/XmlParser.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace bf {
namespace {

// Blocks start small, so that a short document costs little, and double up to these sizes.
constexpr size_t kFirstArenaBlockBytes = 1024;
// String blocks double from 1024 bytes up to this cap, e.g. 1024, 2048, ... 65536, and then stay
// at 64 KiB.
constexpr size_t kMaxArenaBlockBytes = 64 * 1024;
// Element blocks grow the same way: 16, 32, ... 1024 elements, then 1024 each.
constexpr size_t kFirstElementBlock = 16;
constexpr size_t kMaxElementBlock = 1024;

// The unique_ptr deleter for the file, so every early return in parseFile closes it.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

XmlDocument::XmlDocument()
{
    // root_ is a member and does not come from newElement, so its back pointer is set here;
    // attribute() and attributeAt() reach the attribute list and the declared defaults through it.
    root_.doc_ = this;
}

XmlDocument::~XmlDocument() = default;

const char* XmlDocument::store(std::string_view s)
{
    // Empty strings share a static literal and take no arena space.
    if (s.empty())
        return "";
    const size_t need = s.size() + 1;
    // A new block is started when there is none or the current one cannot hold the bytes plus the
    // terminator; the rest of the old block is left unused.
    if (blocks_.empty() || blockSize_ - blockUsed_ < need) {
        size_t size =
            blocks_.empty() ? kFirstArenaBlockBytes : std::min(blockSize_ * 2, kMaxArenaBlockBytes);
        // A string longer than the doubled size gets a block of its own size, e.g. 5001 bytes
        // needed against a doubled 4096 gives a 5001-byte block, and the next block doubles from
        // 5001.
        size = std::max(size, need);
        blocks_.emplace_back(new char[size]);
        blockSize_ = size;
        blockUsed_ = 0;
    }
    char* out = blocks_.back().get() + blockUsed_;
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
    blockUsed_ += need;
    return out;
}

XmlElement* XmlDocument::newElement()
{
    if (elementBlocks_.empty() || elementsUsed_ == elementBlockSize_) {
        const size_t size = elementBlocks_.empty()
                                ? kFirstElementBlock
                                : std::min(elementBlockSize_ * 2, kMaxElementBlock);
        elementBlocks_.emplace_back(new XmlElement[size]);
        elementBlockSize_ = size;
        elementsUsed_ = 0;
    }
    // Only the vector of block pointers can reallocate; the element arrays themselves stay put, so
    // returned pointers remain valid.
    return &elementBlocks_.back()[elementsUsed_++];
}

std::unique_ptr<XmlDocument> XmlDocument::parseBuffer(std::unique_ptr<char[]> text,
                                                      size_t length) noexcept
{
    std::unique_ptr<XmlDocument> doc;
    try {
        doc.reset(new XmlDocument);
    } catch (...) {
        return nullptr;
    }
    // A null buffer is parsed as an empty document.
    if (!text)
        length = 0;
    // The buffer is moved into the document before parsing, because the parser rewrites it in
    // place and the document must own it afterwards.
    doc->buffer_ = std::move(text);
    XmlParser parser(*doc, doc->buffer_.get(), length);
    try {
        parser.run();
    } catch (...) {
        // Out of memory while growing a value: the document keeps what was read so far.
        parser.failOutOfMemory();
    }
    // Runs on both the normal and the exception path, so elements left open by an error still get
    // their texts.
    parser.finishOpenElements();
    return doc;
}

std::unique_ptr<XmlDocument> XmlDocument::parseText(std::string_view text) noexcept
{
    // One extra byte for a terminator; the parser is given the length without it.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[text.size() + 1]);
    if (!copy)
        return nullptr;
    if (!text.empty())
        std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    return parseBuffer(std::move(copy), text.size());
}

std::unique_ptr<XmlDocument> XmlDocument::parseFile(const char* path) noexcept
{
    if (path == nullptr)
        return nullptr;
    std::error_code ec;
    try {
        // The path conversion can throw, hence the try block; a missing path or a directory gives
        // nullptr.
        if (!std::filesystem::is_regular_file(platform::pathFromUtf8(path), ec))
            return nullptr;
    } catch (...) {
        return nullptr;
    }
    std::unique_ptr<std::FILE, FileCloser> file(platform::openFile(path, "rb"));
    // The size is found by seeking to the end and reading the position.
    if (!file || !platform::seekFile(file.get(), 0, SEEK_END))
        return nullptr;
    const int64_t size = platform::tellFile(file.get());
    // A failed tell (negative) or an oversize file is rejected before any allocation; the seek
    // back to the start must succeed before reading.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes ||
        !platform::seekFile(file.get(), 0, SEEK_SET))
        return nullptr;
    const auto length = static_cast<size_t>(size);
    std::unique_ptr<char[]> text(new (std::nothrow) char[length + 1]);
    if (!text)
        return nullptr;
    // A short read gives nullptr rather than a truncated document.
    if (length > 0 && std::fread(text.get(), 1, length, file.get()) != length)
        return nullptr;
    text[length] = '\0';
    return parseBuffer(std::move(text), length);
}

const char* XmlDocument::declaredDefault(std::string_view element,
                                         std::string_view attr) const noexcept
{
    if (attributeDecls_.empty())
        return nullptr;
    // The transparent comparator looks up the pair of views without building DeclKey strings.
    const auto found = attributeDecls_.find(DeclKeyView{element, attr});
    return found != attributeDecls_.end() ? found->second.defaultValue : nullptr;
}

const XmlAttribute& XmlElement::attributeAt(size_t index) const noexcept
{
    // An element's attributes are contiguous in the document's list from attrFirst_; index must be
    // below attributeCount().
    return doc_->attributes_[attrFirst_ + index];
}

const char* XmlElement::attribute(std::string_view attrName) const noexcept
{
    // Linear scan in document order, so when a name is written twice the first value is returned.
    for (uint32_t i = 0; i < attrCount_; ++i) {
        const XmlAttribute& a = doc_->attributes_[attrFirst_ + i];
        if (attrName == a.name)
            return a.value;
    }
    return doc_->declaredDefault(name_, attrName);
}

const XmlElement* XmlElement::child(std::string_view childName) const noexcept
{
    // Only group heads are visited, following sibling_, so the cost grows with the number of
    // distinct child names, not with the number of children.
    for (const XmlElement* head = child_; head != nullptr; head = head->sibling_) {
        if (childName == head->name_)
            return head;
    }
    return nullptr;
}

}  // namespace bf
