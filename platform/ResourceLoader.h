#pragma once
// Loads a module resource, or a file named in its place, into an owned buffer.
//
// Thread: any, but it allocates and may read files: never from the audio thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace bf::platform {

struct ResourceData
{
    // size + 1 bytes, the last one zero; null when nothing was loaded (missing, larger than
    // the maximum, or out of memory).
    std::unique_ptr<uint8_t[]> bytes;
    // The resource's (or file's) size in bytes, also when it was too large to load. In text
    // form the bytes from the first zero byte on are all zero, so the text's own length is
    // strlen(bytes), while `size` still tells the resource's size.
    size_t size = 0;
    // True when the resource or file exists, even if its bytes were not loaded.
    bool found = false;
};

// Files are refused above this size when the caller sets no maximum of its own.
inline constexpr size_t kMaxResourceFileBytes = size_t{512} * 1024 * 1024;

// name: a resource name, or a file path when it begins with the path separator ('/' here: the
//       whole name is the absolute path; on Windows the path is what follows the backslash).
// maxLength: bytes; 0 = no maximum (files: kMaxResourceFileBytes). A larger resource or file
//       yields found and its size, with no bytes; a file is then not read at all.
// raw: true = resource type "BIN", exact copy; false = resource type "TEXT", copy up to the
//       first zero byte. Files are copied the same way.
// A missing resource or file yields found == false and size 0. Never throws.
ResourceData loadResource(std::string_view name, size_t maxLength, bool raw) noexcept;

}  // namespace bf::platform
