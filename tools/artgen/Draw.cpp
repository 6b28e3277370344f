/*
 * Cairo drawing helpers for the generated art. They cover path builders (rounded rectangle,
 * ellipse), one-colour and vertical-gradient fills, the themed surfaces (page background, panel,
 * field, button faces, lamp, glow, checkbox, emblem) and icons fitted into a Rect. Many helpers
 * set the source, line width, caps or joins on the given context and leave them set afterwards.
 * The helpers that translate, scale, rotate or clip wrap that in save/restore. Icons size their
 * geometry from s, mostly the shorter side of their Rect, and place it around the Rect's centre.
 * Each pattern is destroyed right after it is set as the source, since the context keeps its own
 * reference.
 */
#include "tools/artgen/Draw.h"

#include <algorithm>
#include <cmath>

namespace bf::artgen {

namespace {
void addStop(cairo_pattern_t* p, double offset, const Rgba& c)
{
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}
}  // namespace

void setSource(cairo_t* cr, const Rgba& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The radius is capped at half the width and half the height so the corner arcs never overlap. For
// example, a 20x8 rect asked for radius 6 gets 4, making the short ends full half circles.
// cairo_new_sub_path keeps the first arc from being joined to an earlier current point. With y
// pointing down, the corners run clockwise from the top right.
void roundRectPath(cairo_t* cr, const Rect& r, double radius)
{
    const double rad = std::min({radius, r.w / 2, r.h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.right() - rad, r.y + rad, rad, -kPi / 2, 0);
    cairo_arc(cr, r.right() - rad, r.bottom() - rad, rad, 0, kPi / 2);
    cairo_arc(cr, r.x + rad, r.bottom() - rad, rad, kPi / 2, kPi);
    cairo_arc(cr, r.x + rad, r.y + rad, rad, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Traces a unit circle under a translate and scale. The path keeps its elliptic shape after the
// restore, while a later stroke uses the caller's unscaled line width.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void fillRect(cairo_t* cr, const Rect& r, const Rgba& c)
{
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    setSource(cr, c);
    cairo_fill(cr);
}

void fillRoundRect(cairo_t* cr, const Rect& r, double radius, const Rgba& c)
{
    roundRectPath(cr, r, radius);
    setSource(cr, c);
    cairo_fill(cr);
}

// Insets by half the line width so the stroke lies wholly inside r. For example, a 1-pixel line at
// r.x 10 is centred on 10.5 and covers 10 to 11. The radius shrinks by the same half, floored at
// 0, so the curve stays concentric with the outer edge.
void strokeRoundRect(cairo_t* cr, const Rect& r, double radius, const Rgba& c, double lineWidth)
{
    const double half = lineWidth / 2;
    roundRectPath(cr, r.inset(half), std::max(0.0, radius - half));
    setSource(cr, c);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void setVerticalGradient(cairo_t* cr, const Rect& r, const Rgba& top, const Rgba& bottom)
{
    // Gradient ends are in absolute user space, from r.y to r.bottom(), and do not move with later
    // paths.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y, 0, r.bottom());
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void hline(cairo_t* cr, double x0, double x1, double y, const Rgba& c)
{
    fillRect(cr, {x0, std::floor(y), x1 - x0, 1}, c);
}

void vline(cairo_t* cr, double x, double y0, double y1, const Rgba& c)
{
    fillRect(cr, {std::floor(x), y0, 1, y1 - y0}, c);
}

// A vertical gradient fills the whole surface, then a faint white radial light is painted over it.
// The light's centre lies 0.3 height above the top and its outer radius is 1.3 height. For
// example, at height 400 the centre is at y -120 with radius 520, so the light fades to nothing
// exactly at the bottom centre.
void pageBackground(cairo_t* cr, int width, int height)
{
    const Rect all{0, 0, double(width), double(height)};
    setVerticalGradient(cr, all, hex(0x23262b), palette::kBackgroundDeep);
    cairo_paint(cr);
    cairo_pattern_t* light = cairo_pattern_create_radial(width / 2.0, -height * 0.3, 0, width / 2.0,
                                                         -height * 0.3, height * 1.3);
    addStop(light, 0, hex(0xffffff, 0.05));
    addStop(light, 1, hex(0xffffff, 0.0));
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
}

void panel(cairo_t* cr, const Rect& r, double radius)
{
    roundRectPath(cr, r, radius);
    setVerticalGradient(cr, r, palette::kPanelRaised, palette::kPanel);
    cairo_fill(cr);
    strokeRoundRect(cr, r, radius, palette::kHairline);
    // A faint highlight row one pixel below the top edge, spanning only the straight part between
    // the corner arcs.
    hline(cr, r.x + radius, r.right() - radius, r.y + 1, hex(0xffffff, 0.05));
}

void field(cairo_t* cr, const Rect& r, double radius)
{
    fillRoundRect(cr, r, radius, palette::kField);
    strokeRoundRect(cr, r, radius, hex(0x000000, 0.55));
    // Here the highlight row sits one pixel above the bottom edge instead of at the top.
    hline(cr, r.x + radius, r.right() - radius, r.bottom() - 1, hex(0xffffff, 0.06));
}

void buttonFace(cairo_t* cr, const Rect& r, ButtonLook look, double radius)
{
    // Flat draws nothing at all. Primary has an accent outline and no highlight row; Normal and
    // Lit each add one.
    switch (look) {
        case ButtonLook::Flat:
            return;
        case ButtonLook::Normal:
            roundRectPath(cr, r, radius);
            setVerticalGradient(cr, r, hex(0x3a3f47), hex(0x2b2f35));
            cairo_fill(cr);
            strokeRoundRect(cr, r, radius, hex(0x4d535d));
            hline(cr, r.x + radius, r.right() - radius, r.y + 1, hex(0xffffff, 0.08));
            return;
        case ButtonLook::Primary:
            roundRectPath(cr, r, radius);
            setVerticalGradient(cr, r, hex(0x3d3a33), hex(0x2e2b26));
            cairo_fill(cr);
            strokeRoundRect(cr, r, radius, palette::kAccent);
            return;
        case ButtonLook::Lit:
            roundRectPath(cr, r, radius);
            setVerticalGradient(cr, r, palette::kAccentBright, palette::kAccent);
            cairo_fill(cr);
            strokeRoundRect(cr, r, radius, palette::kAccentDeep);
            hline(cr, r.x + radius, r.right() - radius, r.y + 1, hex(0xffffff, 0.35));
            return;
    }
}

void lamp(cairo_t* cr, double cx, double cy, double radius, double level)
{
    // A halo is drawn only for a positive level, with its alpha capped at level 1. For example,
    // level 0.5 gives 0.275 at the halo's inner edge, and any level above 1 gives 0.55 in the
    // brighter accent colour. The halo spans 0.5 to 2.2 times the radius.
    if (level > 0) {
        cairo_pattern_t* halo =
            cairo_pattern_create_radial(cx, cy, radius * 0.5, cx, cy, radius * 2.2);
        const Rgba c = level > 1 ? palette::kAccentBright : palette::kAccent;
        addStop(halo, 0, c.withAlpha(0.55 * std::min(level, 1.0)));
        addStop(halo, 1, c.withAlpha(0));
        cairo_set_source(cr, halo);
        cairo_arc(cr, cx, cy, radius * 2.2, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    // The body gradient's focus sits up and to the left of the centre. There are three stop sets:
    // above 1, above 0, and 0 or less for an unlit lamp.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.35,
                                                        radius * 0.1, cx, cy, radius);
    if (level > 1) {
        addStop(body, 0, hex(0xffffff));
        addStop(body, 0.5, hex(0xfff0c0));
        addStop(body, 1, palette::kAccentBright);
    } else if (level > 0) {
        addStop(body, 0, hex(0xffe7b0));
        addStop(body, 0.6, palette::kAccent);
        addStop(body, 1, palette::kAccentDeep);
    } else {
        addStop(body, 0, hex(0x4a4d52));
        addStop(body, 1, hex(0x1c1d20));
    }
    cairo_set_source(cr, body);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // The dark rim is traced half a pixel inside the body's edge, so the 1-pixel stroke stays
    // within it.
    cairo_arc(cr, cx, cy, radius - 0.5, 0, 2 * kPi);
    setSource(cr, hex(0x000000, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Maps a unit radial gradient onto r's half sizes, so the glow is an ellipse filling r. Alpha
// falls from 0.75 through 0.45 and 0.14 to 0, each times strength; for example, strength 0.5 gives
// 0.375 at the centre.
void glow(cairo_t* cr, const Rect& r, const Rgba& colour, double strength)
{
    cairo_save(cr);
    cairo_translate(cr, r.cx(), r.cy());
    cairo_scale(cr, r.w / 2, r.h / 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    addStop(p, 0, colour.withAlpha(0.75 * strength));
    addStop(p, 0.55, colour.withAlpha(0.45 * strength));
    addStop(p, 0.85, colour.withAlpha(0.14 * strength));
    addStop(p, 1, colour.withAlpha(0));
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The triangle is filled and then stroked with a round join of width 0.08 s, which rounds its
// corners. Its centre is moved 0.06 s right of r's centre. For example, with s 20 the base is at
// r.cx() - 5.2, the tip at r.cx() + 9.2, and the height runs ±7.6.
void iconPlay(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    const double cx = r.cx() + s * 0.06;
    cairo_move_to(cr, cx - s * 0.32, r.cy() - s * 0.38);
    cairo_line_to(cr, cx + s * 0.40, r.cy());
    cairo_line_to(cr, cx - s * 0.32, r.cy() + s * 0.38);
    cairo_close_path(cr);
    setSource(cr, colour);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.08);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void iconStop(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h) * 0.62;
    fillRoundRect(cr, {r.cx() - s / 2, r.cy() - s / 2, s, s}, s * 0.12, colour);
}

// Sixteen arcs alternate between radius R and 0.74 R, each spanning π/8 less 0.06 rad at either
// end. cairo_arc joins each arc to the previous one with a straight line, and those joins form the
// tooth flanks, so the gear has eight teeth.
void iconGear(cairo_t* cr, const Rect& r, const Rgba& colour, const Rgba& hole)
{
    const double R = std::min(r.w, r.h) / 2;
    const double cx = r.cx(), cy = r.cy();
    const int teeth = 8;
    cairo_new_path(cr);
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i * kPi) / teeth - kPi / teeth / 2;
        const double a1 = a0 + kPi / teeth;
        const double rad = (i % 2 == 0) ? R : R * 0.74;
        cairo_arc(cr, cx, cy, rad, a0 + 0.06, a1 - 0.06);
    }
    cairo_close_path(cr);
    setSource(cr, colour);
    cairo_fill(cr);
    // The hole is painted over in the hole colour rather than cut out, so what lies beneath does
    // not show through.
    cairo_arc(cr, cx, cy, R * 0.34, 0, 2 * kPi);
    setSource(cr, hole);
    cairo_fill(cr);
}

// s leaves half the line width so the round caps stay inside r. For example, a 16-pixel box with
// width 2 gives s 7, and the caps reach 8 from the centre.
void iconCross(cairo_t* cr, const Rect& r, const Rgba& colour, double lineWidth)
{
    const double s = std::min(r.w, r.h) / 2 - lineWidth / 2;
    cairo_move_to(cr, r.cx() - s, r.cy() - s);
    cairo_line_to(cr, r.cx() + s, r.cy() + s);
    cairo_move_to(cr, r.cx() + s, r.cy() - s);
    cairo_line_to(cr, r.cx() - s, r.cy() + s);
    setSource(cr, colour);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Two pill outlines, each with radius half its height, overlap by 0.12 s around the centre and are
// rotated -45° about r's centre.
void iconLink(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    cairo_save(cr);
    cairo_translate(cr, r.cx(), r.cy());
    cairo_rotate(cr, -kPi / 4);
    const double lw = s * 0.12;
    cairo_set_line_width(cr, lw);
    setSource(cr, colour);
    roundRectPath(cr, {-s * 0.46, -s * 0.17, s * 0.52, s * 0.34}, s * 0.17);
    cairo_stroke(cr);
    roundRectPath(cr, {-s * 0.06, -s * 0.17, s * 0.52, s * 0.34}, s * 0.17);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Draws a lid line, then a small handle block above it, then a body that narrows toward the
// bottom.
void iconTrash(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    const double x = r.cx() - s * 0.3, y = r.cy() - s * 0.22;
    setSource(cr, colour);
    cairo_set_line_width(cr, std::max(1.0, s * 0.09));
    cairo_move_to(cr, x - s * 0.06, y);
    cairo_line_to(cr, x + s * 0.66, y);
    cairo_stroke(cr);
    cairo_rectangle(cr, r.cx() - s * 0.12, y - s * 0.12, s * 0.24, s * 0.1);
    cairo_fill(cr);
    cairo_move_to(cr, x + s * 0.04, y + s * 0.08);
    cairo_line_to(cr, x + s * 0.1, r.cy() + s * 0.4);
    cairo_line_to(cr, x + s * 0.5, r.cy() + s * 0.4);
    cairo_line_to(cr, x + s * 0.56, y + s * 0.08);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The arc runs from just above the left, past the top and right, down to straight below the
// centre, since angles grow clockwise with y down. The filled triangle at the left end is the
// arrowhead.
void iconUndo(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    const double cx = r.cx() + s * 0.05, cy = r.cy() + s * 0.08;
    setSource(cr, colour);
    cairo_set_line_width(cr, std::max(1.2, s * 0.12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, cx, cy, s * 0.28, -kPi * 0.95, kPi * 0.5);
    cairo_stroke(cr);
    const double ax = cx - s * 0.28, ay = cy - s * 0.02;
    cairo_move_to(cr, ax - s * 0.2, ay - s * 0.12);
    cairo_line_to(cr, ax + s * 0.02, ay + s * 0.16);
    cairo_line_to(cr, ax + s * 0.16, ay - s * 0.2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The triangle is filled and then stroked with a round join so its corners are rounded. The mark's
// bar and dot are drawn on top in the mark colour.
void iconWarning(cairo_t* cr, const Rect& r, const Rgba& fill, const Rgba& mark)
{
    const double s = std::min(r.w, r.h);
    const double cx = r.cx(), top = r.cy() - s * 0.45, bottom = r.cy() + s * 0.42;
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx + s * 0.5, bottom);
    cairo_line_to(cr, cx - s * 0.5, bottom);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.1);
    setSource(cr, fill);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    fillRoundRect(cr, {cx - s * 0.05, top + s * 0.3, s * 0.1, s * 0.34}, s * 0.04, mark);
    cairo_arc(cr, cx, bottom - s * 0.12, s * 0.06, 0, 2 * kPi);
    setSource(cr, mark);
    cairo_fill(cr);
}

void iconQuestion(cairo_t* cr, const Rect& r, const Rgba& fill, const Rgba& mark)
{
    const double s = std::min(r.w, r.h);
    cairo_arc(cr, r.cx(), r.cy(), s / 2, 0, 2 * kPi);
    setSource(cr, fill);
    cairo_fill(cr);
    setSource(cr, mark);
    cairo_set_line_width(cr, s * 0.11);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The hook arc ends on the right, below its centre, and line_to continues it down into the
    // stem before a single round-capped stroke.
    cairo_arc(cr, r.cx(), r.cy() - s * 0.12, s * 0.16, -kPi * 0.95, kPi * 0.35);
    cairo_line_to(cr, r.cx(), r.cy() + s * 0.1);
    cairo_stroke(cr);
    cairo_arc(cr, r.cx(), r.cy() + s * 0.27, s * 0.065, 0, 2 * kPi);
    cairo_fill(cr);
}

void iconInfo(cairo_t* cr, const Rect& r, const Rgba& fill, const Rgba& mark)
{
    const double s = std::min(r.w, r.h);
    cairo_arc(cr, r.cx(), r.cy(), s / 2, 0, 2 * kPi);
    setSource(cr, fill);
    cairo_fill(cr);
    fillRoundRect(cr, {r.cx() - s * 0.055, r.cy() - s * 0.08, s * 0.11, s * 0.36}, s * 0.04, mark);
    cairo_arc(cr, r.cx(), r.cy() - s * 0.23, s * 0.07, 0, 2 * kPi);
    setSource(cr, mark);
    cairo_fill(cr);
}

void iconFolder(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double w = r.w, h = r.h;
    // The tab is drawn first in a darker shade, and the body then covers its lower part.
    fillRoundRect(cr, {r.x, r.y + h * 0.12, w * 0.45, h * 0.3}, 1, colour.darker(0.2));
    fillRoundRect(cr, {r.x, r.y + h * 0.25, w, h * 0.7}, 1.2, colour);
}

void iconNote(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    setSource(cr, colour);
    ellipsePath(cr, r.cx() - s * 0.14, r.cy() + s * 0.26, s * 0.22, s * 0.16);
    cairo_fill(cr);
    // Draws a head ellipse, a stem rising from its right, and a flag of two curves closed back
    // onto the stem.
    cairo_rectangle(cr, r.cx() + s * 0.02, r.cy() - s * 0.42, s * 0.1, s * 0.68);
    cairo_fill(cr);
    cairo_move_to(cr, r.cx() + s * 0.12, r.cy() - s * 0.42);
    cairo_curve_to(cr, r.cx() + s * 0.3, r.cy() - s * 0.3, r.cx() + s * 0.42, r.cy() - s * 0.2,
                   r.cx() + s * 0.32, r.cy() + s * 0.0);
    cairo_curve_to(cr, r.cx() + s * 0.34, r.cy() - s * 0.16, r.cx() + s * 0.22, r.cy() - s * 0.2,
                   r.cx() + s * 0.12, r.cy() - s * 0.22);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void iconGlobe(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    // The radius is one pixel less than half the shorter side, so the 1.3-wide outline stays
    // inside r.
    const double s = std::min(r.w, r.h) / 2 - 1;
    setSource(cr, colour);
    cairo_set_line_width(cr, 1.3);
    cairo_arc(cr, r.cx(), r.cy(), s, 0, 2 * kPi);
    cairo_stroke(cr);
    ellipsePath(cr, r.cx(), r.cy(), s * 0.45, s);
    cairo_stroke(cr);
    hline(cr, r.cx() - s, r.cx() + s, r.cy(), colour);
    cairo_move_to(cr, r.cx() - s * 0.85, r.cy() - s * 0.5);
    cairo_line_to(cr, r.cx() + s * 0.85, r.cy() - s * 0.5);
    cairo_move_to(cr, r.cx() - s * 0.85, r.cy() + s * 0.5);
    cairo_line_to(cr, r.cx() + s * 0.85, r.cy() + s * 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void iconSliders(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    for (int i = 0; i < 3; ++i) {
        const double x = r.cx() + (i - 1) * s * 0.32;
        vline(cr, x, r.cy() - s * 0.42, r.cy() + s * 0.42, colour);
        const double knobY = r.cy() + (i == 1 ? -0.18 : (i == 0 ? 0.15 : 0.02)) * s;
        fillRoundRect(cr, {x - s * 0.12 + 0.5, knobY - s * 0.08, s * 0.24, s * 0.16}, 1, colour);
    }
}

void iconDrumPad(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    setSource(cr, colour);
    cairo_set_line_width(cr, 1.3);
    ellipsePath(cr, r.cx(), r.cy() - s * 0.18, s * 0.42, s * 0.16);
    cairo_stroke(cr);
    cairo_move_to(cr, r.cx() - s * 0.42, r.cy() - s * 0.18);
    cairo_line_to(cr, r.cx() - s * 0.42, r.cy() + s * 0.2);
    cairo_move_to(cr, r.cx() + s * 0.42, r.cy() - s * 0.18);
    cairo_line_to(cr, r.cx() + s * 0.42, r.cy() + s * 0.2);
    cairo_stroke(cr);
    // The clip keeps only the part of the lower ellipse below cy + 0.04 s, so the drum's bottom
    // shows only its front curve.
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.cy() + s * 0.04, r.w, r.h);
    cairo_clip(cr);
    ellipsePath(cr, r.cx(), r.cy() + s * 0.2, s * 0.42, s * 0.16);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void iconMapping(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    for (int i = 0; i < 3; ++i) {
        // Three rows, each a short block, a connecting line and a longer block.
        const double y = r.cy() + (i - 1) * s * 0.33;
        fillRoundRect(cr, {r.cx() - s * 0.45, y - s * 0.09, s * 0.22, s * 0.18}, 1, colour);
        fillRoundRect(cr, {r.cx() + s * 0.05, y - s * 0.09, s * 0.4, s * 0.18}, 1, colour);
        hline(cr, r.cx() - s * 0.2, r.cx() + s * 0.05, y, colour);
    }
}

void iconTriangle(cairo_t* cr, const Rect& r, const Rgba& colour, bool up)
{
    const double hw = r.w * 0.36, hh = r.h * 0.26;
    // dir flips the shape: for up, the base lies at cy + hh and the apex at cy - hh.
    const double dir = up ? -1 : 1;
    cairo_move_to(cr, r.cx() - hw, r.cy() - dir * hh);
    cairo_line_to(cr, r.cx() + hw, r.cy() - dir * hh);
    cairo_line_to(cr, r.cx(), r.cy() + dir * hh);
    cairo_close_path(cr);
    setSource(cr, colour);
    cairo_fill(cr);
}

void iconArrowRight(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    setSource(cr, colour);
    cairo_set_line_width(cr, s * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, r.cx() - s * 0.38, r.cy());
    cairo_line_to(cr, r.cx() + s * 0.36, r.cy());
    cairo_move_to(cr, r.cx() + s * 0.06, r.cy() - s * 0.3);
    cairo_line_to(cr, r.cx() + s * 0.38, r.cy());
    cairo_line_to(cr, r.cx() + s * 0.06, r.cy() + s * 0.3);
    cairo_stroke(cr);
}

void iconResize(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    const Rect frame{r.cx() - s * 0.45, r.cy() - s * 0.36, s * 0.9, s * 0.72};
    strokeRoundRect(cr, frame, 2, colour, 1.4);
    setSource(cr, colour);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Draws a diagonal from lower left to upper right inside the frame, with two short strokes at
    // each end forming corner arrowheads.
    const double a = s * 0.2;
    cairo_move_to(cr, r.cx() - a, r.cy() + a * 0.6);
    cairo_line_to(cr, r.cx() + a, r.cy() - a * 0.6);
    cairo_stroke(cr);
    cairo_move_to(cr, r.cx() + a, r.cy() - a * 0.6);
    cairo_line_to(cr, r.cx() + a - s * 0.14, r.cy() - a * 0.6);
    cairo_move_to(cr, r.cx() + a, r.cy() - a * 0.6);
    cairo_line_to(cr, r.cx() + a, r.cy() - a * 0.6 + s * 0.14);
    cairo_move_to(cr, r.cx() - a, r.cy() + a * 0.6);
    cairo_line_to(cr, r.cx() - a + s * 0.14, r.cy() + a * 0.6);
    cairo_move_to(cr, r.cx() - a, r.cy() + a * 0.6);
    cairo_line_to(cr, r.cx() - a, r.cy() + a * 0.6 - s * 0.14);
    cairo_stroke(cr);
}

void iconMidiFile(cairo_t* cr, const Rect& r, const Rgba& colour)
{
    const double s = std::min(r.w, r.h);
    const double x = r.cx() - s * 0.36, y = r.cy() - s * 0.46, w = s * 0.72, h = s * 0.92;
    setSource(cr, colour);
    cairo_set_line_width(cr, 1.2);
    // The outline's top right corner is cut off diagonally, and the note inside is fitted to a box
    // within the page.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w * 0.68, y);
    cairo_line_to(cr, x + w, y + h * 0.26);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    cairo_stroke(cr);
    iconNote(cr, {x + w * 0.1, y + h * 0.3, w * 0.8, h * 0.62}, colour);
}

void checkbox(cairo_t* cr, const Rect& r, bool ticked)
{
    // A ticked box is an accent fill with a dark round-capped tick, and its line width is at least
    // 1.6. An unticked box is a field fill with a light outline.
    if (ticked) {
        fillRoundRect(cr, r, 3, palette::kAccent);
        setSource(cr, hex(0x1b1d21));
        cairo_set_line_width(cr, std::max(1.6, r.w * 0.13));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, r.x + r.w * 0.24, r.y + r.h * 0.52);
        cairo_line_to(cr, r.x + r.w * 0.43, r.y + r.h * 0.72);
        cairo_line_to(cr, r.x + r.w * 0.77, r.y + r.h * 0.3);
        cairo_stroke(cr);
    } else {
        fillRoundRect(cr, r, 3, palette::kField);
        strokeRoundRect(cr, r, 3, palette::kHairlineLight);
    }
}

void emblem(cairo_t* cr, double cx, double cy, double radius)
{
    // A drum head seen from above with two crossed sticks and a spark.
    cairo_pattern_t* rim =
        cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    addStop(rim, 0, hex(0xdfe3e8));
    addStop(rim, 1, hex(0x6d737c));
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    cairo_pattern_t* head =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, 0, cx, cy, radius);
    addStop(head, 0, hex(0x3b3f46));
    addStop(head, 1, hex(0x1d1f23));
    cairo_arc(cr, cx, cy, radius * 0.86, 0, 2 * kPi);
    cairo_set_source(cr, head);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, cx + side * radius * 0.62, cy + radius * 0.62);
        cairo_line_to(cr, cx - side * radius * 0.42, cy - radius * 0.42);
        setSource(cr, hex(0xd9b27a));
        cairo_set_line_width(cr, radius * 0.12);
        cairo_stroke(cr);
        cairo_arc(cr, cx - side * radius * 0.42, cy - radius * 0.42, radius * 0.08, 0, 2 * kPi);
        setSource(cr, hex(0xf3dcb4));
        cairo_fill(cr);
    }
    // The spark where the sticks meet the head.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - radius * 0.02);
    cairo_move_to(cr, 0, -radius * 0.34);
    // Continues from the top point at radius 0.34. Points alternate between 0.34 and 0.1 every
    // 45°, giving four long and four short points, eight vertices in all.
    for (int i = 1; i < 8; ++i) {
        const double a = -kPi / 2 + i * kPi / 4;
        const double rad = (i % 2 == 0) ? radius * 0.34 : radius * 0.1;
        cairo_line_to(cr, rad * std::cos(a), rad * std::sin(a));
    }
    cairo_close_path(cr);
    setSource(cr, palette::kAccentBright);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace bf::artgen
