#pragma once
// Where the binary that contains this code lives on disk.
//
// Thread: any. Both functions allocate the returned string (not for the audio thread).
#include <string>

namespace bf::platform {

// Full UTF-8 path of the shared object (or executable) this code is linked into: the plug-in
// module's own file when called from inside the module, not the host's. Empty on failure.
std::string modulePath() noexcept;

// The folder of modulePath(), ending in the path separator. Empty on failure.
std::string moduleFolder() noexcept;

}  // namespace bf::platform
