// The grooves page ("grooves.png") and the pictures of its lists, player and composer.
#include "tools/artgen/Draw.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Painters.h"

#include <cmath>
#include <string>

namespace bf::artgen {

using namespace layout;

namespace {

// Draws the list's heading at a fixed y of 80, lined up with the box's left edge plus 2. Then it
// draws the box: a translucent dark halo, the flat fill, and a 16-pixel scroll bar lane with a
// faint divider along its left edge.
void listArea(PaintContext& p, const Rect& area, const char* headingKey)
{
    cairo_t* cr = p.cr;
    p.line(headingKey, {area.x + 2, 80, 150, 16}, {Face::SansBold, 12.5}, palette::kTextDim,
           Align::Left);
    // inset(-1) grows the rect by a pixel on each side, so the translucent rounded rect only shows
    // as a soft border around the square fill painted over it next.
    fillRoundRect(cr, area.inset(-1), 4, hex(0x000000, 0.45));
    fillRect(cr, area, hex(0x16181b));
    // The scroll bar lane on the right.
    fillRect(cr, {area.right() - 16, area.y, 16, area.h}, hex(0x1b1e22));
    vline(cr, area.right() - 16, area.y, area.bottom(), hex(0xffffff, 0.05));
}

// `up` picks the triangle's direction. The half-pixel inset keeps the face's outline inside the
// rect, and the icon is inset 4 across and 3 down so it sits clear of that outline.
void smallButton(cairo_t* cr, const Rect& r, bool up)
{
    buttonFace(cr, r.inset(0.5), ButtonLook::Normal, 3);
    iconTriangle(cr, r.inset(4, 3), palette::kTextDim, up);
}

}  // namespace

// Paints the static page. The panel goes down first, then the close cross, the three list frames,
// the item stepping buttons, the velocity label and the composer strip. Page chrome is painted
// last so it lies over everything else.
void paintGroovesPage(PaintContext& p)
{
    cairo_t* cr = p.cr;
    pageBackground(cr, p.width, p.height);
    panel(cr, {14, 48, 917, 470}, 8);
    iconCross(cr, kCloseGrooves.inset(1.5), palette::kTextDim, 1.6);

    listArea(p, kStyleList, "grooves.styles");
    listArea(p, kGrooveList, "grooves.grooves");
    listArea(p, kFillList, "grooves.fills");
    // The bars choice draws its own box: hidden for intro styles, it leaves nothing behind.
    smallButton(cr, kPrevItem, true);
    smallButton(cr, kNextItem, false);

    // The label box runs from x 14 to 20 pixels short of the velocity control and is
    // right-aligned, so the text always ends just before the control, however long the translation
    // is.
    p.line("grooves.velocity", {14, kVelocity.y, kVelocity.x - 20, kVelocity.h},
           {Face::Condensed, 11}, palette::kTextDim, Align::Right);

    // Composer: a recessed strip with a bar grid and numbers.
    p.line("grooves.composer", {kComposerPlay.x, 445, 72, 14}, {Face::SansBold, 10.5},
           palette::kTextDim, Align::Left);
    cairo_arc(cr, kComposerPlay.cx(), kComposerPlay.cy(), kComposerPlay.w / 2 + 2, 0, 2 * kPi);
    setSource(cr, hex(0x000000, 0.45));
    // A dark disc whose radius is 2 pixels larger than the composer play button's half-width forms
    // a recess ring around that button's place on the page.
    cairo_fill(cr);
    field(cr, kComposer.inset(-1), 3);
    // There are 17 bar cells, each kBarWidth wide, labelled 1 to 17. Bar 0 gets no divider because
    // the field's own edge already bounds it. Example: bar 3 starts at kComposer.x + 3 * kBarWidth
    // and its centred label reads "4".
    for (int bar = 0; bar < 17; ++bar) {
        const double x = kComposer.x + bar * kBarWidth;
        if (bar > 0) {
            vline(cr, x, kComposer.y + 3, kComposer.bottom() - 3, hex(0xffffff, 0.08));
        }
        p.text.line(cr, std::to_string(bar + 1), {x, kComposer.y, kBarWidth, kComposer.h},
                    {Face::Sans, 10}, hex(0xffffff, 0.16), Align::Center);
    }
    paintPageChrome(p, MainPage::Grooves);
}

void paintBarBlock(PaintContext& p)
{
    // p.variant is read as a BarKind. Fill and Groove get their own colours, and any other value
    // falls through to the third colour.
    const BarKind kind = static_cast<BarKind>(p.variant);
    const Rgba colour = kind == BarKind::Fill     ? hex(0x006e9e)
                        : kind == BarKind::Groove ? hex(0x005080)
                                                  : hex(0x4a5058);
    // Half-pixel offsets with one pixel less width and height keep the one-pixel outline fully
    // inside the picture.
    const Rect r{0.5, 0.5, p.width - 1.0, p.height - 1.0};
    fillRoundRect(p.cr, r, 3, colour);
    // The outline is the fill lightened by 0.3, so each kind's border matches its own fill.
    strokeRoundRect(p.cr, r, 3, colour.lighter(0.3));
}

void paintRowHighlight(PaintContext& p)
{
    // A non-zero variant draws the active row: an accent tint, an accent left bar and an accent
    // bottom line. Zero draws faint white versions of the same three parts.
    const bool active = p.variant != 0;
    const Rect r{0, 0, double(p.width), double(p.height)};
    fillRect(p.cr, r, active ? palette::kAccent.withAlpha(0.22) : hex(0xffffff, 0.08));
    fillRect(p.cr, {0, 0, 3, r.h}, active ? palette::kAccent : palette::kTextDim);
    // The bottom line sits at r.h - 1 so it lands on the picture's last pixel row.
    hline(p.cr, 0, r.w, r.h - 1, active ? palette::kAccent.withAlpha(0.5) : hex(0xffffff, 0.1));
}

void paintStyleHighlight(PaintContext& p)
{
    // This is a single-state highlight, a lighter accent tint plus the 3-pixel accent bar, with no
    // bottom line.
    fillRect(p.cr, {0, 0, double(p.width), double(p.height)}, palette::kAccent.withAlpha(0.16));
    fillRect(p.cr, {0, 0, 3, double(p.height)}, palette::kAccent);
}

void paintFolderIcon(PaintContext& p)
{
    iconFolder(p.cr, {0.5, 0.5, p.width - 1.0, p.height - 1.0}, palette::kAccent.darker(0.1));
}

void paintNoteIcon(PaintContext& p)
{
    iconNote(p.cr, {0, 0, double(p.width), double(p.height)}, palette::kTextDim);
}

// Two frames are stacked vertically, frame 1 drawn p.height lower. Frame 0 is an idle play button;
// frame 1 is a lit stop button. A non-zero variant is the composer version, whose icon side is
// 0.95 of the radius instead of 0.9. Example: in a 24 by 24 frame r = 11, so the icon is 9.9 wide,
// or 10.45 for the composer.
void paintPlayButton(PaintContext& p)
{
    const bool composer = p.variant != 0;
    cairo_t* cr = p.cr;
    for (int frame = 0; frame < 2; ++frame) {
        const double cx = p.width / 2.0, cy = frame * p.height + p.height / 2.0;
        // The radius is one pixel under half the smaller side, so the antialiased edge stays
        // inside the frame.
        const double r = std::min(p.width, p.height) / 2.0 - 1;
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        if (frame == 0) {
            setVerticalGradient(cr, {cx - r, cy - r, 2 * r, 2 * r}, hex(0x41464e), hex(0x2b2f35));
        } else {
            setVerticalGradient(cr, {cx - r, cy - r, 2 * r, 2 * r}, palette::kAccentBright,
                                palette::kAccent);
        }
        cairo_fill(cr);
        // The rim is stroked half a pixel inside the fill's edge, so the one-pixel line covers
        // that edge.
        cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * kPi);
        setSource(cr, frame == 0 ? hex(0x555b65) : palette::kAccentDeep);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const double s = r * (composer ? 0.95 : 0.9);
        const Rect icon{cx - s / 2, cy - s / 2, s, s};
        if (frame == 0) {
            iconPlay(cr, icon, palette::kText);
        } else {
            iconStop(cr, icon, hex(0x1b1d21));
        }
    }
}

void paintVelocity(PaintContext& p)
{
    // p.variant indexes keys directly, so it must be 0, 1 or 2.
    const int level = p.variant;
    static const char* const keys[3] = {"velocity.soft", "velocity.normal", "velocity.heavy"};
    for (int frame = 0; frame < 2; ++frame) {
        // Each frame is a full button: frame 0 has a normal face with light text, frame 1 a lit
        // face with dark text.
        const Rect face{0.5, frame * p.height + 0.5, p.width - 1.0, p.height - 1.0};
        buttonFace(p.cr, face, frame == 0 ? ButtonLook::Normal : ButtonLook::Lit, 6);
        p.line(keys[level], face.inset(2, 4), {Face::SerifBoldItalic, 15},
               frame == 0 ? palette::kText : hex(0x1b1d21), Align::Center);
    }
}

void paintBlockRemove(PaintContext& p)
{
    // Both the radius and the centre's x come from the width, so a picture taller than it is wide
    // leaves the disc's top and bottom short of the edges.
    cairo_arc(p.cr, p.width / 2.0, p.height / 2.0, p.width / 2.0 - 0.5, 0, 2 * kPi);
    setSource(p.cr, hex(0xb8392a));
    cairo_fill(p.cr);
    // The cross is inset 2.5 pixels on each side so it sits well inside the red disc.
    iconCross(p.cr, {2.5, 2.5, p.width - 5.0, p.height - 5.0}, hex(0xffffff), 1.3);
}

void paintGrooveNameBack(PaintContext& p)
{
    const Rect r{0, 0, double(p.width), double(p.height)};
    fillRoundRect(p.cr, r, 2, hex(0x101113));
    strokeRoundRect(p.cr, r, 2, hex(0x2c3036));
}

void paintComposerClear(PaintContext& p)
{
    // A non-zero variant draws the undo arrow in accent; zero draws the trash can in the dim text
    // colour.
    const bool undo = p.variant != 0;
    const Rect face{0.5, 0.5, p.width - 1.0, p.height - 1.0};
    buttonFace(p.cr, face, ButtonLook::Normal, 3);
    if (undo) {
        iconUndo(p.cr, face.inset(2.5), palette::kAccent);
    } else {
        iconTrash(p.cr, face.inset(2.5), palette::kTextDim);
    }
}

void paintDragDropNote(PaintContext& p)
{
    // The arrow takes the first 14 pixels, and the hint text starts at x 18, leaving a 4-pixel
    // gap.
    iconArrowRight(p.cr, {0, 1, 14, 12}, palette::kTextFaint);
    p.line("hint.drag_drop", {18, 0, p.width - 18.0, double(p.height)}, {Face::Sans, 10},
           palette::kTextDim, Align::Left);
}

void paintSelectGrooveNote(PaintContext& p)
{
    const Rect card{0.5, 0.5, p.width - 1.0, p.height - 1.0};
    fillRoundRect(p.cr, card, 6, hex(0x24272c, 0.96));
    strokeRoundRect(p.cr, card, 6, palette::kAccent.withAlpha(0.55));
    // The mirror is undone by restore, so only the arrow is flipped. Translating to (22, middle)
    // and scaling x by -1 turns the right arrow, drawn in a 20-pixel box centred on the origin, to
    // point left while staying centred at x 22.
    cairo_save(p.cr);
    cairo_translate(p.cr, 22, p.height / 2.0);
    cairo_scale(p.cr, -1, 1);
    iconArrowRight(p.cr, {-10, -10, 20, 20}, palette::kAccent);
    cairo_restore(p.cr);
    // The text box begins at x 42, clear of the arrow, and keeps a 10-pixel right margin and
    // 6-pixel top and bottom margins inside the card.
    p.paragraph("hint.select_groove", {42, 6, p.width - 52.0, p.height - 12.0}, {Face::Sans, 11.5},
                palette::kText, Align::Left, 1.3);
}

}  // namespace bf::artgen
