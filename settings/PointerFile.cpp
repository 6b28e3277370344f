/*
 * Reads at most the first 16 KiB of the pointer file and splits off its first two lines, with
 * takeLine consuming each line and its line ends from a shared view. QuotedText then extracts a
 * folder from a line.
 */
#include "settings/PointerFile.h"

#include "settings/FileHelpers.h"

#include <cstring>

namespace bf {
namespace {

// Enough for two lines of the longest accepted length and the line ends between them.
constexpr int64_t kPointerFileReadBytes = 16 * 1024;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

std::optional<std::string> takeLine(std::string_view& text)
{
    size_t end = 0;
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    const std::string_view line = text.substr(0, end);
    // The whole run of CR and LF is consumed, so blank lines vanish and a rejected line still
    // moves the view on to the next one.
    while (end < text.size() && isLineEnd(text[end]))
        ++end;
    text.remove_prefix(end);
    if (line.size() > kMaxPointerLineBytes || line.find('\0') != std::string_view::npos)
        return std::nullopt;
    return std::string(line);
}

}  // namespace

PointerFileLines ReadPointerFile(const std::string& moduleFolder) noexcept
{
    PointerFileLines lines;
    try {
        const std::string path = moduleFolder + kPointerFileName;
        const int64_t size = GetFileSizeUtf8(path);
        if (size < 0)
            return lines;
        // found is set once the size is known, so an empty file counts as found with no lines; a
        // failed read clears it again.
        lines.found = true;
        if (size == 0)
            return lines;
        std::unique_ptr<uint8_t[]> data;
        size_t got = 0;
        // A file under 16 KiB is read whole; a larger one is read only up to the cap.
        const int64_t end = size < kPointerFileReadBytes ? size : kPointerFileReadBytes;
        if (ReadFileUtf8(path, 0, end, data, got) != kReadFileOk) {
            lines.found = false;
            return lines;
        }
        std::string_view text(reinterpret_cast<const char*>(data.get()), got);
        lines.line1 = takeLine(text);
        if (!text.empty())
            lines.line2 = takeLine(text);
    } catch (...) {
        return PointerFileLines{};
    }
    return lines;
}

std::optional<std::string> QuotedText(std::string_view line) noexcept
{
    const size_t open = line.find('"');
    if (open == std::string_view::npos)
        return std::nullopt;
    const size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    try {
        return std::string(line.substr(open + 1, close - open - 1));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace bf
