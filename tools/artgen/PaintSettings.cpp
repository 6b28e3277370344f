// The settings page ("settings.png"), its mapping and e-drum panels and their controls.
#include "tools/artgen/Draw.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Painters.h"

#include <algorithm>
#include <cmath>

namespace bf::artgen {

using namespace layout;

namespace {

// One translation key per mapping row, in row order: paintMappingPanel labels row r with
// kPieceKeys[r], and both it and the review scene draw exactly 17 rows.
constexpr const char* kPieceKeys[17] = {
    "piece.kick",       "piece.snare",      "piece.sidestick",      "piece.hihat_closed",
    "piece.hihat_half", "piece.hihat_open", "piece.hihat_pedal",    "piece.tom_hi",
    "piece.tom_mid",    "piece.tom_low",    "piece.ride",           "piece.bell",
    "piece.crash_l",    "piece.crash_r",    "piece.crash_r_choked", "piece.china",
    "piece.splash"};
// Labels of the six choke rows in the e-drums panel, drawn 23 px apart from y 293.
constexpr const char* kChokeKeys[6] = {"choke.all",     "choke.ride",  "choke.crash_l",
                                       "choke.crash_r", "choke.china", "choke.splash"};

// The flat colour of the settings card; panels drawn over it use the same colour so that they
// join without a seam.
constexpr Rgba kCard = hex(0x24272c);

// Rectangle of frame `frame` in a picture whose frames are stacked vertically, each p.height tall,
// shrunk by `inset` on every side. For example, a 100 × 20 frame with frame 1 and inset 1 gives
// {1, 21, 98, 18}. The default 0.5 puts a 1 px outline on pixel centres.
Rect frameRect(const PaintContext& p, int frame, double inset = 0.5)
{
    return {inset, frame * p.height + inset, p.width - 2 * inset, p.height - 2 * inset};
}

// Draws the flag for `lang` inside r. The fills are clipped to a rounded rectangle of radius 2 so
// that bands and strokes cannot spill past the corners.
void flagArt(cairo_t* cr, Lang lang, const Rect& r)
{
    cairo_save(cr);
    roundRectPath(cr, r, 2);
    cairo_clip(cr);
    // Fills stripe i of n, either across the width (vertical) or down the height. The extra 0.5 px
    // overlaps the next stripe so that antialiasing leaves no gap between them. For example, with
    // r.w 84 and n 3, stripe 1 starts at r.x + 28 and is 28.5 wide.
    const auto band = [&](int i, int n, bool vertical, const Rgba& c) {
        if (vertical) {
            fillRect(cr, {r.x + r.w * i / n, r.y, r.w / n + 0.5, r.h}, c);
        } else {
            fillRect(cr, {r.x, r.y + r.h * i / n, r.w, r.h / n + 0.5}, c);
        }
    };
    switch (lang) {
        // A blue field with two diagonals stroked twice, first wide white (0.2 × height) and then
        // narrow red (0.07 × height). An upright bar and a cross bar follow, white and 0.34 ×
        // height wide, then red and 0.2 × height wide over them.
        case Lang::En: {
            fillRect(cr, r, hex(0x1f3a8a));
            const double cx = r.cx(), cy = r.cy();
            // Butt caps end the diagonals exactly at the corners instead of extending them past
            // the corners.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            for (int pass = 0; pass < 2; ++pass) {
                setSource(cr, pass == 0 ? hex(0xffffff) : hex(0xc8102e));
                cairo_set_line_width(cr, r.h * (pass == 0 ? 0.2 : 0.07));
                cairo_move_to(cr, r.x, r.y);
                cairo_line_to(cr, r.right(), r.bottom());
                cairo_move_to(cr, r.right(), r.y);
                cairo_line_to(cr, r.x, r.bottom());
                cairo_stroke(cr);
            }
            fillRect(cr, {cx - r.h * 0.17, r.y, r.h * 0.34, r.h}, hex(0xffffff));
            fillRect(cr, {r.x, cy - r.h * 0.17, r.w, r.h * 0.34}, hex(0xffffff));
            fillRect(cr, {cx - r.h * 0.1, r.y, r.h * 0.2, r.h}, hex(0xc8102e));
            fillRect(cr, {r.x, cy - r.h * 0.1, r.w, r.h * 0.2}, hex(0xc8102e));
            break;
        }
        // Three horizontal bands, each a third of the height.
        case Lang::De:
            band(0, 3, false, hex(0x111111));
            band(1, 3, false, hex(0xdd0000));
            band(2, 3, false, hex(0xffce00));
            break;
        // Three vertical bands, each a third of the width.
        case Lang::Fr:
            band(0, 3, true, hex(0x0055a4));
            band(1, 3, true, hex(0xffffff));
            band(2, 3, true, hex(0xef4135));
            break;
        case Lang::It:
            band(0, 3, true, hex(0x009246));
            band(1, 3, true, hex(0xffffff));
            band(2, 3, true, hex(0xce2b37));
            break;
        // A red field with its middle half, from h/4 to 3h/4, painted yellow.
        case Lang::Es:
            fillRect(cr, r, hex(0xaa151b));
            fillRect(cr, {r.x, r.y + r.h / 4, r.w, r.h / 2}, hex(0xf1bf00));
            break;
        // A green hoist 40 % of the width over a red field. A yellow ring of radius h/4 is centred
        // on the boundary between them, with a white rounded shield and a smaller red one inside
        // it.
        case Lang::Pt: {
            fillRect(cr, r, hex(0xda291c));
            fillRect(cr, {r.x, r.y, r.w * 0.4, r.h}, hex(0x046a38));
            const double x = r.x + r.w * 0.4, y = r.cy(), rad = r.h * 0.25;
            cairo_arc(cr, x, y, rad, 0, 2 * kPi);
            setSource(cr, hex(0xffe900));
            cairo_set_line_width(cr, r.h * 0.05);
            cairo_stroke(cr);
            fillRoundRect(cr, {x - rad * 0.5, y - rad * 0.55, rad, rad * 1.15}, rad * 0.3,
                          hex(0xffffff));
            fillRoundRect(cr, {x - rad * 0.35, y - rad * 0.4, rad * 0.7, rad * 0.85}, rad * 0.25,
                          hex(0xda291c));
            break;
        }
    }
    // The clip is dropped before the outline so that the half-opaque border is drawn in full and
    // not cut in half by the clip.
    cairo_restore(cr);
    strokeRoundRect(cr, r, 2, hex(0x000000, 0.5));
}

// An on/off switch. The knob's diameter is the pill's height minus 4, leaving a 2 px margin, and
// it sits at the right end when on. For a 32 × 16 pill the knob is 12 px, drawn from x + 18 when
// on and from x + 2 when off.
void switchPill(cairo_t* cr, const Rect& r, bool on)
{
    fillRoundRect(cr, r, r.h / 2, on ? palette::kAccent : hex(0x3a3f47));
    strokeRoundRect(cr, r, r.h / 2, on ? palette::kAccentDeep : hex(0x4d535d));
    const double knob = r.h - 4;
    const double x = on ? r.right() - 2 - knob : r.x + 2;
    cairo_arc(cr, x + knob / 2, r.cy(), knob / 2, 0, 2 * kPi);
    setSource(cr, on ? hex(0x1b1d21) : palette::kTextDim);
    cairo_fill(cr);
}

}  // namespace

// Paints only the page's static parts: the emblem and brand name, the menu column, the card with a
// divider at x 709, and the bottom bar. The menu buttons, panels and bar buttons are separate
// pictures placed over it, as settingsBase in the review does.
void paintSettingsPage(PaintContext& p)
{
    cairo_t* cr = p.cr;
    pageBackground(cr, p.width, p.height);
    emblem(cr, 80, 58, 30);
    p.line("brand.name", {14, 96, 132, 22}, {Face::SansBold, 15}, palette::kText, Align::Center);
    // Menu column.
    panel(cr, {160, 12, 132, 500}, 8);
    p.line("settings.title", {171, 28, 115, 26}, {Face::SansBold, 16}, palette::kText, Align::Left);
    hline(cr, 171, 282, 60, palette::kHairline);
    // The card the panels sit on.
    fillRoundRect(cr, kSettingsCard, 8, kCard);
    strokeRoundRect(cr, kSettingsCard, 8, palette::kHairline);
    vline(cr, 709, kSettingsCard.y + 12, kSettingsCard.bottom() - 12, palette::kHairline);
    // Bottom bar with MIDI switches and OK / Cancel.
    const Rect bar{0, 518, double(p.width), double(p.height) - 518};
    setVerticalGradient(cr, bar, hex(0x17191d), hex(0x0f1012));
    cairo_rectangle(cr, bar.x, bar.y, bar.w, bar.h);
    cairo_fill(cr);
    hline(cr, 0, p.width, bar.y, palette::kHairline);
    p.line("settings.midi", {40, 528, 140, 26}, {Face::SansBold, 11}, palette::kTextDim,
           Align::Right);
}

namespace {
// A panel's own picture: the card colour down to the card's bottom edge; below it the panel
// stays transparent (its lowest selection frames reach past the card).
void panelBackground(PaintContext& p, const Rect& panel)
{
    // Converts the card's bottom edge into the panel's own coordinates. The fill is capped at the
    // picture's height so it never runs past the canvas.
    const double cardBottom = kSettingsCard.bottom() - panel.y;
    fillRect(p.cr, {0, 0, double(p.width), std::min(double(p.height), cardBottom)}, kCard);
}
}  // namespace

// Paints the title, three column headers and 17 rows, each with a right-aligned label and three
// note fields. The columns start at x 124, 204 and 284 and are 58 wide. The rows start at y 80 and
// step by 23, so row 16 sits at y 448. The review writes its note texts at these same positions
// plus (5, 4).
void paintMappingPanel(PaintContext& p)
{
    cairo_t* cr = p.cr;
    panelBackground(p, kMappingPanel);
    // Under the duplicate hint (28, 10; 330 × 40), which covers it whole while it shows.
    p.line("mapping.title", {28, 14, 300, 22}, {Face::SansBold, 14}, palette::kText, Align::Left);
    // Only the main column's header uses the accent colour; the two alternative columns are
    // dimmed.
    static const char* const columns[3] = {"mapping.main", "mapping.alt1", "mapping.alt2"};
    for (int c = 0; c < 3; ++c) {
        p.line(columns[c], {124.0 + 80 * c, 58, 58, 16}, {Face::SansBold, 10.5},
               c == 0 ? palette::kAccent : palette::kTextDim, Align::Center);
    }
    for (int r = 0; r < 17; ++r) {
        const double y = 80 + 23 * r;
        // Every second row gets a faint white band, 23 px tall from y − 2, so that the stripes
        // meet.
        if (r % 2 == 1) {
            fillRect(cr, {4, y - 2, p.width - 8.0, 23}, hex(0xffffff, 0.025));
        }
        p.line(kPieceKeys[r], {6, y, 94, 19}, {Face::Condensed, 11}, palette::kText, Align::Right);
        for (int c = 0; c < 3; ++c) {
            field(cr, {124.0 + 80 * c, y, 58, 19}, 3);
        }
    }
}

void paintEdrumsPanel(PaintContext& p)
{
    // One grid for the whole panel: the switches at x 15, the labels right-aligned to x 100,
    // the value fields (and the knob, centred on them) at x 121.
    constexpr double kLabelX = 6, kLabelW = 94, kFieldX = 121, kFieldW = 50;
    cairo_t* cr = p.cr;
    panelBackground(p, kEdrumsPanel);
    // Draws one label–field pair on the shared grid. The review places its values at kFieldX + 5
    // and the row's y + 4, so these y values must match its table.
    const auto valueRow = [&](const char* key, double y) {
        p.line(key, {kLabelX, y, kLabelW, 19}, {Face::Condensed, 11}, palette::kText, Align::Right);
        field(cr, {kFieldX, y, kFieldW, 19}, 3);
    };
    valueRow("edrums.cc_number", 34);
    valueRow("edrums.open_limit", 72);
    valueRow("edrums.closed_limit", 105);
    hline(cr, 10, p.width - 10.0, 138, palette::kHairline);
    p.line("edrums.sensitivity", {kLabelX, 175, kLabelW, 26}, {Face::Condensed, 11}, palette::kText,
           Align::Right);
    // The sensitivity knob's centre is x 121 + 25 = 146, y 188.
    const double knobX = kFieldX + kFieldW / 2, knobY = 188;
    for (int k = 0; k <= 10; ++k) {
        // There are 11 dots 27° apart, from −135° at k 0 to +135° at k 10, measured clockwise from
        // the top. Subtracting π/2 turns Cairo's zero angle, which points right, to point up. Each
        // dot is 16 px from the centre.
        const double a = (-135 + 27 * k) * kPi / 180 - kPi / 2;
        cairo_arc(cr, knobX + 16 * std::cos(a), knobY + 16 * std::sin(a), 0.9, 0, 2 * kPi);
        setSource(cr, hex(0xffffff, 0.25));
        cairo_fill(cr);
    }
    hline(cr, 10, p.width - 10.0, 226, palette::kHairline);
    valueRow("edrums.min_pressure", 262);
    hline(cr, 10, p.width - 10.0, 286, palette::kHairline);
    // The choke rows fall at y 293, 316 and so on up to 408, on the same grid as the value rows
    // above.
    for (int k = 0; k < 6; ++k) {
        valueRow(kChokeKeys[k], 293 + 23 * k);
    }
    // The choke title and its help text sit in a column to the right of the choke rows, from x
    // 212.
    p.line("edrums.choke_title", {212, 293, 160, 18}, {Face::SansBold, 12}, palette::kText,
           Align::Left);
    p.paragraph("edrums.choke_help", {212, 314, 160, 70}, {Face::Sans, 10}, palette::kTextDim,
                Align::Left, 1.3);
}

void paintNoteError(PaintContext& p)
{
    // A non-zero variant marks the other note of a duplicate pair, drawn in the softer warning
    // colour.
    const bool partner = p.variant != 0;
    const Rgba c = partner ? palette::kWarningSoft : palette::kWarning;
    const Rect r{0, 0, double(p.width), double(p.height)};
    // A 14 % tint of the colour fills the whole picture, and a 1.5 px outline of the same colour
    // is drawn over it.
    fillRoundRect(p.cr, r, 3, c.withAlpha(0.14));
    strokeRoundRect(p.cr, r, 3, c, 1.5);
}

void paintCheckbox(PaintContext& p)
{
    // Frame 0 is unchecked and frame 1 is checked.
    for (int frame = 0; frame < 2; ++frame) {
        checkbox(p.cr, frameRect(p, frame, 1), frame == 1);
    }
}

// A single-frame button. `variant` selects the 10 × 10 icon drawn 5 px from the left edge, and
// `key` is the label, which starts 19 px in.
void paintSideButton(PaintContext& p)
{
    const char* key = p.key;
    const SideIcon icon = static_cast<SideIcon>(p.variant);
    cairo_t* cr = p.cr;
    const Rect face = frameRect(p, 0);
    buttonFace(cr, face, ButtonLook::Normal, 4);
    const Rect box{face.x + 5, face.cy() - 5, 10, 10};
    switch (icon) {
        case SideIcon::Clear:
            iconTrash(cr, box, palette::kTextDim);
            break;
        case SideIcon::Defaults:
            iconUndo(cr, box, palette::kTextDim);
            break;
        case SideIcon::Save:
            // Save and Load share the triangle icon; only its boolean argument differs.
            iconTriangle(cr, box, palette::kTextDim, false);
            break;
        case SideIcon::Load:
            iconTriangle(cr, box, palette::kTextDim, true);
            break;
    }
    p.line(key, {face.x + 19, face.y, face.w - 22, face.h}, {Face::Sans, 10}, palette::kText,
           Align::Left);
}

void paintFlag(PaintContext& p)
{
    // Even variants give the large flag and odd ones the small flag of language variant / 2. For
    // example, variant 5 is the small flag of Lang value 2.
    const Lang lang = static_cast<Lang>(p.variant / 2);
    const bool small = p.variant % 2 != 0;
    // Indexed by Lang's integer value, so this list must keep the order of the Lang enum.
    static const char* const names[kLanguageCount] = {"language.en", "language.de", "language.fr",
                                                      "language.it", "language.es", "language.pt"};
    // Frame 0 is the idle card. Frame 1 is the chosen card, with a warmer fill, a 2 px accent
    // outline and bright text.
    for (int frame = 0; frame < 2; ++frame) {
        const Rect card = frameRect(p, frame, 1);
        fillRoundRect(p.cr, card, 8, frame == 0 ? hex(0x2b2f35) : hex(0x3a3223));
        strokeRoundRect(p.cr, card, 8, frame == 0 ? hex(0x40454e) : palette::kAccent,
                        frame == 0 ? 1 : 2);
        // The flag is 60 × 40 when small and 84 × 56 when large, with a 2:3 ratio.
        const double fw = small ? 60 : 84, fh = fw * 2 / 3;
        flagArt(p.cr, lang, {card.cx() - fw / 2, card.y + (small ? 8 : 12), fw, fh});
        const double textTop = card.y + (small ? 8 : 12) + fh + (small ? 3 : 5);
        p.line(names[static_cast<int>(lang)],
               {card.x + 4, textTop, card.w - 8, small ? 14.0 : 18.0},
               {Face::SansBold, small ? 10.5 : 13.0},
               frame == 0 ? palette::kText : palette::kAccentBright, Align::Center);
    }
}

void paintMenuButton(PaintContext& p)
{
    const char* key = p.key;
    const MenuIcon icon = static_cast<MenuIcon>(p.variant);
    cairo_t* cr = p.cr;
    // Frame 0 is idle, with dim ink and no background. Frame 1 is the open page, with a lighter
    // face, a 3 px accent bar at the left and an accent icon.
    for (int frame = 0; frame < 2; ++frame) {
        const Rect face = frameRect(p, frame);
        const Rgba ink = frame == 0 ? palette::kTextDim : palette::kText;
        if (frame == 1) {
            fillRoundRect(cr, face, 4, hex(0x3a3f47));
            fillRoundRect(cr, {face.x, face.y + 3, 3, face.h - 6}, 1.5, palette::kAccent);
        }
        const Rect box{face.x + 9, face.cy() - 7, 14, 14};
        switch (icon) {
            case MenuIcon::Mapping:
                iconMapping(cr, box, frame == 1 ? palette::kAccent : ink);
                break;
            case MenuIcon::Edrums:
                iconDrumPad(cr, box, frame == 1 ? palette::kAccent : ink);
                break;
            case MenuIcon::Preferences:
                iconSliders(cr, box, frame == 1 ? palette::kAccent : ink);
                break;
            case MenuIcon::Language:
                iconGlobe(cr, box, frame == 1 ? palette::kAccent : ink);
                break;
        }
        p.line(key, {face.x + 29, face.y, face.w - 32, face.h}, {Face::Sans, 11.5}, ink,
               Align::Left);
    }
}

void paintScaleButton(PaintContext& p)
{
    // `variant` is the percentage itself, so variant 125 draws the label "125 %".
    const int percent = p.variant;
    for (int frame = 0; frame < 2; ++frame) {
        const Rect face = frameRect(p, frame);
        buttonFace(p.cr, face, frame == 0 ? ButtonLook::Normal : ButtonLook::Lit, 6);
        // The label is a built number, not a translation key, so it goes straight to the text
        // painter instead of through p.line.
        p.text.line(p.cr, std::to_string(percent) + " %", face, {Face::SansBold, 14},
                    frame == 0 ? palette::kText : hex(0x1b1d21), Align::Center);
    }
}

void paintScaleTitle(PaintContext& p)
{
    iconResize(p.cr, {0, 10, 22, 20}, palette::kTextDim);
    p.line("prefs.zoom", {28, 0, p.width - 28.0, double(p.height)}, {Face::SansBold, 13},
           palette::kText, Align::Left);
}

void paintImportSignatureCheckbox(PaintContext& p)
{
    for (int frame = 0; frame < 2; ++frame) {
        // Each frame repeats the same checkbox, MIDI-file icon and label, offset by one frame
        // height. Only the checkbox changes, unchecked in frame 0 and checked in frame 1.
        const double y = frame * p.height;
        checkbox(p.cr, {1, y + 1, 18, 18}, frame == 1);
        iconMidiFile(p.cr, {26, y + 1, 18, 18}, palette::kTextDim);
        p.line("prefs.signature_short", {48, y, p.width - 48.0, double(p.height)},
               {Face::SansBold, 11}, palette::kText, Align::Left);
    }
}

void paintImportSignatureDescription(PaintContext& p)
{
    p.line("prefs.signature_title", {0, 0, double(p.width), 18}, {Face::SansBold, 12},
           palette::kText, Align::Left);
    // The body takes every pixel below the 22 px title area and wraps there with a line spacing of
    // 1.35.
    p.paragraph("prefs.signature_body", {0, 22, double(p.width), p.height - 22.0}, {Face::Sans, 11},
                palette::kTextDim, Align::Left, 1.35);
}

void paintToggle(PaintContext& p)
{
    const char* key = p.key;
    // Frame 0 shows the switch off and frame 1 shows it on, with the same label in both.
    for (int frame = 0; frame < 2; ++frame) {
        const double y = frame * p.height;
        switchPill(p.cr, {1, y + 2, 32, 16}, frame == 1);
        p.line(key, {40, y, p.width - 40.0, double(p.height)}, {Face::Sans, 11.5}, palette::kText,
               Align::Left);
    }
}

void paintPresetsButton(PaintContext& p)
{
    const Rect face = frameRect(p, 0);
    buttonFace(p.cr, face, ButtonLook::Primary, 5);
    iconGlobe(p.cr, {face.x + 7, face.cy() - 7, 14, 14}, palette::kAccent);
    // A paragraph rather than a single line, so a long label can wrap inside the button beside the
    // globe icon.
    p.paragraph("edrums.presets", {face.x + 27, face.y + 2, face.w - 31, face.h - 4},
                {Face::Sans, 11}, palette::kText, Align::Left, 1.15);
}

void paintSlotHighlight(PaintContext& p)
{
    for (int frame = 0; frame < 2; ++frame) {
        // Inset by 0.75 so the 1.5 px outline falls wholly inside the picture. Frame 0 is a 10 %
        // tint with an accent outline, and frame 1 is a 38 % tint with a bright outline.
        const Rect r = frameRect(p, frame, 0.75);
        fillRoundRect(p.cr, r, 4, palette::kAccent.withAlpha(frame == 0 ? 0.10 : 0.38));
        strokeRoundRect(p.cr, r, 4, frame == 0 ? palette::kAccent : palette::kAccentBright, 1.5);
    }
}

void paintStepButton(PaintContext& p)
{
    // A non-zero variant points the triangle up.
    const bool up = p.variant != 0;
    const Rect face = frameRect(p, 0);
    fillRoundRect(p.cr, face, 2, hex(0x3a3f47));
    iconTriangle(p.cr, face.inset(1.5, 1), palette::kText, up);
}

void paintRemoveButton(PaintContext& p)
{
    const Rect face = frameRect(p, 0);
    fillRoundRect(p.cr, face, 2, hex(0x5a2a25));
    // A 7 × 7 cross centred on the button face.
    iconCross(p.cr, {face.cx() - 3.5, face.cy() - 3.5, 7, 7}, hex(0xffd0c8), 1.4);
}

void paintMidiToggle(PaintContext& p)
{
    const char* key = p.key;
    for (int frame = 0; frame < 2; ++frame) {
        const Rect face = frameRect(p, frame);
        buttonFace(p.cr, face, ButtonLook::Normal, 5);
        // The lamp is off in frame 0 and fully lit in frame 1, and the label brightens to match.
        lamp(p.cr, face.x + 13, face.cy(), 4.5, frame == 0 ? 0.0 : 1.0);
        p.line(key, {face.x + 24, face.y, face.w - 28, face.h}, {Face::SansBold, 11},
               frame == 0 ? palette::kTextDim : palette::kText, Align::Left);
    }
}

// A single-frame warning card. The review places it at (28, 10) in the mapping panel, where it
// covers the panel's title while it shows.
void paintDuplicateHint(PaintContext& p)
{
    const Rect card = frameRect(p, 0);
    fillRoundRect(p.cr, card, 5, hex(0x3a2418));
    strokeRoundRect(p.cr, card, 5, palette::kWarningSoft);
    iconWarning(p.cr, {card.x + 8, card.cy() - 9, 18, 18}, palette::kWarningSoft, hex(0x3a2418));
    // The text starts 34 px in, clear of the 18 px icon drawn at x + 8.
    p.paragraph("hint.duplicate_note", {card.x + 34, card.y + 3, card.w - 40, card.h - 6},
                {Face::Sans, 11}, palette::kText, Align::Left, 1.25);
}

}  // namespace bf::artgen
