// The mixer page ("mixer.png") and the pictures of its controls.
#include "tools/artgen/Draw.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Painters.h"

#include <cmath>

namespace bf::artgen {

using namespace layout;

namespace {

// Holds the name keys for the 13 strips, indexed by strip 0 to 12.
constexpr const char* kChannelKeys[13] = {
    "channel.kick",       "channel.snare",  "channel.sidestick", "channel.hihat_closed",
    "channel.hihat_open", "channel.tom_hi", "channel.tom_mid",   "channel.tom_low",
    "channel.ride",       "channel.bell",   "channel.crash_l",   "channel.crash_r",
    "channel.china"};
// Channel groups that a link switch ties together (first and last channel).
constexpr int kLinkGroups[5][2] = {{1, 2}, {3, 4}, {5, 7}, {8, 9}, {10, 12}};

double stripCentre(int channel)
{
    // Strips repeat every kStrip pixels, so this is strip `channel`'s pan track centre. Example:
    // channel 2 gives kPan.x + 2 * kStrip + kPan.w / 2.
    return kPan.x + kStrip * channel + kPan.w / 2;
}

void faderTrack(cairo_t* cr, double centreX)
{
    // The track spans the centre positions of the fader handle. The top is half a cap below the
    // fader's top; the bottom is the last handle top plus half a cap.
    const double top = kFader.y + kFaderCap / 2,
                 bottom = kFader.bottom() - kFaderHandleHeight + kFaderCap / 2;
    // Scale ticks on the left, longer every fourth.
    for (int k = 0; k <= 12; ++k) {
        // There are 13 ticks, k 0 to 12, mirrored on both sides of the track. Each is rounded to a
        // whole pixel so it lands on a row. k 0, 4, 8 and 12 are longer and brighter.
        const double y = std::round(top + (bottom - top) * k / 12.0);
        const double len = (k % 4 == 0) ? 7 : 4;
        hline(cr, centreX - 10 - len, centreX - 10, y, hex(0xffffff, k % 4 == 0 ? 0.28 : 0.14));
        hline(cr, centreX + 10, centreX + 10 + len, y, hex(0xffffff, k % 4 == 0 ? 0.28 : 0.14));
    }
    field(cr, {centreX - 2.5, top - 4, 5, bottom - top + 8}, 2.5);
}

void knobRecess(cairo_t* cr, double cx, double cy)
{
    for (int k = 0; k <= 10; ++k) {
        // Eleven dots span -135 to +135 degrees in 27-degree steps at radius 16. Subtracting π/2
        // makes 0 degrees point up. Example: k = 5 gives 0 degrees, straight up. This is the same
        // sweep paintKnob uses.
        const double a = (-135 + 27 * k) * kPi / 180 - kPi / 2;
        cairo_arc(cr, cx + 16 * std::cos(a), cy + 16 * std::sin(a), 0.9, 0, 2 * kPi);
        setSource(cr, hex(0xffffff, k == 0 || k == 10 ? 0.45 : 0.2));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 14, 0, 2 * kPi);
    setSource(cr, hex(0x000000, 0.35));
    cairo_fill(cr);
}

void dropdownField(cairo_t* cr, const Rect& r)
{
    field(cr, r, 2.5);
    // The down triangle sits in the field's last 10 pixels, with 2 pixels of margin top and
    // bottom.
    iconTriangle(cr, {r.right() - 10, r.y + 2, 8, r.h - 4}, palette::kTextDim, false);
}

}  // namespace

// Paints the static page: the panel, the link brackets, 13 channel strips, the master strip and,
// last, the page chrome.
void paintMixerPage(PaintContext& p)
{
    cairo_t* cr = p.cr;
    pageBackground(cr, p.width, p.height);
    panel(cr, {8, 52, 929, 428}, 8);
    iconCross(cr, kCloseMixer.inset(1.5), palette::kTextDim, 1.6);

    // Link brackets over the grouped channels; the switch sits in the middle.
    for (int g = 0; g < 5; ++g) {
        // Each group's bracket runs from the first strip's centre to 2 pixels left of its switch,
        // then from 2 pixels right of it to the last centre. A 7-pixel tick drops at every member
        // strip. Example: group {5, 7} gets ticks at strips 5, 6 and 7.
        const double x0 = stripCentre(kLinkGroups[g][0]), x1 = stripCentre(kLinkGroups[g][1]);
        const double y = kLinkY + kLinkSize / 2;
        const Rgba c = hex(0xffffff, 0.22);
        hline(cr, x0, kLinkX[g] - 2, y, c);
        hline(cr, kLinkX[g] + kLinkSize + 2, x1 + 1, y, c);
        for (int ch = kLinkGroups[g][0]; ch <= kLinkGroups[g][1]; ++ch) {
            vline(cr, stripCentre(ch), y, y + 7, c);
        }
        // The dark disc is 2 pixels larger in radius than the switch, forming a recess under it.
        cairo_arc(cr, kLinkX[g] + kLinkSize / 2, y, kLinkSize / 2 + 2, 0, 2 * kPi);
        setSource(cr, hex(0x000000, 0.35));
        cairo_fill(cr);
    }

    for (int i = 0; i < 13; ++i) {
        // Every control in the strip is shifted right by dx = kStrip * i from the layout
        // constants, which describe strip 0.
        const double dx = kStrip * i;
        const double cx = stripCentre(i);
        const Rect strip{21 + dx, 96, 63, 372};
        fillRoundRect(cr, strip, 5, hex(0x1f2226));
        strokeRoundRect(cr, strip, 5, hex(0x343941));
        fillRoundRect(cr, kLight.moved(dx, 0).inset(-2), 6, hex(0x000000, 0.4));
        p.line(kChannelKeys[i], {strip.x + 2, kNameArea.y, strip.w - 4, kNameArea.h},
               {Face::CondensedBold, 11.5}, palette::kText, Align::Center);
        // A faint separator is drawn at y 172, between the name area and the pan section.
        hline(cr, strip.x + 8, strip.right() - 8, 172, hex(0xffffff, 0.07));
        // Pan: L and R at the ends of a track with a centre mark.
        p.line("mixer.pan_left", {kPan.x + dx, 178, 12, 11}, {Face::Sans, 9}, palette::kTextFaint,
               Align::Left);
        p.line("mixer.pan_right", {kPan.right() + dx - 12, 178, 12, 11}, {Face::Sans, 9},
               palette::kTextFaint, Align::Right);
        // The pan track is inset 6 pixels at each end, and the centre mark sits at the strip's pan
        // centre.
        field(cr, {kPan.x + dx + 6, kPan.cy() - 1.5, kPan.w - 12, 3}, 1.5);
        vline(cr, cx, 186, 191, hex(0xffffff, 0.35));
        faderTrack(cr, kFader.cx() + dx);
        knobRecess(cr, kKnob.cx() + dx, kKnob.cy() + 0.5);
        dropdownField(cr, kOutput.moved(dx, 0));
    }

    // Master strip.
    const Rect master{866, 96, 66, 372};
    fillRoundRect(cr, master, 5, hex(0x25221d));
    strokeRoundRect(cr, master, 5, palette::kAccentDeep.withAlpha(0.6));
    fillRoundRect(cr, kMasterLight.inset(-2), 6, hex(0x000000, 0.4));
    p.line("mixer.master", {master.x + 2, kNameArea.y, master.w - 4, kNameArea.h},
           {Face::CondensedBold, 11.5}, palette::kAccent, Align::Center);
    p.line("mixer.midi_channel", {master.x + 2, 180, master.w - 4, 12}, {Face::Condensed, 9},
           palette::kTextDim, Align::Center);
    field(cr, kMidiChannel.inset(-2, -1), 2);
    faderTrack(cr, kMasterFader.cx());
    field(cr, kMasterLevel.inset(-1, 0), 2);
    p.line("mixer.level_db", {master.x + 2, 388, master.w - 4, 12}, {Face::Condensed, 9},
           palette::kTextFaint, Align::Center);

    paintPageChrome(p, MainPage::Mixer);
}

void paintChannelLight(PaintContext& p)
{
    const bool hit = p.variant != 0;
    for (int frame = 0; frame < 2; ++frame) {
        const double y = frame * p.height;
        const Rect face{0.5, y + 0.5, p.width - 1.0, p.height - 1.0};
        buttonFace(p.cr, face, ButtonLook::Normal, 5);
        // Frame 0 is idle, frame 1 is triggered. A non-zero variant passes lamp levels 0.35 and
        // 2.0 instead of 0 and 1.
        const double level = hit ? (frame == 0 ? 0.35 : 2.0) : (frame == 0 ? 0.0 : 1.0);
        lamp(p.cr, face.cx(), face.cy(), 6.5, level);
    }
}

void paintInvertPan(PaintContext& p)
{
    for (int frame = 0; frame < 2; ++frame) {
        const Rect face{0.5, frame * p.height + 0.5, p.width - 1.0, p.height - 1.0};
        buttonFace(p.cr, face, frame == 0 ? ButtonLook::Normal : ButtonLook::Lit, 4);
        p.line("mixer.invert_pan", face.inset(3, 1), {Face::SansBold, 10},
               frame == 0 ? palette::kText : hex(0x1b1d21), Align::Center);
    }
}

void paintPanHandle(PaintContext& p)
{
    // The cap is inset by 1 pixel at each side; an accent line down its middle marks the pan
    // position.
    const Rect cap{1, 0.5, p.width - 2.0, p.height - 1.0};
    roundRectPath(p.cr, cap, 3);
    setVerticalGradient(p.cr, cap, hex(0xe6e9ec), hex(0x8b929b));
    cairo_fill(p.cr);
    strokeRoundRect(p.cr, cap, 3, hex(0x2a2d31));
    vline(p.cr, p.width / 2.0, 3, p.height - 3.0, palette::kAccentDeep);
}

void paintFaderHandle(PaintContext& p)
{
    const bool master = p.variant != 0;
    cairo_t* cr = p.cr;
    // The cap is kFaderCap tall, the same size faderTrack uses to place its ends. A copy shifted 2
    // pixels down serves as the shadow.
    const Rect cap{3.5, 0.5, p.width - 7.0, kFaderCap - 1};
    // Soft shadow under the cap.
    fillRoundRect(cr, cap.moved(0, 2), 3, hex(0x000000, 0.35));
    roundRectPath(cr, cap, 3);
    setVerticalGradient(cr, cap, hex(0xeef0f2), hex(0x7f8690));
    cairo_fill(cr);
    strokeRoundRect(cr, cap, 3, hex(0x25282c));
    // Grip lines sit 3 and 6 pixels above and below centre. k = 0 is skipped because the centre
    // stripe goes there, in accent for a non-zero (master) variant.
    for (int k = -2; k <= 2; ++k) {
        if (k == 0) {
            continue;
        }
        hline(cr, cap.x + 4, cap.right() - 4, cap.cy() + k * 3, hex(0x000000, 0.25));
    }
    fillRect(cr, {cap.x + 2, std::floor(cap.cy()) - 0.5, cap.w - 4, 2},
             master ? palette::kAccent : hex(0x1b1d21));
}

void paintCompSwitch(PaintContext& p)
{
    for (int frame = 0; frame < 2; ++frame) {
        const Rect face{0.5, frame * p.height + 0.5, p.width - 1.0, p.height - 1.0};
        buttonFace(p.cr, face, frame == 0 ? ButtonLook::Normal : ButtonLook::Lit, 4);
        p.line("mixer.comp", face.inset(3, 1), {Face::SansBold, 9.5},
               frame == 0 ? palette::kTextDim : hex(0x1b1d21), Align::Center);
    }
}

void paintKnob(PaintContext& p)
{
    cairo_t* cr = p.cr;
    const double r = p.width / 2.0;
    // p.frames frames are stacked, with values spread evenly from 0 at frame 0 to 1 at the last
    // frame. The angle goes from -135 to +135 degrees, measured from straight up. Example with 5
    // frames: frame 2 has value 0.5, angle 0, and the pointer points straight up.
    for (int frame = 0; frame < p.frames; ++frame) {
        const double cx = r, cy = frame * p.height + r;
        const double value = frame / double(p.frames - 1);
        const double start = (-135.0) * kPi / 180 - kPi / 2;
        const double angle = (-135.0 + 270.0 * value) * kPi / 180 - kPi / 2;
        // Value arc.
        cairo_arc(cr, cx, cy, r - 1.2, start, start + 1.5 * kPi);
        setSource(cr, hex(0x000000, 0.5));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (value > 0) {
            cairo_arc(cr, cx, cy, r - 1.2, start, angle);
            setSource(cr, palette::kAccent);
            cairo_stroke(cr);
        }
        // Cap.
        cairo_pattern_t* capGradient =
            cairo_pattern_create_radial(cx - 3, cy - 4, 1, cx, cy, r - 3);
        cairo_pattern_add_color_stop_rgb(capGradient, 0, 0.62, 0.64, 0.67);
        cairo_pattern_add_color_stop_rgb(capGradient, 1, 0.17, 0.18, 0.2);
        cairo_arc(cr, cx, cy, r - 3.5, 0, 2 * kPi);
        cairo_set_source(cr, capGradient);
        cairo_fill(cr);
        cairo_pattern_destroy(capGradient);
        cairo_arc(cr, cx, cy, r - 3.5, 0, 2 * kPi);
        setSource(cr, hex(0x000000, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Pointer.
        cairo_move_to(cr, cx + 2.5 * std::cos(angle), cy + 2.5 * std::sin(angle));
        cairo_line_to(cr, cx + (r - 5) * std::cos(angle), cy + (r - 5) * std::sin(angle));
        setSource(cr, hex(0xffffff, 0.95));
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void paintLinkSwitch(PaintContext& p)
{
    for (int frame = 0; frame < 2; ++frame) {
        // Frame 0 is a dark idle disc; frame 1 is an accent disc with a dark link icon, drawn
        // p.height lower.
        const double cx = p.width / 2.0, cy = frame * p.height + p.height / 2.0;
        cairo_arc(p.cr, cx, cy, p.width / 2.0 - 0.5, 0, 2 * kPi);
        setSource(p.cr, frame == 0 ? hex(0x30343a) : palette::kAccent);
        cairo_fill(p.cr);
        cairo_arc(p.cr, cx, cy, p.width / 2.0 - 0.5, 0, 2 * kPi);
        setSource(p.cr, frame == 0 ? hex(0x4d535d) : palette::kAccentDeep);
        cairo_set_line_width(p.cr, 1);
        cairo_stroke(p.cr);
        iconLink(p.cr, {cx - 6, cy - 6, 12, 12}, frame == 0 ? palette::kTextDim : hex(0x1b1d21));
    }
}

}  // namespace bf::artgen
