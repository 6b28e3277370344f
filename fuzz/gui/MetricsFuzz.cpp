// Bitmap-font metrics texts and the strings drawn with them: parse any bytes as a metrics
// text, then measure, convert and lay out the same bytes as a string without a terminator.
#include "gui/toolkit/Geometry.h"
#include "gui/widgets/BmpFont.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > bf::CBmpFont::kMaxMetricsLength)
        return 0;
    const auto* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<int32_t>(size);
    // No picture: the layout runs with glyph sizes from the metrics only.
    auto* font = new bf::CBmpFont("", text, static_cast<uint32_t>(size));
    if (font->getParsedCount() < 0 || font->getParsedCount() > bf::CCharPos::kMaxGlyphs)
        __builtin_trap();
    font->stringWidth(text, length);
    font->convertText(text, length);
    for (bool clip : {false, true}) {
        font->setClip(clip);
        for (int32_t alignment = 0; alignment < 3; ++alignment)
            font->drawString(text, nullptr, bf::CPoint(3, 4), bf::CRect(0, 0, 40, 30), alignment,
                             length);
    }
    font->forget();
    return 0;
}
