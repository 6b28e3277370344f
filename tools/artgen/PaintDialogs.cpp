// Dialogs and notices (full-window pictures: the page behind dimmed, a card in front), their
// buttons, the first-run language screen and the about box.
#include "tools/artgen/Draw.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Painters.h"

#include <string>

namespace bf::artgen {

using namespace layout;

namespace {

// Picks the icon and its colour in the card's top left: question mark, warning sign or info mark.
enum class Mood
{
    Question,
    Warning,
    Info
};

// What differs between dialogs; everything else in paintDialog is shared.
struct DialogLayout
{
    const char* key;  // translation keys are key + ".title", key + ".body"
    Mood mood;
    Rect card;
    Rect body;  // area of the explanation text
};

// Dialogs share a few card sizes; in each, the body starts 54 pixels below the card's top, 4 below
// the rule under the title.
DialogLayout dialogLayout(Dialog d)
{
    switch (d) {
        case Dialog::RemoveNote:
            return {
                "dialog.remove_note", Mood::Question, {262, 160, 420, 200}, {282, 214, 380, 80}};
        case Dialog::ResetMapping:
            return {
                "dialog.reset_mapping", Mood::Question, {262, 160, 420, 200}, {282, 214, 380, 80}};
        case Dialog::ClearMapping:
            return {
                "dialog.clear_mapping", Mood::Question, {262, 160, 420, 200}, {282, 214, 380, 80}};
        case Dialog::MainNotesEmpty:
            return {"dialog.main_notes_empty",
                    Mood::Warning,
                    {262, 180, 420, 225},
                    {282, 234, 380, 106}};
        case Dialog::NoteAssigned:
            return {
                "dialog.note_assigned", Mood::Warning, {262, 180, 420, 225}, {282, 234, 380, 106}};
        case Dialog::DontSaveProject:
            return {"dialog.dont_save", Mood::Info, {228, 140, 490, 245}, {250, 194, 446, 104}};
        case Dialog::SampleRateLow:
            return {
                "dialog.samplerate_low", Mood::Warning, {262, 170, 420, 240}, {282, 224, 380, 124}};
        case Dialog::ContentWrong:
            return {
                "dialog.content_wrong", Mood::Warning, {262, 170, 420, 240}, {282, 224, 380, 124}};
        case Dialog::ContentMissing:
            return {"dialog.content_missing",
                    Mood::Warning,
                    {262, 150, 420, 260},
                    {282, 204, 380, 110}};
    }
    // Reached only when the variant is not a named Dialog; it gives an empty key and empty boxes.
    return {"", Mood::Info, {}, {}};
}

// Six shadow layers, largest first, each grown 2k pixels per side and dropped k pixels; where they
// overlap the 6% blacks add up, so the shadow darkens towards the card and falls mostly below it.
// For k = 6 a 420-wide card gets a 444-wide layer with radius 22.
void card(cairo_t* cr, const Rect& r)
{
    for (int k = 6; k >= 1; --k) {
        fillRoundRect(cr, r.inset(-k * 2.0).moved(0, k), 10 + k * 2, hex(0x000000, 0.06));
    }
    roundRectPath(cr, r, 10);
    setVerticalGradient(cr, r, hex(0x30343a), hex(0x26292e));
    cairo_fill(cr);
    strokeRoundRect(cr, r, 10, hex(0x4a505a));
    hline(cr, r.x + 10, r.right() - 10, r.y + 1, hex(0xffffff, 0.07));
}

}  // namespace

// The variant is the Dialog value; the picture is full-window, so the dim covers the whole canvas
// before the card goes on.
void paintDialog(PaintContext& p)
{
    const Dialog d = static_cast<Dialog>(p.variant);
    cairo_t* cr = p.cr;
    const DialogLayout l = dialogLayout(d);
    // The page behind stays visible, dimmed.
    fillRect(cr, {0, 0, double(p.width), double(p.height)}, hex(0x000000, 0.62));
    card(cr, l.card);
    const Rect icon{l.card.x + 20, l.card.y + 18, 24, 24};
    switch (l.mood) {
        case Mood::Question:
            iconQuestion(cr, icon, palette::kAccent, hex(0x1b1d21));
            break;
        case Mood::Warning:
            iconWarning(cr, icon, palette::kWarningSoft, hex(0x1b1d21));
            break;
        case Mood::Info:
            iconInfo(cr, icon, palette::kLink, hex(0x1b1d21));
            break;
    }
    const std::string key = l.key;
    // The title runs from 12 pixels past the icon to 20 short of the card's right edge: for
    // RemoveNote the icon ends at 306, so the title sits at x 318, 682 - 306 - 32 = 344 wide.
    p.line(key + ".title", {icon.right() + 12, icon.y, l.card.right() - icon.right() - 32, 24},
           {Face::SansBold, 16}, palette::kText, Align::Left);
    hline(cr, l.card.x + 20, l.card.right() - 20, icon.bottom() + 8, palette::kHairline);
    p.paragraph(key + ".body", l.body, {Face::Sans, 13}, hex(0xc9ccd1), Align::Left, 1.4);
    // Only the checkbox's label is painted here, 8 pixels right of kSavingCheckbox, at x 276.
    if (d == Dialog::DontSaveProject) {
        p.line("dialog.dont_save.checkbox",
               {kSavingCheckbox.right() + 8, kSavingCheckbox.y, 300, kSavingCheckbox.h},
               {Face::Sans, 12}, palette::kText, Align::Left);
    }
    if (d == Dialog::ContentMissing) {
        const Font f = p.line("dialog.content_missing.link", kContentLink, {Face::Sans, 12},
                              palette::kLink, Align::Center);
        // The width is measured with the font line() returned, so the underline follows the text
        // as drawn; it is centred on x 471 and lies on row 335, the link box's last.
        const double w = p.text.width(cr, f, p.tr("dialog.content_missing.link"));
        hline(cr, kContentLink.cx() - w / 2, kContentLink.cx() + w / 2, kContentLink.bottom() - 1,
              palette::kLink.withAlpha(0.7));
    }
}

// A non-zero variant gives the primary look. The face is offset half a pixel and shrunk by one, so
// edges drawn along it fall on pixel centres.
void paintDialogButton(PaintContext& p)
{
    const char* key = p.key;
    const bool primary = p.variant != 0;
    const Rect face{0.5, 0.5, p.width - 1.0, p.height - 1.0};
    buttonFace(p.cr, face, primary ? ButtonLook::Primary : ButtonLook::Normal, 6);
    p.line(key, face.inset(6, 3), {Face::SansBold, 12.5}, palette::kText, Align::Center);
}

void paintCheckVersion(PaintContext& p)
{
    // The picture is placed at kCheckVersion, so the link box is moved into picture coordinates:
    // (608 - 592, 530 - 492) gives x 16, y 38, with the question right-aligned above it at y 6.
    const Rect link = kCheckVersionLink.moved(-kCheckVersion.x, -kCheckVersion.y);
    p.line("about.check_question", {link.x, 6, link.w, 24}, {Face::Sans, 12}, palette::kTextDim,
           Align::Right);
    buttonFace(p.cr, link.inset(0.5), ButtonLook::Primary, 6);
    iconGlobe(p.cr, {link.x + 9, link.cy() - 7, 14, 14}, palette::kAccent);
    p.line("about.check_button", {link.x + 28, link.y, link.w - 36, link.h}, {Face::SansBold, 12},
           palette::kText, Align::Center);
}

void paintLanguageNext(PaintContext& p)
{
    const Rect face{0.5, 0.5, p.width - 1.0, p.height - 1.0};
    buttonFace(p.cr, face, ButtonLook::Lit, 8);
    // The text box stops 40 pixels short of the right edge to leave room for the 18-pixel arrow at
    // right minus 30.
    p.line("button.next", {face.x + 10, face.y, face.w - 40, face.h}, {Face::SansBold, 15},
           hex(0x1b1d21), Align::Center);
    iconArrowRight(p.cr, {face.right() - 30, face.cy() - 9, 18, 18}, hex(0x1b1d21));
}

// Fills the whole banner with a red-brown gradient, draws a warm line on its last row, then the
// warning icon with title and body beside it at x 66.
void paintNoWriteAccess(PaintContext& p)
{
    cairo_t* cr = p.cr;
    const Rect all{0, 0, double(p.width), double(p.height)};
    setVerticalGradient(cr, all, hex(0x5a2418), hex(0x3e180f));
    cairo_paint(cr);
    hline(cr, 0, all.w, all.h - 1, palette::kWarningSoft);
    iconWarning(cr, {22, 16, 30, 30}, palette::kWarningSoft, hex(0x3e180f));
    p.line("notice.write_access.title", {66, 9, all.w - 90, 22}, {Face::SansBold, 14},
           palette::kText, Align::Left);
    p.line("notice.write_access.body", {66, 33, all.w - 90, 20}, {Face::Sans, 12}, hex(0xf3d5cc),
           Align::Left);
}

// The curve is stroked twice because cairo_stroke consumes the path: first 10 wide in 40% black as
// a shadow, then 6 wide in accent on top. The arrowhead past the curve's end (100, 104) is filled
// with the accent still set.
void paintStartArrow(PaintContext& p)
{
    cairo_t* cr = p.cr;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 14, 12);
    cairo_curve_to(cr, 30, 70, 60, 96, 100, 104);
    setSource(cr, hex(0x000000, 0.4));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, 12);
    cairo_curve_to(cr, 30, 70, 60, 96, 100, 104);
    setSource(cr, palette::kAccent);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, 116, 108);
    cairo_line_to(cr, 88, 118);
    cairo_line_to(cr, 94, 88);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paintStartLanguagePage(PaintContext& p)
{
    cairo_t* cr = p.cr;
    pageBackground(cr, p.width, p.height);
    cairo_pattern_t* spot = cairo_pattern_create_radial(472, 120, 10, 472, 120, 420);
    cairo_pattern_add_color_stop_rgba(spot, 0, 1, 0.8, 0.5, 0.08);
    cairo_pattern_add_color_stop_rgba(spot, 1, 1, 0.8, 0.5, 0);
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    cairo_pattern_destroy(spot);
    emblem(cr, 472, 104, 26);
    p.line("brand.name", {322, 136, 300, 30}, {Face::SansBold, 24}, palette::kText, Align::Center);
    // "Choose your language" in every language, since none is chosen yet.
    static const Lang order[kLanguageCount] = {Lang::En, Lang::De, Lang::Fr,
                                               Lang::Es, Lang::Pt, Lang::It};
    // The captions follow the flag order, one per 146-pixel step, each box 8 pixels wider than the
    // flag on either side: the first spans x 32 to 178. They go through strings.get, not tr, so
    // they never set wordsDiffer or report a missing key.
    for (int k = 0; k < kLanguageCount; ++k) {
        const double x = kFlag.x + kFlagStep * k;
        p.text.line(cr, p.strings.get("start.choose", order[k]), {x - 8, 204, kFlag.w + 16, 22},
                    kStartCaptionFont, kStartCaptionColour, Align::Center);
    }
    // Nothing marks where Next will appear: the button stays hidden until a flag is chosen,
    // and a frame around the empty place would read as a missing button.
    hline(cr, 60, p.width - 60.0, 372, palette::kHairline);
}

// A warm glow behind the large emblem on the left; on the right the name, subtitle and a 217-pixel
// accent rule spanning x 428 to 645, the width of the editor's version block.
void paintAboutPage(PaintContext& p)
{
    cairo_t* cr = p.cr;
    pageBackground(cr, p.width, p.height);
    cairo_pattern_t* spot = cairo_pattern_create_radial(230, 290, 20, 230, 290, 330);
    cairo_pattern_add_color_stop_rgba(spot, 0, 1, 0.75, 0.35, 0.16);
    cairo_pattern_add_color_stop_rgba(spot, 1, 1, 0.75, 0.35, 0);
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    cairo_pattern_destroy(spot);
    emblem(cr, 230, 290, 120);
    p.line("brand.name", {428, 178, 480, 44}, {Face::SansBold, 38}, palette::kText, Align::Left);
    p.line("about.subtitle", {430, 226, 480, 22}, {Face::Sans, 14}, palette::kAccent, Align::Left);
    fillRect(cr, {428, 256, 217, 2}, palette::kAccent.withAlpha(0.6));
    // The editor writes version and credits at 428,265 - 645,349 and the build stamp at the
    // top left; the version check picture comes at 592,492.
    hline(cr, 428, 905, 478, palette::kHairline);
    p.line("about.close_hint", {428, 454, 300, 16}, {Face::Sans, 10}, palette::kTextFaint,
           Align::Left);
}

}  // namespace bf::artgen
