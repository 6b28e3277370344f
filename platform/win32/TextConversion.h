#pragma once
// UTF-8 <-> UTF-16 for the wide-character Windows calls. Internal to bf_platform.
//
// Thread: any but RT (they allocate).
#include <string>
#include <string_view>

namespace bf::platform::win32 {

// The UTF-16 form of UTF-8 text; invalid sequences become U+FFFD. Empty for empty input.
std::wstring widen(std::string_view utf8);

// The UTF-8 form of UTF-16 text; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

// The UTF-16 form of a UTF-8 path for the wide file calls. A path too long for the classic
// limit (MAX_PATH) is made absolute and given the long-path prefix ("\\?\C:\..." or
// "\\?\UNC\server\share\..."); shorter paths are only converted. Empty for empty input.
std::wstring widenPath(std::string_view utf8);

// `path` without the long-path prefix that widenPath() may have added.
std::wstring withoutLongPathPrefix(std::wstring_view path);

}  // namespace bf::platform::win32
