// Labels and the info display, drawn in a headless frame and read back as pixels.
#include "FixtureFont.h"
#include "ToolkitSupport.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ParamViewer.h"

#include <gtest/gtest.h>
#include <string>

namespace bf {
namespace {

using namespace bf::test;

// Maps the frame pixel at (x, y) through fixtureGlyphOf, so a test gets the character code of the
// fixture glyph drawn there, or 0 for background, frames and any colour the fixture never uses.
int glyphAt(HeadlessWindow& w, int x, int y)
{
    return fixtureGlyphOf(w.host->pixel(x, y));
}

// A picture whose pixel (x, y) has the colour (x, y, 7).
SharedPointer<CBitmap> coordinatePicture()
{
    // Fills the 100 × 100 picture one pixel at a time with (x, y, 7), so a colour read off the
    // screen tells which picture point landed there: a read of (1, 2, 7) at frame point (41, 37)
    // means the picture's origin sits at (40, 35).
    return renderBitmap(100, 100, [](CDrawContext& context) {
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                context.setFillColor(CColor(x, y, 7));
                context.drawRect(CRect(x, y, x + 1, y + 1), kDrawFilled);
            }
        }
    });
}

class LabelTest : public ::testing::Test
{
protected:
    // Declared before the window, so the window and its labels are destroyed first and never hold
    // a dangling font pointer; these plain metrics cover codes 32..127.
    SharedPointer<CBmpFont> font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    HeadlessWindow window{100, 60};

    // The label goes into the fixture's shared window and takes the font by raw pointer; the font
    // stays owned by the fixture.
    COrvLabel* addLabel(const CRect& rect, const char* text, CHoriTxtAlign align)
    {
        auto* label = window.add(new COrvLabel(rect, text));
        label->setFont(font.get());
        label->setHoriAlign(align);
        return label;
    }
};

// The label spans x 10..31, 21 pixels. For "A" (7 wide) left gives 10, centre 10 + (21 − 7) / 2 =
// 17, right 31 − 7 = 24. "MMM" is 30 wide, wider than the label, so every alignment starts it at
// 10.
TEST_F(LabelTest, AlignmentShiftsTheTextOnlyWhenItFits)
{
    struct Case
    {
        CHoriTxtAlign align;
        const char* text;
        int firstX;
    };
    // Label from x 10, 21 pixels wide; "A" is 7 wide, "MMM" 30.
    for (const Case& c :
         {Case{kLeftText, "A", 10}, Case{kCenterText, "A", 17}, Case{kRightText, "A", 24},
          Case{kCenterText, "MMM", 10}, Case{kRightText, "MMM", 10}}) {
        // A fresh window for each case keeps pixels from an earlier case out of the reads.
        HeadlessWindow w(100, 60);
        auto* label = w.add(new COrvLabel(CRect(10, 10, 31, 25), c.text));
        label->setFont(font.get());
        label->setHoriAlign(c.align);
        w.host->renderAll();
        // The text starts one pixel below the label's top.
        EXPECT_EQ(glyphAt(w, c.firstX, 11), c.text[0]) << c.text << " align " << c.align;
        EXPECT_EQ(glyphAt(w, c.firstX - 1, 11), 0) << c.text << " align " << c.align;
        EXPECT_EQ(glyphAt(w, c.firstX, 10), 0);
    }
}

TEST_F(LabelTest, TextOffsetAndHiddenText)
{
    auto* label = addLabel(CRect(10, 10, 60, 30), "A", kLeftText);
    // The text normally starts at (10, 11); an offset of (4, 3) moves the glyph's corner to (14,
    // 14).
    label->setTextOffset(4, 3);
    window.host->renderAll();
    EXPECT_EQ(glyphAt(window, 14, 14), 'A');
    EXPECT_EQ(glyphAt(window, 13, 14), 0);
    label->showText = false;
    // showText is a plain field, so the label is marked dirty by hand before the partial render
    // that must erase the glyph.
    label->setDirty();
    window.host->render();
    EXPECT_EQ(glyphAt(window, 14, 14), 0);
}

TEST_F(LabelTest, BackgroundIsTheImageThePictureBehindOrTheColour)
{
    auto picture = coordinatePicture();
    auto* under = addLabel(CRect(10, 20, 20, 30), "", kLeftText);
    // The picture behind is placed at the frame's origin, not the label's: frame pixel (10, 20)
    // shows picture colour (10, 20, 7).
    under->imageUnder = picture;
    auto* own = addLabel(CRect(40, 35, 45, 37), "", kLeftText);
    own->setImage(picture.get());
    auto* coloured = addLabel(CRect(70, 20, 80, 30), "", kLeftText);
    coloured->setBackColor(kBlueCColor);
    coloured->setFrameColor(kRedCColor);
    auto* plain = addLabel(CRect(85, 20, 95, 30), "", kLeftText);
    window.host->renderAll();

    EXPECT_TRUE(colorNear(window.host->pixel(10, 20), CColor(10, 20, 7)));
    EXPECT_TRUE(colorNear(window.host->pixel(19, 29), CColor(19, 29, 7)));
    // Its own image starts at the picture's corner and sizes the label.
    EXPECT_EQ(own->getViewSize(), CRect(40, 35, 140, 135));
    EXPECT_TRUE(colorNear(window.host->pixel(41, 37), CColor(1, 2, 7)));
    EXPECT_TRUE(colorNear(window.host->pixel(75, 25), kBlueCColor));
    // x 70 is the label's left edge, so it shows the red frame while the inside at x 75 shows the
    // blue back colour.
    EXPECT_TRUE(colorNear(window.host->pixel(70, 25), kRedCColor));
    // Default colours are transparent: the frame's black shows.
    EXPECT_TRUE(colorNear(window.host->pixel(90, 25), kBlackCColor));
    EXPECT_EQ(plain->getTag(), 0);
    EXPECT_EQ(plain->getListener(), nullptr);
}

TEST_F(LabelTest, LongTextsAreCut)
{
    auto* label = addLabel(CRect(0, 0, 10, 10), nullptr, kLeftText);
    EXPECT_STREQ(label->getText(), "");
    const std::string longer(400, 'x');
    label->setText(longer.c_str());
    // A 400-character text is kept as its first 255 characters, and a null text reads back as "".
    EXPECT_EQ(std::string(label->getText()), std::string(255, 'x'));
}

TEST(ParamViewerTest, DrawsTextCentredAndHidesCleanly)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    HeadlessWindow window(100, 60);
    auto* page = window.add(new CViewContainer(CRect(0, 0, 100, 60)));
    page->setBackgroundColor(kBlueCColor);
    auto* viewer = window.add(
        new CParamViewer(CRect(10, 10, 60, 22), nullptr, font.get(), kRedCColor, kGreenCColor),
        page);
    // The shorter "A" replaces "----" entirely; no dashes remain next to it.
    viewer->setText("----");
    viewer->setText("A");
    window.host->renderAll();
    // Layout (13, 10)-(60, 21), start (13, 9): int((11 − 9) / 2) + 1 lower = row 11.
    EXPECT_EQ(glyphAt(window, 13, 11), 'A');
    EXPECT_EQ(glyphAt(window, 13, 10), 0);
    EXPECT_EQ(glyphAt(window, 12, 11), 0);
    // The first colour fills the inside (x 40) and the second shows at the left edge (x 10).
    EXPECT_TRUE(colorNear(window.host->pixel(40, 15), kRedCColor));
    EXPECT_TRUE(colorNear(window.host->pixel(10, 15), kGreenCColor));

    viewer->setShown(false);
    // Hiding marks the viewer's area for redraw at once, so the next partial render paints the
    // page's blue over all of it.
    EXPECT_FALSE(window.host->pendingRect().isEmpty());
    window.host->render();
    for (int x : {10, 13, 40, 59})
        EXPECT_TRUE(colorNear(window.host->pixel(x, 15), kBlueCColor)) << x;

    viewer->setShown(true);
    window.host->render();
    EXPECT_EQ(glyphAt(window, 13, 11), 'A');
}

TEST(ParamViewerTest, ImageAndTextBuffer)
{
    auto picture = coordinatePicture();
    HeadlessWindow window(100, 60);
    auto* viewer = window.add(
        new CParamViewer(CRect(10, 10, 30, 22), picture.get(), nullptr, kRedCColor, kRedCColor));
    EXPECT_STREQ(viewer->getText(), "");
    window.host->renderAll();
    // The image starts at the viewer's corner: frame (29, 21) shows picture point (19, 11).
    EXPECT_TRUE(colorNear(window.host->pixel(10, 10), CColor(0, 0, 7)));
    EXPECT_TRUE(colorNear(window.host->pixel(29, 21), CColor(19, 11, 7)));

    const std::string longer(1000, 'z');
    viewer->setText(longer.c_str());
    // Unlike the label's 255-character limit, the viewer keeps a 1000-character text whole.
    EXPECT_EQ(std::string(viewer->getText()), longer);
    viewer->setText(nullptr);
    EXPECT_STREQ(viewer->getText(), "");
}

}  // namespace
}  // namespace bf
