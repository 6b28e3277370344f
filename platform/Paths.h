#pragma once
// Path conventions of the platform the code is built for.

namespace bf::platform {

// Separator between folder names in the paths our file helpers take and return.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

}  // namespace bf::platform
