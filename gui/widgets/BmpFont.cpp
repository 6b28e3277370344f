#include "gui/widgets/BmpFont.h"

#include "gui/toolkit/DrawContext.h"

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

// The two letters an umlaut becomes, or null for any other code.
const char* umlautLetters(unsigned char code, bool utf8)
{
    switch (code) {
        case 0x84:
            return utf8 ? "Ae" : nullptr;
        case 0x96:
            return utf8 ? "Oe" : nullptr;
        case 0x9C:
            return utf8 ? "Ue" : nullptr;
        case 0xA4:
            return utf8 ? "ae" : nullptr;
        case 0xB6:
            return utf8 ? "oe" : nullptr;
        case 0xBC:
            return utf8 ? "ue" : nullptr;
        case 0xC4:
            return utf8 ? nullptr : "Ae";
        case 0xD6:
            return utf8 ? nullptr : "Oe";
        case 0xDC:
            return utf8 ? nullptr : "Ue";
        case 0xE4:
            return utf8 ? nullptr : "ae";
        case 0xF6:
            return utf8 ? nullptr : "oe";
        case 0xFC:
            return utf8 ? nullptr : "ue";
        default:
            return nullptr;
    }
}

}  // namespace

CBmpFont::CBmpFont(const char* imageName, const char* metricsName)
    : CBitmap(CResourceDescription(imageName))
{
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
    lineHeight_ = glyphs[0].height;
}

int32_t CBmpFont::stringWidth(const char* text, int32_t n) const
{
    const size_t count = boundedLength(text, n);
    int64_t width = 0;
    for (size_t i = 0; i < count; ++i)
        width += glyphOf(static_cast<unsigned char>(text[i])).width;
    if (width > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (width < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(width);
}

const char* CBmpFont::convertText(const char* text, int32_t length)
{
    const size_t count = boundedLength(text, length);
    // Each byte becomes at most two.
    const size_t needed = count * 2 + 1;
    if (needed > convertedCapacity_) {
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[needed]);
        if (!buffer) {
            static const char empty[1] = {0};
            return empty;
        }
        converted_ = std::move(buffer);
        convertedCapacity_ = needed;
    }
    char* out = converted_.get();
    for (size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char* letters = nullptr;
        if (c == 0xC3 && i + 1 < count) {
            letters = umlautLetters(static_cast<unsigned char>(text[i + 1]), true);
            if (letters != nullptr)
                ++i;
        }
        if (letters == nullptr)
            letters = umlautLetters(c, false);
        if (letters != nullptr) {
            *out++ = letters[0];
            *out++ = letters[1];
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    *out = 0;
    return converted_.get();
}

void CBmpFont::drawGlyph(unsigned char character, CDrawContext* context, const CPoint& where)
{
    const CharRect& g = glyphOf(character);
    if (context == nullptr || g.width <= 0 || g.height < 0)
        return;
    const CRect dest(where.x, where.y, where.x + g.width, where.y + g.height + 1.0);
    context->drawBitmap(this, dest, CPoint(g.x, g.y), 1.f);
}

void CBmpFont::drawString(const char* text, CDrawContext* context, const CPoint& start,
                          const CRect& layout, int32_t alignment, int32_t length)
{
    const char* s = convertText(text, length);
    CCoord y = start.y;
    if (alignment == kAlignMiddle || alignment == kAlignCentred)
        y += std::trunc((layout.getHeight() - lineHeight_) * 0.5);
    y += 1;
    CCoord x = start.x;
    if (alignment == kAlignCentred)
        x += (layout.getWidth() - stringWidth(s)) * 0.5;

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
        const int32_t nextWidth = next < kFirstCode ? 0 : glyphOf(next).width;
        if (x + nextWidth >= layout.right) {
            if (clip_)
                return;
            x = layout.left;
            y += lineHeight_;
        }
    }
}

}  // namespace bf
