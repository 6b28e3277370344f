/*
 * Implements the draw context on a cairo context bound to one surface. Drawing calls are bracketed
 * by begin() and end(): begin() saves the cairo state, clips to the device clip in pixels and
 * loads the current transform, and end() restores the state, so clips, transforms and operators
 * set during one call do not carry into the next. Colours are scaled by the state's global alpha
 * when they are set. Pictures are painted from sub-surfaces so only the chosen part is sampled.
 */
#include "gui/toolkit/cairo/CairoDrawContext.h"

#include "gui/toolkit/cairo/CairoBitmap.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {

CRect surfaceRectOf(cairo_surface_t* surface)
{
    // Non-image surfaces give an empty rectangle.
    if (surface != nullptr && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        return CRect(0, 0, cairo_image_surface_get_width(surface),
                     cairo_image_surface_get_height(surface));
    return CRect();
}

cairo_surface_t* surfaceOf(CBitmap* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    // The result is null for a missing bitmap or for one whose pixels are not a CairoBitmap.
    auto* pixels = dynamic_cast<CairoBitmap*>(bitmap->getPlatformBitmap());
    return pixels != nullptr ? pixels->surface() : nullptr;
}

}  // namespace

CairoDrawContext::CairoDrawContext(cairo_surface_t* surface)
    : CDrawContext(surfaceRectOf(surface)),
      surface_(cairo_surface_reference(surface)),
      cr_(cairo_create(surface))
{}

CairoDrawContext::~CairoDrawContext()
{
    // The cairo context is destroyed first, then a flush pushes the drawing into the image data
    // before the reference is dropped.
    cairo_destroy(cr_);
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
}

bool CairoDrawContext::begin()
{
    const CRect& clip = deviceClip();
    // Nothing is drawn with an empty clip, zero global alpha or a cairo context in error, and
    // callers then skip the matching end().
    if (clip.isEmpty() || state().globalAlpha <= 0.f || cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_save(cr_);
    // The identity matrix makes the clip rectangle device pixels. The loaded matrix carries only
    // scale and translation, as its zero entries show.
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, clip.left, clip.top, clip.getWidth(), clip.getHeight());
    cairo_clip(cr_);
    const CGraphicsTransform& t = getCurrentTransform();
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.scaleX, 0, 0, t.scaleY, t.dx, t.dy);
    cairo_set_matrix(cr_, &m);
    return true;
}

void CairoDrawContext::end()
{
    cairo_restore(cr_);
}

void CairoDrawContext::setColor(const CColor& color)
{
    // Global alpha scales the colour's alpha: alpha 128 at global 0.5 gives about 0.25.
    cairo_set_source_rgba(cr_, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0 * state().globalAlpha);
}

// Fills and/or strokes the current path with the state's colours, then ends the drawing.
void CairoDrawContext::paintPath(CDrawStyle style)
{
    if (style == kDrawFilled || style == kDrawFilledAndStroked) {
        setColor(state().fillColor);
        // Preserving the path lets the stroke reuse it, drawn over the fill, and the path is
        // cleared before the state is restored.
        cairo_fill_preserve(cr_);
    }
    if (style == kDrawStroked || style == kDrawFilledAndStroked) {
        setColor(state().frameColor);
        cairo_set_line_width(cr_, state().lineWidth);
        cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
    end();
}

void CairoDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    if (!begin())
        return;
    cairo_rectangle(cr_, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    paintPath(style);
}

void CairoDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    if (rect.isEmpty() || !begin())
        return;
    // The unit circle is scaled into the rectangle, and the scaling is undone before painting so
    // the stroke width is not stretched with it. The path itself survives the restore.
    cairo_save(cr_);
    const CPoint c = rect.getCenter();
    cairo_translate(cr_, c.x, c.y);
    cairo_scale(cr_, rect.getWidth() / 2, rect.getHeight() / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
    paintPath(style);
}

void CairoDrawContext::drawLine(const CPoint& start, const CPoint& end_)
{
    if (!begin())
        return;
    cairo_move_to(cr_, start.x, start.y);
    cairo_line_to(cr_, end_.x, end_.y);
    setColor(state().frameColor);
    cairo_set_line_width(cr_, state().lineWidth);
    cairo_stroke(cr_);
    end();
}

void CairoDrawContext::clearRect(const CRect& rect)
{
    const CRect& clip = deviceClip();
    if (clip.isEmpty())
        return;
    // This repeats the setup in begin(), except that global alpha is not checked, so clearing
    // still happens at zero alpha.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, clip.left, clip.top, clip.getWidth(), clip.getHeight());
    cairo_clip(cr_);
    const CGraphicsTransform& t = getCurrentTransform();
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.scaleX, 0, 0, t.scaleY, t.dx, t.dy);
    cairo_set_matrix(cr_, &m);
    // The clear operator sets the pixels to fully transparent instead of painting over them, and
    // the restore puts the operator back.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CairoDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset,
                                  float alpha)
{
    cairo_surface_t* source = surfaceOf(bitmap);
    if (source == nullptr || dest.isEmpty())
        return;
    // The part of the picture that lands in `dest`.
    CRect part(offset, dest.getSize());
    // Example: offset (-5,0) and a 40×20 dest at (10,10) give part (-5,0,35,20), which is bounded
    // to (0,0,35,20) for a 100×100 picture and lands at (15,10).
    part.bound(CRect(0, 0, bitmap->getWidth(), bitmap->getHeight()));
    if (part.isEmpty() || !begin())
        return;
    const CPoint at(dest.left + (part.left - offset.x), dest.top + (part.top - offset.y));
    // Unscaled drawing copies pixels with nearest filtering. Scaled drawing filters bilinearly and
    // pads the edges so they do not fade into transparency.
    const bool scaled = getCurrentTransform().scaleX != 1.0 || getCurrentTransform().scaleY != 1.0;
    // A sub-surface keeps bilinear filtering from pulling in neighbouring frames of a strip.
    cairo_surface_t* sub = cairo_surface_create_for_rectangle(source, part.left, part.top,
                                                              part.getWidth(), part.getHeight());
    cairo_rectangle(cr_, at.x, at.y, part.getWidth(), part.getHeight());
    // The clip keeps the padded edges from spreading past the part.
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, sub, at.x, at.y);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, scaled ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, scaled ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.f, 1.f) * state().globalAlpha);
    end();
    // The sub-surface is released once end() has restored the previous source.
    cairo_surface_destroy(sub);
}

void CairoDrawContext::drawBitmapScaled(CBitmap* bitmap, const CRect& dest, const CRect& source,
                                        float alpha)
{
    cairo_surface_t* pixels = surfaceOf(bitmap);
    CRect part = source;
    if (pixels != nullptr)
        part.bound(CRect(0, 0, bitmap->getWidth(), bitmap->getHeight()));
    if (pixels == nullptr || part.isEmpty() || dest.isEmpty() || source.isEmpty() || !begin())
        return;
    cairo_surface_t* sub = cairo_surface_create_for_rectangle(pixels, part.left, part.top,
                                                              part.getWidth(), part.getHeight());
    // The scale is dest size over requested source size, composed with the transform begin()
    // loaded. A source from -10 to 10 drawn into 40 pixels gives 2, is bounded to 0..10, and
    // starts 20 pixels into dest.
    const double sx = dest.getWidth() / source.getWidth();
    const double sy = dest.getHeight() / source.getHeight();
    cairo_translate(cr_, dest.left + (part.left - source.left) * sx,
                    dest.top + (part.top - source.top) * sy);
    cairo_scale(cr_, sx, sy);
    cairo_rectangle(cr_, 0, 0, part.getWidth(), part.getHeight());
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, sub, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.f, 1.f) * state().globalAlpha);
    end();
    cairo_surface_destroy(sub);
}

void CairoDrawContext::applyFont()
{
    const CFontDesc& font = state().font;
    cairo_select_font_face(
        cr_, font.name.c_str(),
        (font.style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        (font.style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // A size of zero or less falls back to 12.
    cairo_set_font_size(cr_, font.size > 0 ? font.size : 12);
}

void CairoDrawContext::drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align)
{
    if (utf8 == nullptr || *utf8 == 0 || !begin())
        return;
    applyFont();
    cairo_text_extents_t text;
    cairo_text_extents(cr_, utf8, &text);
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    double x = rect.left;
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - text.x_advance) / 2;
    else if (align == kRightText)
        x = rect.right - text.x_advance;
    // The baseline centres the font's ascent-plus-descent box: height 20, ascent 10 and descent 2
    // put it 14 below the top.
    const double y = rect.top + (rect.getHeight() + font.ascent - font.descent) / 2;
    cairo_rectangle(cr_, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cr_);
    setColor(state().fontColor);
    // The start point is rounded to whole units, so text begins on a pixel edge at unit scale.
    cairo_move_to(cr_, std::round(x), std::round(y));
    cairo_show_text(cr_, utf8);
    end();
}

CCoord CairoDrawContext::getStringWidth(const char* utf8)
{
    if (utf8 == nullptr || *utf8 == 0)
        return 0;
    // Saving and restoring keep the font choice from staying on the cairo context. No begin() is
    // needed since nothing is drawn.
    cairo_save(cr_);
    applyFont();
    cairo_text_extents_t text;
    cairo_text_extents(cr_, utf8, &text);
    cairo_restore(cr_);
    return text.x_advance;
}

}  // namespace bf
