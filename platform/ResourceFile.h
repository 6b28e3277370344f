#pragma once
// OS part of the resource loader: the file form of a resource name. Internal to bf_platform.
//
// Thread: any; allocates and reads the file.
#include "platform/ResourceLoader.h"

#include <string_view>

namespace bf::platform {

// Reads the file that `name` (a name beginning with the path separator) stands for.
// A file larger than `limit` bytes is not read: found and size only. The buffer holds
// size + 1 bytes; the caller writes the final zero and applies the text form.
// Missing, unreadable or not a regular file: found == false.
ResourceData readResourceFile(std::string_view name, size_t limit) noexcept;

}  // namespace bf::platform
