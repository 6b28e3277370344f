/*
 * Storage of drag data and conversion between local paths and file URIs. CDropSource copies each
 * added buffer into an entry of its own, so callers may free theirs afterwards; its getters answer
 * a bad index with size 0 and kError. fileUriOf percent-encodes a path, pathOfFileUri decodes one.
 */
#include "gui/toolkit/DragAndDrop.h"

namespace bf {

bool CDropSource::add(const void* buffer, uint32_t size, Type type)
{
    // A null buffer is accepted only for an empty entry.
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
        // For a bad index the buffer is cleared too, so the caller gets no pointer.
        buffer = nullptr;
        type = kError;
        return 0;
    }
    buffer = entries_[index].bytes.data();
    type = entries_[index].type;
    return static_cast<uint32_t>(entries_[index].bytes.size());
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // A non-hex digit gives -1, and pathOfFileUri then keeps that percent sign as text.
    return -1;
}

}  // namespace

std::string fileUriOf(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string pathOfFileUri(const std::string& uri)
{
    std::string rest;
    if (uri.rfind("file://localhost/", 0) == 0)
        rest = uri.substr(16);
    else if (uri.rfind("file:///", 0) == 0)
        rest = uri.substr(7);
    else
        return {};
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 &&
            hexValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

}  // namespace bf
