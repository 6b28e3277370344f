/*
 * Loads a font's metrics text into an owned zero-terminated buffer and parses it into the glyph
 * table. parse() needs text from loadText() or setText() first. readNumber() and findEntry() share
 * parsePos as the read position, and both stop at atEnd(), which treats the recorded length or the
 * first zero byte as the end. Running out of well-formed entries still returns kParseOk, with
 * isIncomplete() set and getParsedCount() giving how many glyphs were filled.
 */
#include "gui/widgets/TextResource.h"

#include "platform/ResourceLoader.h"

#include <cstring>
#include <limits>
#include <new>

namespace bf {

bool CTextResource::loadText(const char* name, uint32_t maxLength, bool raw)
{
    // Cleared first, so a failed load never keeps the previous text.
    text.reset();
    length = 0;
    if (name == nullptr)
        return false;
    platform::ResourceData data = platform::loadResource(name, maxLength, raw);
    if (!data.found)
        return false;
    // Recorded before the bytes are checked, so a resource too large to load still reports its
    // size; sizes above UINT32_MAX saturate.
    length = data.size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                              : static_cast<uint32_t>(data.size);
    if (!data.bytes)
        return false;
    // The loader's buffer holds size + 1 bytes ending in zero (text form: zeros from the first
    // zero byte on).
    text.reset(new (std::nothrow) char[size_t{length} + 1]);
    // With std::nothrow a failed allocation leaves text null, which is reported as nothing loaded.
    if (!text)
        return false;
    std::memcpy(text.get(), data.bytes.get(), length);
    text[length] = 0;
    return true;
}

void CTextResource::setText(const char* data, uint32_t size)
{
    text.reset();
    length = 0;
    if (data == nullptr)
        return;
    text.reset(new (std::nothrow) char[size_t{size} + 1]);
    if (!text)
        return;
    std::memcpy(text.get(), data, size);
    text[size] = 0;
    // length is set only after the copy, so a failed allocation leaves it 0.
    length = size;
}

const CharRect& CCharPos::glyph(int32_t index) const
{
    static const CharRect none;
    return index >= 0 && index < kMaxGlyphs ? glyphs[index] : none;
}

bool CCharPos::atEnd() const
{
    return parsePos >= length || text[parsePos] == 0;
}

int32_t CCharPos::readNumber()
{
    // Example: on "numchr 95\r\n" from parsePos 6, the space is skipped, 9 then 5 give 95, and
    // parsePos stops at the '\r'.
    while (!atEnd() && (text[parsePos] < '0' || text[parsePos] > '9'))
        ++parsePos;
    int64_t value = 0;
    while (!atEnd() && text[parsePos] >= '0' && text[parsePos] <= '9') {
        value = value * 10 + (text[parsePos] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        ++parsePos;
    }
    return static_cast<int32_t>(value);
}

bool CCharPos::findEntry()
{
    // A '*' counts only after a line end, so the comment "//*" of the glyph '*' is passed over.
    bool lineEnd = false;
    while (!atEnd()) {
        const char c = text[parsePos++];
        if (c == '\r' || c == '\n')
            lineEnd = true;
        else if (c == '*' && lineEnd)
            return true;
    }
    return false;
}

namespace {

int32_t clampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t CCharPos::parse()
{
    if (!text)
        return kParseNoText;
    static constexpr char kHeader[] = "numchr";
    static constexpr uint32_t kHeaderLength = sizeof kHeader - 1;
    if (length < kHeaderLength || std::memcmp(text.get(), kHeader, kHeaderLength) != 0)
        return kParseNoHeader;
    parsePos = kHeaderLength;
    const int32_t count = readNumber();
    if (count == 0)
        return kParseNoGlyphs;

    incomplete = 0;
    parsedCount = 0;
    // Declaring more glyphs than the table holds is not an error; only the first kMaxGlyphs
    // entries are read.
    const int32_t limit = count < kMaxGlyphs ? count : kMaxGlyphs;
    while (parsedCount < limit) {
        // Each entry's index must equal its position, so a gap or reordering ends the table there
        // and keeps the glyphs before it.
        if (!findEntry() || readNumber() != parsedCount) {
            incomplete = 1;
            return kParseOk;
        }
        const int64_t x1 = readNumber();
        const int64_t y1 = readNumber();
        const int64_t x2 = readNumber();
        const int64_t y2 = readNumber();
        // The glyph line must go on past its numbers (at least its comment).
        if (atEnd()) {
            incomplete = 1;
            return kParseOk;
        }
        CharRect& g = glyphs[parsedCount];
        g.x = static_cast<int32_t>(x1);
        g.y = static_cast<int32_t>(y1);
        // Example: x1 10 and x2 17 give width 8 from the inclusive corners; y1 0 and y2 12 give
        // height 12, one less than the rows.
        g.width = clampToInt32(x2 - x1 + 1);
        g.height = clampToInt32(y2 - y1);
        ++parsedCount;
    }
    return kParseOk;
}

}  // namespace bf
