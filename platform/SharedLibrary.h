#pragma once
// Loading a shared library (a plug-in module) by path and looking up its exported functions.
//
// Thread: MT (loading runs the library's initialisers). Not for the audio thread.
#include <string>

namespace bf::platform {

// Opens the library at the UTF-8 `path`, its own symbols kept to itself. Null on failure, with
// a readable reason in `error`.
void* openSharedLibrary(const std::string& path, std::string& error) noexcept;

// The address of the exported function `name`, or null.
void* sharedLibrarySymbol(void* library, const char* name) noexcept;

// Closes a library opened by openSharedLibrary; null is ignored.
void closeSharedLibrary(void* library) noexcept;

}  // namespace bf::platform
