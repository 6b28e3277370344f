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

}  // namespace bf::platform::win32
