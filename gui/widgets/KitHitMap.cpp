/*
 * Parses the click-map text line by line. The first non-skipped line must be the header, and the
 * next non-skipped line may give the span count. That many further non-skipped lines are then read
 * as spans, with bad ones counted but dropped. The helpers split off lines, skip comments and
 * blanks, and read blank-separated decimal integers with std::from_chars.
 */
#include "gui/widgets/KitHitMap.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace bf {

namespace {

// Splits off the next line (without its LF and a CR before it).
std::string_view nextLine(std::string_view& text)
{
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a LF the whole rest is the line, and the text becomes empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool skippable(std::string_view line)
{
    return line.empty() || line.front() == '#';
}

// Reads `count` decimal integers separated by single or repeated blanks; nothing else may
// follow but blanks.
template <size_t N>
bool readNumbers(std::string_view line, int64_t (&out)[N])
{
    const char* p = line.data();
    const char* end = p + line.size();
    for (size_t i = 0; i < N; ++i) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        const auto [next, error] = std::from_chars(p, end, out[i]);
        if (error != std::errc() || next == p)
            return false;
        p = next;
    }
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return p == end;
}

bool startsWithWord(std::string_view line, std::string_view word)
{
    // The word must be followed by a blank, so "spans5" or a bare "spans" does not match.
    return line.size() > word.size() && line.substr(0, word.size()) == word &&
           (line[word.size()] == ' ' || line[word.size()] == '\t');
}

}  // namespace

bool readKitHitMap(std::string_view text, int32_t rows, std::vector<KitHitSpan>& spans)
{
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);

    std::string_view line;
    do {
        if (text.empty())
            return false;
        line = nextLine(text);
    } while (skippable(line));
    int64_t version[1];
    // substr(8) skips the word "bfhitmap"; the rest must be exactly the number 1.
    if (!startsWithWord(line, "bfhitmap") || !readNumbers(line.substr(8), version) ||
        version[0] != 1)
        return false;

    int64_t declared[1] = {0};
    while (!text.empty()) {
        line = nextLine(text);
        if (skippable(line))
            continue;
        if (!startsWithWord(line, "spans") || !readNumbers(line.substr(5), declared))
            declared[0] = 0;
        break;
    }
    const int64_t wanted = declared[0] < 0 ? 0 : std::min<int64_t>(declared[0], kMaxHitSpans);

    for (int64_t read = 0; read < wanted && !text.empty();) {
        line = nextLine(text);
        if (skippable(line))
            continue;
        // A malformed or out-of-range line still counts against N.
        ++read;
        int64_t f[4];
        if (!readNumbers(line, f))
            continue;
        const int64_t row = f[0], x1 = f[1], x2 = f[2], note = f[3];
        // x1 and x2 are checked against the int32_t range before narrowing; the note is stored as
        // note / 128, so 38 gives 0.296875.
        if (row < 0 || row >= rows || x1 > x2 || x1 < INT32_MIN || x2 > INT32_MAX || note < 0 ||
            note > 127)
            continue;
        spans.push_back({static_cast<int32_t>(row), static_cast<int32_t>(x1),
                         static_cast<int32_t>(x2), static_cast<float>(note) / 128.f});
    }
    return true;
}

}  // namespace bf
