/*
 * Loads the six DejaVu font files through FreeType into Cairo font faces, then draws single lines
 * and wrapped paragraphs that must fit inside a box. line and paragraph first check that the face
 * has a glyph for every character. They then try fonts from the requested size down to
 * kMinTextSize in half-point steps, then the same sizes in the condensed face, and draw with the
 * first font that fits. If none fits they report a failure and return the requested font without
 * drawing. Every measurement goes through select, so measuring also changes the font set on the
 * Cairo context.
 */
#include "tools/artgen/Typography.h"

#include "gui/widgets/GlyphCodes.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <sys/stat.h>

namespace bf::artgen {

namespace {

// DejaVu's capital height and descender as fractions of the em.
constexpr double kCapHeight = 0.729;
constexpr double kDescent = 0.236;

// Only the address of this key matters; it marks the FreeType face attached to each Cairo face.
const cairo_user_data_key_t kFaceKey{};

// Cairo calls this when a face is finally destroyed, so the FreeType face is freed together with
// it.
void releaseFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}

// Only regular and bold Sans have a condensed fallback; all other faces are returned unchanged, so
// their candidates only get smaller.
Face condensedOf(Face face)
{
    switch (face) {
        case Face::Sans:
            return Face::Condensed;
        case Face::SansBold:
            return Face::CondensedBold;
        default:
            return face;
    }
}

}  // namespace

// The order must match the Face enum, because load stores each face at the position of its file
// and face() and missingGlyph index by the enum value.
const std::array<const char*, static_cast<size_t>(Face::Count)>& faceFiles()
{
    static const std::array<const char*, static_cast<size_t>(Face::Count)> files = {
        "DejaVuSans.ttf",
        "DejaVuSans-Bold.ttf",
        "DejaVuSansCondensed.ttf",
        "DejaVuSansCondensed-Bold.ttf",
        "DejaVuSerif-BoldItalic.ttf",
        "DejaVuSansMono-Bold.ttf"};
    return files;
}

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary()
{
    for (cairo_font_face_t* face : faces_) {
        if (face != nullptr) {
            cairo_font_face_destroy(face);
        }
    }
    // The FreeType library stays alive until the process ends: Cairo may keep the faces in
    // its caches beyond this point and releases them through the user-data hook.
}

// The FreeType library is created on the first call and reused after that. If a later file fails,
// the faces loaded before it stay in place.
bool FontLibrary::load(const std::string& folder, std::string& error)
{
    if (library_ == nullptr) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            error = "cannot initialise FreeType";
            return false;
        }
        library_ = library;
    }
    const auto& files = faceFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = folder + "/" + files[i];
        struct stat info
        {};
        // The file is checked with stat before FreeType opens it, so a missing file gets its own
        // message.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error = "font file not found: " + path + " (package fonts-dejavu-core)";
            return false;
        }
        FT_Face ftFace = nullptr;
        if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &ftFace) != 0) {
            error = "cannot read font file: " + path;
            return false;
        }
        // Once the user data is attached, the Cairo face owns ftFace. If attaching fails,
        // destroying the Cairo face will not free it, so it is freed by hand.
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
            cairo_font_face_set_user_data(face, &kFaceKey, ftFace, releaseFace) !=
                CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face);
            FT_Done_Face(ftFace);
            error = "Cairo cannot use font file: " + path;
            return false;
        }
        faces_[i] = face;
        // Kept only for glyph lookups in missingGlyph; it is freed through the Cairo face, never
        // directly.
        ftFaces_[i] = ftFace;
    }
    return true;
}

// Walks the text as UTF-8 and returns the bytes of the first character the face cannot draw. A
// sequence that decodeUtf8 cannot read (length 0) returns its single lead byte. Characters below
// 0x20, such as '\n', are skipped. If the face was never loaded, every printable character counts
// as missing. An empty result means every glyph is present.
std::string FontLibrary::missingGlyph(Face face, std::string_view text) const
{
    auto* ftFace = static_cast<FT_Face>(ftFaces_[static_cast<size_t>(face)]);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        char32_t c = bytes[i];
        size_t length = 1;
        if (c >= 0x80) {
            length = glyphs::decodeUtf8(bytes + i, text.size() - i, c);
            if (length == 0)
                return std::string(text.substr(i, 1));
        }
        if (c >= 0x20 && (ftFace == nullptr || FT_Get_Char_Index(ftFace, c) == 0))
            return std::string(text.substr(i, length));
        i += length;
    }
    return {};
}

// Switches off metric hinting so advances are not rounded to whole pixels, which keeps the
// measured widths the same as the drawn ones.
void TextPainter::select(cairo_t* cr, Font font) const
{
    cairo_set_font_face(cr, fonts_.face(font.face));
    cairo_set_font_size(cr, font.size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Returns the advance rather than the ink width, so trailing spaces count towards the width.
double TextPainter::width(cairo_t* cr, Font font, std::string_view text) const
{
    select(cr, font);
    const std::string s(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    return extents.x_advance;
}

std::vector<Font> TextPainter::candidates(Font font) const
{
    std::vector<Font> result;
    // The 1e-9 margin keeps the last size from being lost to rounding in the repeated half-point
    // steps. Example with a minimum of 9 and a request of 10: 10, 9.5, 9, then condensed 10, 9.5,
    // 9.
    for (double size = font.size; size >= kMinTextSize - 1e-9; size -= 0.5) {
        result.push_back({font.face, size});
    }
    // A request below the minimum yields only the minimum size, and no condensed sizes at all,
    // since the loop below is empty too.
    if (result.empty()) {
        result.push_back({font.face, kMinTextSize});
    }
    const Face condensed = condensedOf(font.face);
    if (condensed != font.face) {
        for (double size = font.size; size >= kMinTextSize - 1e-9; size -= 0.5) {
            result.push_back({condensed, size});
        }
    }
    return result;
}

bool TextPainter::hasGlyphs(Font font, std::string_view text) const
{
    const std::string missing = fonts_.missingGlyph(font.face, text);
    if (missing.empty())
        return true;
    report_.fail("text \"" + std::string(text) + "\": the font has no glyph for \"" + missing +
                 "\"");
    return false;
}

Font TextPainter::line(cairo_t* cr, std::string_view text, const Rect& box, Font font,
                       const Rgba& colour, Align align) const
{
    if (!hasGlyphs(font, text))
        return font;
    for (const Font& f : candidates(font)) {
        const double w = width(cr, f, text);
        // A font fits when its advance is within 0.01 px of the box width and size × 0.965 (cap
        // height plus descender) is within 0.5 px of the box height.
        if (w > box.w + 0.01 || f.size * (kCapHeight + kDescent) > box.h + 0.5) {
            continue;
        }
        double x = box.x;
        if (align == Align::Center) {
            x = box.x + (box.w - w) / 2;
        } else if (align == Align::Right) {
            x = box.right() - w;
        }
        // Centres the capital height on the box middle. Example: cy 20 and size 12 give 20 + 4.374
        // = 24.374, drawn at baseline 24. x is rounded to quarter pixels.
        const double baseline = box.cy() + f.size * kCapHeight / 2;
        select(cr, f);
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
        cairo_move_to(cr, std::round(x * 4) / 4, std::round(baseline));
        const std::string s(text);
        cairo_show_text(cr, s.c_str());
        return f;
    }
    report_.fail("text \"" + std::string(text) + "\" does not fit " +
                 std::to_string(static_cast<int>(box.w)) + " x " +
                 std::to_string(static_cast<int>(box.h)) + " px");
    return font;
}

// Breaks the text at '\n' into paragraphs, then fills each line greedily with words split at
// spaces; runs of spaces collapse. A single word wider than maxWidth still gets its own line,
// which paragraph then rejects. Empty text, or a trailing '\n', adds an empty line.
std::vector<std::string> TextPainter::wrap(cairo_t* cr, std::string_view text, Font font,
                                           double maxWidth) const
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view paragraph = text.substr(start, end - start);
        std::string current;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t next = paragraph.find(' ', pos);
            if (next == std::string_view::npos) {
                next = paragraph.size();
            }
            const std::string word(paragraph.substr(pos, next - pos));
            pos = next + 1;
            if (word.empty()) {
                continue;
            }
            const std::string candidate = current.empty() ? word : current + " " + word;
            if (current.empty() || width(cr, font, candidate) <= maxWidth) {
                current = candidate;
            } else {
                lines.push_back(current);
                current = word;
            }
        }
        lines.push_back(current);
        start = end + 1;
    }
    return lines;
}

Font TextPainter::paragraph(cairo_t* cr, std::string_view text, const Rect& box, Font font,
                            const Rgba& colour, Align align, double spacing) const
{
    if (!hasGlyphs(font, text))
        return font;
    for (const Font& f : candidates(font)) {
        const std::vector<std::string> lines = wrap(cr, text, f, box.w);
        bool fits = true;
        for (const std::string& l : lines) {
            fits = fits && width(cr, f, l) <= box.w + 0.01;
        }
        // Line height is rounded to whole pixels. Example: 3 lines at size 10 with spacing 1.3
        // give a line height of 13 and a block height of 2 × 13 + 9.65 = 35.65.
        const double lineHeight = std::round(f.size * spacing);
        const double blockHeight =
            (lines.size() - 1) * lineHeight + f.size * (kCapHeight + kDescent);
        if (!fits || blockHeight > box.h + 0.5) {
            continue;
        }
        // The first baseline sits one capital height below the top of a block that is centred in
        // the box.
        double baseline = std::round(box.cy() - blockHeight / 2 + f.size * kCapHeight);
        select(cr, f);
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
        for (const std::string& l : lines) {
            const double w = width(cr, f, l);
            double x = box.x;
            if (align == Align::Center) {
                x = box.x + (box.w - w) / 2;
            } else if (align == Align::Right) {
                x = box.right() - w;
            }
            cairo_move_to(cr, std::round(x * 4) / 4, baseline);
            cairo_show_text(cr, l.c_str());
            baseline += lineHeight;
        }
        return f;
    }
    // The message quotes only the first 40 bytes of the text.
    report_.fail("paragraph \"" + std::string(text.substr(0, 40)) + "...\" does not fit " +
                 std::to_string(static_cast<int>(box.w)) + " x " +
                 std::to_string(static_cast<int>(box.h)) + " px");
    return font;
}

}  // namespace bf::artgen
