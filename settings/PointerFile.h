#pragma once
// The pointer file "Boomforge-Settings.txt" beside the plug-in module. Line 1 may name a
// settings folder, line 2 a content folder, each between double quotes. This code never
// writes the file.
//
// Thread: MT (or any thread but RT): reads a file and allocates.
#include <optional>
#include <string>
#include <string_view>

namespace bf {

inline constexpr const char* kPointerFileName = "Boomforge-Settings.txt";
// Longest line taken from the pointer file, in bytes. A longer line is rejected as a whole
// (it yields no folder): a cut path could name the wrong folder.
inline constexpr size_t kMaxPointerLineBytes = 999;

struct PointerFileLines
{
    bool found = false;                // the file exists and could be read
    std::optional<std::string> line1;  // none: missing, too long or holding a zero byte
    std::optional<std::string> line2;
};

// Reads the first two lines of the pointer file in `moduleFolder` (a folder path ending in
// the separator). Lines end at any run of CR and LF characters, so blank lines do not count.
PointerFileLines ReadPointerFile(const std::string& moduleFolder) noexcept;

// The text between the first and the second double quote of `line`; none when the line has
// fewer than two.
std::optional<std::string> QuotedText(std::string_view line) noexcept;

}  // namespace bf
