// Parts every main page shares: the wordmark and the navigation bar.
#include "tools/artgen/Draw.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Painters.h"

#include <cmath>

namespace bf::artgen {

using namespace layout;

namespace {

// Draws one page button; icon 0 means none, 1 sliders, 2 note, anything else the drum pad. The
// current page gets accent ink and a 2-pixel bar 4 pixels above the bottom, inset 8 on each side.
void navButton(PaintContext& p, const Rect& r, const char* key, bool current, int icon)
{
    cairo_t* cr = p.cr;
    buttonFace(cr, r, ButtonLook::Normal, 5);
    const Rgba ink = current ? palette::kAccent : palette::kText;
    if (current) {
        fillRoundRect(cr, {r.x + 8, r.bottom() - 4, r.w - 16, 2}, 1, palette::kAccent);
    }
    Rect label = r.inset(6, 4);
    if (icon != 0) {
        const Rect iconBox{r.x + 12, r.cy() - 8, 16, 16};
        if (icon == 1) {
            iconSliders(cr, iconBox, ink);
        } else if (icon == 2) {
            iconNote(cr, iconBox, ink);
        } else {
            iconDrumPad(cr, iconBox, ink);
        }
        // The 16-pixel icon sits 12 pixels in, so the text starts 4 pixels after it; e.g. Mixer (x
        // 340, w 102) gets a label at x 372, 64 wide.
        label = {r.x + 32, r.y + 4, r.w - 38, r.h - 8};
    }
    // Taller buttons get larger text: Mixer and Grooves are 37 high and take 13, Kit is 27 high
    // and takes 11.5.
    p.line(key, label, {Face::SansBold, r.h > 30 ? 13.0 : 11.5}, ink, Align::Center);
}

}  // namespace

void paintPageChrome(PaintContext& p, MainPage current)
{
    cairo_t* cr = p.cr;
    // Wordmark, top left.
    emblem(cr, 30, 27, 13);
    p.line("brand.name", {50, 15, 160, 24}, {Face::SansBold, 15}, palette::kText, Align::Left);

    // Navigation bar.
    const Rect bar{0, 524, double(kPageWidth), double(kPageHeight) - 524};
    // The bar runs from row 524 to the page bottom, 58 rows, darkening downwards.
    setVerticalGradient(cr, bar, hex(0x17191d), hex(0x0f1012));
    cairo_rectangle(cr, bar.x, bar.y, bar.w, bar.h);
    cairo_fill(cr);
    // A hairline on the bar's top row and a half-black line just beneath it mark its edge.
    hline(cr, 0, kPageWidth, bar.y, palette::kHairline);
    hline(cr, 0, kPageWidth, bar.y + 1, hex(0x000000, 0.5));

    navButton(p, kNavKit, "nav.kit", current == MainPage::Kit, 0);
    navButton(p, kNavMixer, "nav.mixer", current == MainPage::Mixer, 1);
    navButton(p, kNavGrooves, "nav.grooves", current == MainPage::Grooves, 2);

    // The play button sits in a round recess between the page buttons.
    cairo_arc(cr, kNavPlay.cx(), kNavPlay.cy(), kNavPlay.w / 2 + 2, 0, 2 * M_PI);
    // Only the recess is painted here, radius 44 / 2 + 2 = 24, a ring 2 pixels wider than the
    // button's box.
    setSource(cr, hex(0x000000, 0.45));
    cairo_fill(cr);

    // Settings: gear and word.
    buttonFace(cr, kNavSettings, ButtonLook::Normal, 5);
    iconGear(cr, {kNavSettings.x + 6, kNavSettings.cy() - 6, 12, 12}, palette::kTextDim,
             hex(0x30343a));
    p.line("nav.settings",
           {kNavSettings.x + 20, kNavSettings.y + 3, kNavSettings.w - 22, kNavSettings.h - 6},
           {Face::Sans, 10.5}, palette::kText, Align::Center);

    // About: a round "?".
    iconQuestion(cr, kNavAbout.inset(0.5), hex(0x3a3f47), palette::kText);
    cairo_arc(cr, kNavAbout.cx(), kNavAbout.cy(), kNavAbout.h / 2 - 0.5, 0, 2 * M_PI);
    setSource(cr, hex(0x4d535d));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Draws nothing at all.
void paintPlaceholder(PaintContext&) {}

}  // namespace bf::artgen
