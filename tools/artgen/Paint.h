#pragma once
// What a picture painter gets: the context of its canvas, text drawing, the translation table
// and the language of the picture. Every picture of the image table has one painter.
// Thread: one generator thread.
#include "tools/artgen/Report.h"
#include "tools/artgen/Strings.h"
#include "tools/artgen/Typography.h"

#include <cairo.h>
#include <string>
#include <vector>

namespace bf::artgen {

struct PaintContext
{
    cairo_t* cr;
    const TextPainter& text;
    const Strings& strings;
    Report& report;
    Lang lang;  // the picture's language (English for pictures without language group)
    int width;  // size of one frame, pixels
    int height;
    int frames;       // frames stacked vertically
    int variant;      // which of a painter's pictures (see Painters.h)
    const char* key;  // translation key of a painter's pictures, or null
    // Set when the picture drew a text whose words are not the same in every language: such
    // a picture needs a member per language.
    mutable bool wordsDiffer = false;

    // The text of `key` in the picture's language; an unknown key is reported.
    const std::string& tr(const std::string& key) const
    {
        if (!strings.has(key)) {
            report.fail("no translation entry [" + key + "]");
        }
        wordsDiffer = wordsDiffer || !strings.sameInEveryLanguage(key);
        return strings.get(key, lang);
    }
    // One line / a wrapped paragraph of translated text (see TextPainter).
    Font line(const std::string& key, const Rect& box, Font font, const Rgba& colour,
              Align align) const
    {
        return text.line(cr, tr(key), box, font, colour, align);
    }
    Font paragraph(const std::string& key, const Rect& box, Font font, const Rgba& colour,
                   Align align, double spacing = 1.35) const
    {
        return text.paragraph(cr, tr(key), box, font, colour, align, spacing);
    }
};

using Painter = void (*)(PaintContext&);

// One output picture: its resource name, the size of one frame, the number of frames stacked
// vertically, and the image-table indices that name it (empty for font strips).
struct PictureDef
{
    std::string name;
    int width = 0;
    int height = 0;
    int frames = 1;
    Lang lang = Lang::En;
    std::vector<int> indices;
    Painter paint = nullptr;
    int variant = 0;
    const char* key = nullptr;
    // One of six pictures of the same place in six languages: a member of a language group,
    // or a picture drawn again for each language under its name with the group suffix.
    bool perLanguage = false;
    // For the other languages of an opaque full-window picture: only the pixels that differ
    // from the English picture are kept (the rest transparent), and the editor draws them over
    // the English one. Saves the module most of five copies of each page.
    bool overEnglish = false;
};

}  // namespace bf::artgen
