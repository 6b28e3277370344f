// The kit page ("start.png") and its hit flashes. Every piece is drawn from the geometry in
// KitGeometry.h, which also makes the click map.
#include "tools/artgen/Draw.h"
#include "tools/artgen/KitGeometry.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Painters.h"

#include <algorithm>
#include <cmath>

namespace bf::artgen {

namespace {

// Wine-red lacquer for the wooden shells, chrome for hardware, bronze for cymbals.
constexpr Rgba kLacquerDark = hex(0x3a0d14);
// This is the lacquer base tone. cylinderSource uses it between the highlight and the dark edges,
// and darkens it by 0.25 for the shaded right side.
constexpr Rgba kLacquer = hex(0x6e1d28);
constexpr Rgba kLacquerLight = hex(0xb0485a);
// The chrome trio is shared by stands, lugs, claws and hoops: the dark tone for outlines, the base
// for bodies, and the light tone for highlights.
constexpr Rgba kChromeDark = hex(0x5d636b);
constexpr Rgba kChrome = hex(0xc9ced4);
constexpr Rgba kChromeLight = hex(0xf2f4f6);
// These are the batter head tones: the light tone at the radial fill's focal highlight, the shade
// tone at the rim.
constexpr Rgba kHeadLight = hex(0xf4f1e9);
constexpr Rgba kHeadShade = hex(0xc9c2b2);

// The Rgba's components are handed to cairo unchanged, so they must already be in cairo's 0 to 1
// range.
void stop(cairo_pattern_t* p, double offset, const Rgba& c)
{
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// A horizontal cylinder shading across [x0, x1] as the current source.
void cylinderSource(cairo_t* cr, double x0, double x1, const Rgba& dark, const Rgba& base,
                    const Rgba& light)
{
    // The gradient varies only in x, so any shape filled with it shades like an upright cylinder
    // lit from the left. It runs from a dark edge to the highlight at 22%, flat base colour from
    // 38%, darker base at 80%, and dark again at the right edge. Destroying the pattern right
    // after setting it is fine because cairo keeps its own reference.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    stop(p, 0.0, dark);
    stop(p, 0.22, light);
    stop(p, 0.38, base);
    stop(p, 0.8, base.darker(0.25));
    stop(p, 1.0, dark);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void chromeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setSource(cr, kChromeDark);
    cairo_set_line_width(cr, width + 1.2);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setSource(cr, kChrome);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A tripod stand: a vertical pole from `top` down to the floor with three legs.
void tripod(cairo_t* cr, double x, double top, double floor, double spread)
{
    // The pole stops 18 above the floor, and the legs start at floor - 22, so they overlap the
    // pole by 4 pixels. The third leg is short and slightly off-centre and ends 6 pixels below the
    // floor line, reading as a leg pointing toward the viewer. The collar from floor - 26 to floor
    // - 18 covers the joint.
    chromeLine(cr, x, top, x, floor - 18, 2.4);
    chromeLine(cr, x, floor - 22, x - spread, floor, 1.8);
    chromeLine(cr, x, floor - 22, x + spread, floor, 1.8);
    chromeLine(cr, x, floor - 22, x + spread * 0.15, floor + 6, 1.8);
    fillRoundRect(cr, {x - 3, floor - 26, 6, 8}, 1.5, kChromeDark);
}

void headFill(cairo_t* cr, const Ellipse& e)
{
    // The focal point sits up and to the left of centre, and the outer radius is 1.1 times the
    // larger semi-axis, so the shade reaches only the rim. Example: rx 40 and ry 12 give a focus
    // at (cx - 14, cy - 6) and a radius of 44.
    cairo_pattern_t* p = cairo_pattern_create_radial(e.cx - e.rx * 0.35, e.cy - e.ry * 0.5, 0, e.cx,
                                                     e.cy, std::max(e.rx, e.ry) * 1.1);
    stop(p, 0, kHeadLight);
    stop(p, 0.7, hex(0xe4dfd2));
    stop(p, 1, kHeadShade);
    ellipsePath(cr, e.cx, e.cy, e.rx, e.ry);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void hoop(cairo_t* cr, const Ellipse& e, double width)
{
    // The ellipse is shrunk by half the stroke width so the stroke's outer edge falls on the
    // head's outline. A dark stroke 1 pixel wider goes first, then a diagonal chrome-gradient
    // stroke 0.6 narrower, leaving a dark rim of about 0.8 pixels on each side.
    ellipsePath(cr, e.cx, e.cy, e.rx - width / 2, e.ry - width / 2);
    setSource(cr, kChromeDark);
    cairo_set_line_width(cr, width + 1);
    cairo_stroke(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_linear(e.cx - e.rx, e.cy - e.ry, e.cx + e.rx, e.cy + e.ry);
    stop(p, 0, kChromeLight);
    stop(p, 0.5, kChrome);
    stop(p, 1, kChromeDark);
    ellipsePath(cr, e.cx, e.cy, e.rx - width / 2, e.ry - width / 2);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width - 0.6);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// The paint order is shell, lugs, the front of the bottom hoop, head, then top hoop. The head
// comes after the shell and lugs so it covers their upper ends. metalShell switches the cylinder
// shading from lacquer to chrome.
void drawDrum(cairo_t* cr, const Drum& d, bool metalShell)
{
    const Ellipse& head = d.head;
    const Ellipse bottom = d.bottom();
    const double x0 = head.cx - head.rx, x1 = head.cx + head.rx;
    // Shell: the rectangle between the two ellipses plus the bottom ellipse's lower half.
    cairo_new_path(cr);
    cairo_move_to(cr, x0, head.cy);
    cairo_line_to(cr, x0, bottom.cy);
    // The elliptical arc is drawn as a unit circle in scaled space. Cairo converts path points
    // when they are added, so restoring the matrix keeps the arc's shape. arc_negative from π down
    // to 0 passes through π/2, which is downward on screen, so it traces the lower half from left
    // to right.
    cairo_save(cr);
    cairo_translate(cr, bottom.cx, bottom.cy);
    cairo_scale(cr, bottom.rx, bottom.ry);
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
    cairo_line_to(cr, x1, head.cy);
    cairo_close_path(cr);
    if (metalShell) {
        cylinderSource(cr, x0, x1, kChromeDark, hex(0xa7adb5), kChromeLight);
    } else {
        cylinderSource(cr, x0, x1, kLacquerDark, kLacquer, kLacquerLight);
    }
    cairo_fill(cr);
    // Lugs on the visible front of the shell.
    const int lugs = head.rx > 45 ? 7 : 5;
    for (int i = 0; i < lugs; ++i) {
        // Lug angles run evenly from 0.12π to 0.88π. The -cos puts i = 0 on the left, and sin
        // places every lug on the front (lower) half of the head ellipse, dropped by 18% of the
        // depth. Example with 5 lugs: 0.12π, 0.31π, 0.5π, 0.69π and 0.88π, with the middle lug
        // straight below the centre.
        const double a = kPi * (0.12 + 0.76 * i / (lugs - 1));
        const double x = head.cx - head.rx * std::cos(a);
        const double yTop = head.cy + head.ry * std::sin(a) + d.depth * 0.18;
        const double len = d.depth * 0.5;
        fillRoundRect(cr, {x - 2, yTop, 4, len}, 1.5, kChromeDark);
        fillRoundRect(cr, {x - 1.5, yTop + 0.5, 2.2, len - 1}, 1, kChrome);
    }
    // Bottom hoop: only its front half shows.
    cairo_save(cr);
    cairo_translate(cr, bottom.cx, bottom.cy);
    cairo_scale(cr, bottom.rx - 1, bottom.ry - 1);
    // The arc runs from 0.05 to π - 0.05 in unit space: the front half, trimmed at both ends and
    // shrunk by one pixel so it stays within the shell's sides.
    cairo_arc(cr, 0, 0, 1, 0.05, kPi - 0.05);
    cairo_restore(cr);
    setSource(cr, kChrome);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    headFill(cr, head);
    hoop(cr, head, 3.5);
}

void drawCymbal(cairo_t* cr, const Cymbal& c, const Rgba& light, const Rgba& base, const Rgba& edge,
                bool drawBell)
{
    const Ellipse& e = c.body;
    cairo_pattern_t* body =
        cairo_pattern_create_radial(e.cx, e.cy - c.bellLift, 0, e.cx, e.cy, e.rx);
    stop(body, 0, light);
    stop(body, 0.45, base);
    stop(body, 1, edge);
    cairo_save(cr);
    // Cairo fixes a source pattern to the user space current when it is set. Filling a circle
    // inside this y-scaled space, scaled about e.cy, therefore turns both the shape and the radial
    // gradient into ellipses around the same centre.
    cairo_translate(cr, 0, e.cy);
    cairo_scale(cr, 1, e.ry / e.rx);
    cairo_translate(cr, 0, -e.cy);
    cairo_pattern_t* scaled = body;
    cairo_arc(cr, e.cx, e.cy, e.rx, 0, 2 * kPi);
    cairo_set_source(cr, scaled);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(body);

    // Lathe grooves and a diagonal sheen, inside the body.
    cairo_save(cr);
    ellipsePath(cr, e.cx, e.cy, e.rx, e.ry);
    // The clip keeps the grooves, and the sheen that cairo_paint would otherwise spread across the
    // whole picture, inside the cymbal. restore removes the clip again.
    cairo_clip(cr);
    cairo_set_line_width(cr, 0.6);
    for (int k = 0; k < 16; ++k) {
        // Sixteen rings run from 0.28 to 0.98 of the body size, alternating light and dark. Inner
        // rings are lifted toward the bell by bellLift * (1 - f). Example: k = 0 gives f = 0.28
        // and a lift of 0.72 * bellLift; k = 15 gives f = 0.98, almost on the body's centre.
        const double f = 0.28 + 0.7 * k / 15.0;
        ellipsePath(cr, e.cx, e.cy - c.bellLift * (1 - f), e.rx * f, e.ry * f);
        setSource(cr, k % 2 == 0 ? hex(0xffffff, 0.09) : hex(0x000000, 0.1));
        cairo_stroke(cr);
    }
    cairo_pattern_t* sheen =
        cairo_pattern_create_linear(e.cx - e.rx, e.cy - e.ry, e.cx + e.rx, e.cy + e.ry);
    stop(sheen, 0.0, hex(0xffffff, 0.0));
    // Along the diagonal, a light band peaks near 35% and a shadow builds toward 85%; the
    // remaining stops are fully transparent.
    stop(sheen, 0.35, hex(0xffffff, 0.22));
    stop(sheen, 0.45, hex(0xffffff, 0.0));
    stop(sheen, 0.7, hex(0x000000, 0.0));
    stop(sheen, 0.85, hex(0x000000, 0.15));
    cairo_set_source(cr, sheen);
    cairo_paint(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);

    ellipsePath(cr, e.cx, e.cy, e.rx - 0.5, e.ry - 0.5);
    setSource(cr, edge.darker(0.4).withAlpha(0.9));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // The hi-hat's lower cymbal and the ride are drawn without a bell. The ride's bell is painted
    // separately in paintKitPage.
    if (drawBell) {
        const Ellipse b = c.bell();
        cairo_pattern_t* bell = cairo_pattern_create_radial(b.cx - b.rx * 0.3, b.cy - b.ry * 0.4, 0,
                                                            b.cx, b.cy, b.rx * 1.1);
        stop(bell, 0, light.lighter(0.45));
        stop(bell, 0.55, light);
        stop(bell, 1, base.darker(0.25));
        ellipsePath(cr, b.cx, b.cy, b.rx, b.ry);
        cairo_set_source(cr, bell);
        cairo_fill(cr);
        cairo_pattern_destroy(bell);
        ellipsePath(cr, b.cx, b.cy, b.rx, b.ry);
        setSource(cr, edge.withAlpha(0.6));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        // Felt and wing nut on top of the bell.
        fillRoundRect(cr, {b.cx - 2.5, b.cy - b.ry * 0.6 - 4, 5, 4}, 1, hex(0x3b2a25));
        fillRoundRect(cr, {b.cx - 4, b.cy - b.ry * 0.6 - 6, 8, 2}, 1, kChrome);
    }
}

constexpr Rgba kBronzeLight = hex(0xf3d27e);
constexpr Rgba kBronze = hex(0xc9913a);
constexpr Rgba kBronzeEdge = hex(0x7d5318);

void drawKick(cairo_t* cr)
{
    // The kick is seen face-on as a circle of radius rx. That circle is the wooden hoop; the head
    // is inset inside it.
    const Ellipse& k = kit::kKick;
    // Wooden hoop with chrome claws, then the coated batter head.
    cairo_arc(cr, k.cx, k.cy, k.rx, 0, 2 * kPi);
    cylinderSource(cr, k.cx - k.rx, k.cx + k.rx, kLacquerDark, kLacquer, kLacquerLight);
    cairo_fill(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten claws sit every 36 degrees, offset by 18 degrees, each 3.5 pixels inside the rim.
        // Each one is rotated so its long side runs along the radius.
        const double a = 2 * kPi * i / 10 + kPi / 10;
        const double x = k.cx + (k.rx - 3.5) * std::cos(a), y = k.cy + (k.rx - 3.5) * std::sin(a);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        fillRoundRect(cr, {-4, -2.5, 8, 5}, 1.5, kChromeDark);
        fillRoundRect(cr, {-3.5, -2, 6.5, 3.2}, 1.2, kChrome);
        cairo_restore(cr);
    }
    // The head is inset 8 pixels on both axes, leaving an 8-pixel band of hoop showing.
    const Ellipse head{k.cx, k.cy, k.rx - 8, k.ry - 8};
    headFill(cr, head);
    ellipsePath(cr, head.cx, head.cy, head.rx, head.ry);
    setSource(cr, hex(0x000000, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Impact patch where the beater meets the head.
    cairo_arc(cr, k.cx, k.cy + 14, 12, 0, 2 * kPi);
    setSource(cr, hex(0x1d1d1d, 0.18));
    cairo_fill(cr);
    // A ring of the product's mark on the head.
    cairo_arc(cr, k.cx, k.cy - 6, 30, 0, 2 * kPi);
    setSource(cr, hex(0x6e1d28, 0.18));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawHiHat(cairo_t* cr)
{
    const Ellipse& top = kit::kHiHatTop;
    // Clutch rod above the top cymbal.
    chromeLine(cr, top.cx, top.cy - 30, top.cx, top.cy, 1.6);
    // The lower cymbal is a copy of the top ellipse moved kHiHatGap down and drawn slightly
    // darker. It is painted first so the top cymbal and its bell cover it.
    const Cymbal lower{{top.cx, top.cy + kit::kHiHatGap, top.rx, top.ry}, 3};
    drawCymbal(cr, lower, kBronzeLight.darker(0.15), kBronze.darker(0.2), kBronzeEdge, false);
    drawCymbal(cr, Cymbal{top, 3}, kBronzeLight, kBronze, kBronzeEdge, true);
    fillRoundRect(cr, {top.cx - 5, top.cy - 16, 10, 5}, 1.5, kChromeDark);
}

// Everything here lies behind the cymbals and drums: the rug, contact shadows, cymbal stands and
// tom holder. paintKitPage calls it before any piece.
void drawStandsAndFloor(cairo_t* cr)
{
    // A rug under the kit.
    cairo_pattern_t* rug = cairo_pattern_create_radial(440, 455, 40, 440, 455, 380);
    stop(rug, 0, hex(0x3a2a26));
    stop(rug, 1, hex(0x241b19));
    ellipsePath(cr, 445, 458, 390, 58);
    cairo_set_source(cr, rug);
    cairo_fill(cr);
    cairo_pattern_destroy(rug);
    // The rim stroke is 6 pixels narrower and 4 shorter than the rug, so it sits just inside the
    // rug's edge.
    ellipsePath(cr, 445, 458, 384, 54);
    setSource(cr, hex(0xf0a020, 0.08));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // Soft contact shadows where stands and drums meet the rug.
    const double feet[][3] = {{262, 470, 38}, {612, 462, 38}, {700, 466, 36}, {772, 470, 34},
                              {195, 472, 46}, {307, 472, 36}, {548, 468, 70}, {391, 500, 60}};
    for (const auto& f : feet) {
        cairo_save(cr);
        cairo_translate(cr, f[0], f[1]);
        // A unit circle with a unit radial gradient is scaled to each radius, flattened to 22%
        // height, so every fade scales with its shadow. Example: {262, 470, 38} gives an ellipse
        // 76 wide and about 16.7 tall.
        cairo_scale(cr, f[2], f[2] * 0.22);
        cairo_pattern_t* shade = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        stop(shade, 0, hex(0x000000, 0.45));
        stop(shade, 1, hex(0x000000, 0));
        cairo_set_source(cr, shade);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        cairo_restore(cr);
    }

    // Cymbal stands (behind everything).
    chromeLine(cr, kit::kCrashL.cx, kit::kCrashL.cy, 262, 170, 2.2);
    tripod(cr, 262, 170, 470, 34);
    chromeLine(cr, kit::kCrashR.cx, kit::kCrashR.cy, 612, 150, 2.2);
    tripod(cr, 612, 150, 462, 34);
    chromeLine(cr, kit::kRide.cx, kit::kRide.cy, 700, 285, 2.2);
    tripod(cr, 700, 285, 466, 32);
    chromeLine(cr, kit::kChina.cx, kit::kChina.cy, 772, 300, 2.2);
    tripod(cr, 772, 300, 470, 30);
    // Tom holder on top of the kick.
    chromeLine(cr, 391, 276, 391, 246, 3);
    chromeLine(cr, 391, 250, kit::kTomHi.head.cx + 14, kit::kTomHi.bottom().cy, 2.6);
    chromeLine(cr, 391, 250, kit::kTomMid.head.cx - 14, kit::kTomMid.bottom().cy, 2.6);
}

// A foot pedal seen from above: a footboard narrowing away from the drummer, grip ridges
// and a heel plate.
void pedal(cairo_t* cr, double cx, double top, double bottom, double halfTop, double halfBottom)
{
    // The footboard is a trapezoid from `top`, half-width halfTop, to bottom - 12, half-width
    // halfBottom. The last 12 pixels are the heel plate. fill_preserve keeps the outline path for
    // the stroke.
    cairo_move_to(cr, cx - halfTop, top);
    cairo_line_to(cr, cx + halfTop, top);
    cairo_line_to(cr, cx + halfBottom, bottom - 12);
    cairo_line_to(cr, cx - halfBottom, bottom - 12);
    cairo_close_path(cr);
    setVerticalGradient(cr, {cx - halfBottom, top, 2 * halfBottom, bottom - top}, hex(0x8d949c),
                        hex(0x4c5259));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0x1c1e21));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Ridges are spaced 5 pixels apart from top + 6 to above bottom - 16. t interpolates the
    // board's half-width at each y, minus 3 so the ridges stay inside the edges. Example with top
    // 456, bottom 504 and half-widths 10 and 14: at y 462, t = 6/36 and the half-width is about
    // 7.67.
    for (double y = top + 6; y < bottom - 16; y += 5) {
        const double t = (y - top) / (bottom - 12 - top);
        const double half = halfTop + (halfBottom - halfTop) * t - 3;
        hline(cr, cx - half, cx + half, y, hex(0xffffff, 0.18));
    }
    fillRoundRect(cr, {cx - halfBottom - 1, bottom - 12, 2 * halfBottom + 2, 12}, 2, hex(0x2b2e33));
    fillRoundRect(cr, {cx - halfBottom + 2, bottom - 10, 2 * halfBottom - 4, 3}, 1, hex(0x6d737c));
}

// This runs after the kick and floor tom are drawn, so the hi-hat stand, pedals, beater and legs
// overlap those drums.
void drawHardwareInFront(cairo_t* cr)
{
    // Hi-hat stand with its pedal.
    tripod(cr, kit::kHiHatTop.cx, kit::kHiHatTop.cy + 10, 470, 40);
    pedal(cr, kit::kHiHatTop.cx, 456, 504, 10, 14);
    // Kick pedal and beater.
    pedal(cr, kit::kKick.cx, 428, 506, 10, 15);
    // The beater shaft runs from the pedal up to y 360, and its ball is centred at 356.
    chromeLine(cr, 391, 430, 391, 360, 2.2);
    cairo_arc(cr, 391, 356, 7, 0, 2 * kPi);
    setSource(cr, hex(0xe8e2d0));
    cairo_fill(cr);
    // Floor tom legs and snare basket.
    const Drum& f = kit::kTomLow;
    chromeLine(cr, f.head.cx - f.head.rx + 4, f.head.cy + 20, f.head.cx - f.head.rx - 14, 468, 2);
    chromeLine(cr, f.head.cx + f.head.rx - 4, f.head.cy + 20, f.head.cx + f.head.rx + 14, 468, 2);
    const Drum& s = kit::kSnare;
    // The snare basket's three legs meet at a point one head ry below the bottom ellipse's centre.
    // Two legs spread sideways and a short third one comes forward.
    chromeLine(cr, s.head.cx, s.bottom().cy + s.head.ry, s.head.cx - 30, 470, 1.8);
    chromeLine(cr, s.head.cx, s.bottom().cy + s.head.ry, s.head.cx + 32, 470, 1.8);
    chromeLine(cr, s.head.cx, s.bottom().cy + s.head.ry, s.head.cx + 2, 476, 1.8);
}

}  // namespace

void paintKitPage(PaintContext& p)
{
    cairo_t* cr = p.cr;
    pageBackground(cr, p.width, p.height);
    // A warm stage light behind the kit.
    cairo_pattern_t* spot = cairo_pattern_create_radial(440, 230, 20, 440, 230, 430);
    stop(spot, 0, hex(0xffd9a0, 0.10));
    stop(spot, 1, hex(0xffd9a0, 0.0));
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    cairo_pattern_destroy(spot);

    drawStandsAndFloor(cr);
    // Back to front, as the click map orders them.
    drawCymbal(cr, Cymbal{kit::kCrashL}, kBronzeLight, kBronze, kBronzeEdge, true);
    drawCymbal(cr, Cymbal{kit::kCrashR}, kBronzeLight, kBronze, kBronzeEdge, true);
    // The china: darker bronze with an upturned edge.
    const Cymbal china{kit::kChina};
    drawCymbal(cr, china, hex(0xd9a04c), hex(0x9c6420), hex(0x4f3009), true);
    // The china gets an extra dark ring at 80% of its size.
    ellipsePath(cr, china.body.cx, china.body.cy, china.body.rx * 0.8, china.body.ry * 0.8);
    setSource(cr, hex(0x3b2407, 0.55));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawCymbal(cr, Cymbal{kit::kRide}, kBronzeLight, hex(0xb9832f), kBronzeEdge, false);
    // The ride's bell, a piece of its own.
    const Ellipse& b = kit::kBell;
    cairo_pattern_t* bell = cairo_pattern_create_radial(b.cx - 6, b.cy - 4, 1, b.cx, b.cy, b.rx);
    stop(bell, 0, hex(0xfff0c4));
    stop(bell, 0.6, kBronzeLight);
    stop(bell, 1, kBronze);
    // The ride's bell is drawn in three steps: a translucent shadow ellipse 5 lower, 2 wider and 3
    // shorter; the gradient-filled bell, focused up and to the left; then felt and nut at its top.
    ellipsePath(cr, b.cx, b.cy + 5, b.rx + 2, b.ry - 3);
    setSource(cr, kBronzeEdge.withAlpha(0.5));
    cairo_fill(cr);
    ellipsePath(cr, b.cx, b.cy, b.rx, b.ry);
    cairo_set_source(cr, bell);
    cairo_fill(cr);
    cairo_pattern_destroy(bell);
    fillRoundRect(cr, {b.cx - 2.5, b.cy - b.ry - 2, 5, 4}, 1, hex(0x3b2a25));
    fillRoundRect(cr, {b.cx - 4, b.cy - b.ry - 3.5, 8, 2}, 1, kChrome);

    drawDrum(cr, kit::kTomHi, false);
    drawDrum(cr, kit::kTomMid, false);
    drawKick(cr);
    drawDrum(cr, kit::kTomLow, false);
    drawHardwareInFront(cr);
    drawHiHat(cr);
    // The snare is drawn last of the pieces, so it sits in front of everything.
    drawDrum(cr, kit::kSnare, true);
    // The snare's strainer on the shell's right.
    fillRoundRect(cr, {kit::kSnare.head.cx + 30, kit::kSnare.head.cy + 14, 6, 14}, 1.5,
                  hex(0x2a2d31));

    paintPageChrome(p, MainPage::Kit);
}

void paintFlash(PaintContext& p)
{
    // p.variant is read as a Flash. Drum flashes share one picture; each cymbal flash is a picture
    // placed on the page at its kFlash point.
    const Flash flash = static_cast<Flash>(p.variant);
    cairo_t* cr = p.cr;
    const Rect all{0, 0, double(p.width), double(p.height)};
    if (flash == Flash::Drum) {
        // One picture lights every drum head, so it is a generic oval of light.
        glow(cr, all, hex(0xffa030), 1.0);
        ellipsePath(cr, all.cx(), all.cy(), all.w * 0.36, all.h * 0.33);
        setSource(cr, hex(0xfff4dc, 0.8));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    }
    // Cymbals: light the piece's own ellipse, in picture coordinates.
    Ellipse e{};
    kit::Point at{};
    switch (flash) {
        case Flash::HiHat:
            e = kit::kHiHatTop, at = kit::kFlashHiHat;
            break;
        case Flash::Ride:
            e = kit::kRide, at = kit::kFlashRide;
            break;
        case Flash::Bell:
            e = kit::kBell, at = kit::kFlashBell;
            break;
        case Flash::CrashL:
            e = kit::kCrashL, at = kit::kFlashCrashL;
            break;
        case Flash::CrashR:
            e = kit::kCrashR, at = kit::kFlashCrashR;
            break;
        // China and any other non-Drum value take this branch.
        default:
            e = kit::kChina, at = kit::kFlashChina;
            break;
    }
    // Subtracting the picture's page position converts the cymbal's page ellipse into picture
    // coordinates.
    const double cx = e.cx - at.x, cy = e.cy - at.y;
    // The glow reaches 8% past the body horizontally and 25% vertically, but no further than the
    // nearest picture edge. Example: e.rx 60 with cx 50 in a 120-wide picture gives rx = min(64.8,
    // 50, 70) = 50.
    const double rx = std::min(e.rx * 1.08, std::min(cx, all.w - cx));
    const double ry = std::min(e.ry * 1.25, std::min(cy, all.h - cy));
    glow(cr, {cx - rx, cy - ry, 2 * rx, 2 * ry}, hex(0xffa030), 1.0);
    ellipsePath(cr, cx, cy, e.rx - 1.5, e.ry - 1.5);
    setSource(cr, hex(0xfff4dc, 0.85));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

}  // namespace bf::artgen
