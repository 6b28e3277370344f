#pragma once
// Drawing primitives shared by the painters: shapes, gradients, panels, buttons, lamps and
// small icons, all in the palette of Style.h.
// Thread: one thread per context.
#include "tools/artgen/Style.h"

#include <cairo.h>

namespace bf::artgen {

void setSource(cairo_t* cr, const Rgba& c);
void roundRectPath(cairo_t* cr, const Rect& r, double radius);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void fillRect(cairo_t* cr, const Rect& r, const Rgba& c);
void fillRoundRect(cairo_t* cr, const Rect& r, double radius, const Rgba& c);
// A 1 px line inside the edge of the rounded rectangle.
void strokeRoundRect(cairo_t* cr, const Rect& r, double radius, const Rgba& c,
                     double lineWidth = 1.0);
// A vertical gradient from `top` to `bottom` over the rectangle, as the current source.
void setVerticalGradient(cairo_t* cr, const Rect& r, const Rgba& top, const Rgba& bottom);
// A crisp horizontal or vertical hairline between pixel edges.
void hline(cairo_t* cr, double x0, double x1, double y, const Rgba& c);
void vline(cairo_t* cr, double x, double y0, double y1, const Rgba& c);

// Full-size page background: charcoal with a soft light from above.
void pageBackground(cairo_t* cr, int width, int height);
// A raised panel: slightly lighter fill, hairline border, faint top highlight.
void panel(cairo_t* cr, const Rect& r, double radius = 6);
// A recessed field (text boxes, list areas, fader slots).
void field(cairo_t* cr, const Rect& r, double radius = 3);

enum class ButtonLook
{
    Normal,   // dark raised face
    Lit,      // accent-coloured face (active state)
    Primary,  // accent-outlined face (default action)
    Flat      // no face, only the content
};
// A button face filling the rectangle.
void buttonFace(cairo_t* cr, const Rect& r, ButtonLook look, double radius = 5);

// A round lamp of radius `radius`; `level` 0 off, 1 lit, above 1 flashing white-hot.
void lamp(cairo_t* cr, double cx, double cy, double radius, double level);
// A soft accent glow filling the ellipse inscribed in the rectangle (hit flashes).
void glow(cairo_t* cr, const Rect& r, const Rgba& colour, double strength);

// Icons drawn in `colour`, centred in the rectangle and scaled to it.
void iconPlay(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconStop(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconGear(cairo_t* cr, const Rect& r, const Rgba& colour, const Rgba& hole);
void iconCross(cairo_t* cr, const Rect& r, const Rgba& colour, double lineWidth);
void iconLink(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconTrash(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconUndo(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconWarning(cairo_t* cr, const Rect& r, const Rgba& fill, const Rgba& mark);
void iconQuestion(cairo_t* cr, const Rect& r, const Rgba& fill, const Rgba& mark);
void iconInfo(cairo_t* cr, const Rect& r, const Rgba& fill, const Rgba& mark);
void iconFolder(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconNote(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconGlobe(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconSliders(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconDrumPad(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconMapping(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconTriangle(cairo_t* cr, const Rect& r, const Rgba& colour, bool up);
void iconArrowRight(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconResize(cairo_t* cr, const Rect& r, const Rgba& colour);
void iconMidiFile(cairo_t* cr, const Rect& r, const Rgba& colour);
// A checkbox square, ticked or not.
void checkbox(cairo_t* cr, const Rect& r, bool ticked);

// The product's wordmark and emblem.
void emblem(cairo_t* cr, double cx, double cy, double radius);

}  // namespace bf::artgen
