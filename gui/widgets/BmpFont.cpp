/*
 * A bitmap font: one image plus metrics that give each glyph code a rectangle. convertText turns
 * UTF-8 or single-byte text into glyph codes in one buffer that the object owns and reuses, so its
 * result is overwritten by the next call. codesWidth measures converted codes and stringWidth
 * measures raw text. drawString draws glyph by glyph and wraps lines, and elide shortens text to
 * fit a width and ends it with an ellipsis. lineHeight_ is set only after the metrics are parsed.
 */
#include "gui/widgets/BmpFont.h"

#include "gui/toolkit/DrawContext.h"
#include "gui/widgets/GlyphCodes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace bf {

namespace {

// Length of `text` as drawString and stringWidth read it: up to its zero byte, and no further
// than `limit` bytes when limit ≥ 0.
size_t boundedLength(const char* text, int32_t limit)
{
    // Null text counts as empty.
    if (text == nullptr)
        return 0;
    if (limit < 0)
        return std::strlen(text);
    return strnlen(text, static_cast<size_t>(limit));
}

bool isLineBreak(unsigned char c)
{
    return c == '\n' || c == '\r';
}

// The two letters an umlaut becomes (given as its character), or null for any other.
const char* umlautLetters(char32_t c)
{
    switch (c) {
        case 0xC4:
            return "Ae";
        case 0xD6:
            return "Oe";
        case 0xDC:
            return "Ue";
        case 0xE4:
            return "ae";
        case 0xF6:
            return "oe";
        case 0xFC:
            return "ue";
        default:
            return nullptr;
    }
}

// Glyph widths are added up in 64 bits; the total is clamped so that huge metrics cannot wrap an
// int32.
int32_t clampedWidth(int64_t width)
{
    if (width > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (width < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(width);
}

}  // namespace

CBmpFont::CBmpFont(const char* imageName, const char* metricsName)
    : CBitmap(CResourceDescription(imageName))
{
    // Reads the metrics resource, up to kMaxMetricsLength bytes.
    loadText(metricsName, kMaxMetricsLength, false);
    finishMetrics();
}

CBmpFont::CBmpFont(const char* imageName, const char* metrics, uint32_t metricsSize)
    : CBitmap(CResourceDescription(imageName))
{
    setText(metrics, metricsSize);
    finishMetrics();
}

void CBmpFont::finishMetrics()
{
    parse();
    // The line height comes from glyph 0, so parse must run first.
    lineHeight_ = glyphs[0].height;
}

int32_t CBmpFont::stringWidth(const char* text, int32_t n) const
{
    const size_t count = boundedLength(text, n);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int64_t width = 0;
    for (size_t i = 0; i < count;) {
        char32_t c = 0;
        // ASCII bytes are used as glyph codes as they are; a high byte that does not start valid
        // UTF-8 is measured as a glyph code of its own.
        const size_t length = bytes[i] < 0x80 ? 0 : glyphs::decodeUtf8(bytes + i, count - i, c);
        if (length == 0) {
            width += glyphOf(bytes[i]).width;
            ++i;
            continue;
        }
        const int32_t code = glyphs::codeOf(c);
        // A character with no glyph code adds no width.
        if (code >= 0)
            width += glyphOf(static_cast<unsigned char>(code)).width;
        i += length;
    }
    return clampedWidth(width);
}

int32_t CBmpFont::codesWidth(const char* codes) const
{
    int64_t width = 0;
    // The input is already glyph codes (the output of convertText), so each byte is looked up
    // directly.
    for (size_t i = 0; codes[i] != 0; ++i)
        width += glyphOf(static_cast<unsigned char>(codes[i])).width;
    return clampedWidth(width);
}

bool CBmpFont::hasGlyph(int32_t code) const
{
    // A code has a glyph only inside the font's code range and with a non-zero width.
    return code >= glyphs::kFirstCode && code <= glyphs::kLastCode &&
           glyphOf(static_cast<unsigned char>(code)).width > 0;
}

const char* CBmpFont::convertText(const char* text, int32_t length)
{
    const size_t count = boundedLength(text, length);
    // Each byte becomes at most two.
    const size_t needed = count * 2 + 1;
    // The buffer only ever grows, and it is kept for later calls.
    if (needed > convertedCapacity_) {
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[needed]);
        // If allocation fails, a static empty string is returned instead of throwing.
        if (!buffer) {
            static const char empty[1] = {0};
            return empty;
        }
        converted_ = std::move(buffer);
        convertedCapacity_ = needed;
    }
    char* out = converted_.get();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < count;) {
        const unsigned char b = bytes[i];
        char32_t c = b;
        size_t used = 1;
        if (b >= 0x80) {
            const size_t sequence = glyphs::decodeUtf8(bytes + i, count - i, c);
            if (sequence > 0)
                used = sequence;
            else
                c = glyphs::codePointOf(b) != 0 ? glyphs::codePointOf(b) : b;
        }
        i += used;
        // A single byte keeps its own value as its code; only a decoded UTF-8 sequence is looked
        // up with codeOf.
        const int32_t code = used == 1 ? b : glyphs::codeOf(c);
        if (b < 0x80 || hasGlyph(code)) {
            *out++ = static_cast<char>(code);
            continue;
        }
        // The font has no glyph: an umlaut is spelt with two letters; a UTF-8 character is
        // left out (it would draw nothing), a lone byte is kept (it draws nothing either).
        if (const char* letters = umlautLetters(c)) {
            *out++ = letters[0];
            *out++ = letters[1];
        } else if (used == 1) {
            *out++ = static_cast<char>(b);
        }
    }
    *out = 0;
    return converted_.get();
}

std::string CBmpFont::elide(const char* text, int32_t maxWidth)
{
    const std::string whole = text != nullptr ? text : "";
    // Text that already fits is returned unchanged.
    if (codesWidth(convertText(whole.c_str())) <= maxWidth)
        return whole;
    const char ellipsis[] = "\xE2\x80\xA6";
    // If the font has no ellipsis glyph, convertText drops it and its width is 0.
    const int32_t ellipsisWidth = codesWidth(convertText(ellipsis));
    // The longest beginning that ends on a character boundary and leaves room for "…".
    std::string best;
    const auto* bytes = reinterpret_cast<const unsigned char*>(whole.data());
    // The prefix grows by one whole character at a time, and each step converts and measures it
    // again. For example, with maxWidth 50 and an ellipsis 6 wide, the longest prefix no wider
    // than 44 is kept.
    for (size_t i = 0; i < whole.size();) {
        char32_t c = 0;
        size_t length = bytes[i] < 0x80 ? 1 : glyphs::decodeUtf8(bytes + i, whole.size() - i, c);
        if (length == 0)
            length = 1;
        const std::string prefix = whole.substr(0, i + length);
        if (codesWidth(convertText(prefix.c_str())) + ellipsisWidth > maxWidth)
            break;
        best = prefix;
        i += length;
    }
    // Trailing spaces are removed so that the ellipsis follows the last visible character.
    while (!best.empty() && best.back() == ' ')
        best.pop_back();
    // If not even the first character fits, the result is the ellipsis alone.
    return best + ellipsis;
}

void CBmpFont::drawGlyph(unsigned char character, CDrawContext* context, const CPoint& where)
{
    const CharRect& g = glyphOf(character);
    // A null context, or a glyph of zero width or negative height, draws nothing.
    if (context == nullptr || g.width <= 0 || g.height < 0)
        return;
    // The destination is one pixel taller than the glyph's height.
    const CRect dest(where.x, where.y, where.x + g.width, where.y + g.height + 1.0);
    context->drawBitmap(this, dest, CPoint(g.x, g.y), 1.f);
}

void CBmpFont::drawString(const char* text, CDrawContext* context, const CPoint& start,
                          const CRect& layout, int32_t alignment, int32_t length)
{
    // The converted text lives in the font's shared buffer, so nothing may convert again while
    // this loop runs.
    const char* s = convertText(text, length);
    CCoord y = start.y;
    // Vertical centring: with a layout 20 high and lineHeight_ 12, y moves down by 4.
    if (alignment == kAlignMiddle || alignment == kAlignCentred)
        y += std::trunc((layout.getHeight() - lineHeight_) * 0.5);
    y += 1;
    CCoord x = start.x;
    if (alignment == kAlignCentred)
        x += (layout.getWidth() - codesWidth(s)) * 0.5;

    // Whole pixels, truncated toward zero (in floating point: metrics may hold any int32).
    const CCoord lineStep = std::trunc(lineHeight_ * 1.25);
    for (size_t i = 0; s[i] != 0; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (isLineBreak(c)) {
            x = layout.left;
            y += lineStep;
            // A pair of line ends (CR LF, LF LF, CR CR, LF CR) is one break.
            if (isLineBreak(static_cast<unsigned char>(s[i + 1])))
                ++i;
            continue;
        }
        drawGlyph(c, context, CPoint(x, y));
        x += glyphOf(c).width;
        const auto next = static_cast<unsigned char>(s[i + 1]);
        // Codes below kFirstCode, the terminator among them, count as zero width.
        const int32_t nextWidth = next < kFirstCode ? 0 : glyphOf(next).width;
        // The line wraps when the next glyph would reach the right edge. With clip_ set, the rest
        // of the text is dropped instead. A wrapped line moves down by lineHeight_, not by
        // lineStep.
        if (x + nextWidth >= layout.right) {
            if (clip_)
                return;
            x = layout.left;
            y += lineHeight_;
        }
    }
}

}  // namespace bf
