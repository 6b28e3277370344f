// CAboutView: links, texts, pictures.
#include "gui/widgets/AboutView.h"
#include "gui/widgets/BmpFont.h"
#include "tests/gui/control_widgets/ControlSupport.h"

namespace bf::test {
namespace {

// A 100 × 80 about view at (50, 60) with two links.
class AboutView : public ::testing::Test
{
protected:
    AboutView()
    {
        about = w.add(new CAboutView(CRect(50, 60, 150, 140), &w.listener, background.get()));
        // The first tag is the close tag and the second the link tag, as the copy test reads them
        // back; the view's own tag also ends up as the close tag.
        about->setTags(10006, 10007);
        // Link rectangles are in view coordinates, and the view sits at (50, 60), so link 0 covers
        // window x 60–79 and y 70–79, and link 1 covers y 90–99.
        about->addLink(CRect(10, 10, 30, 20), "https://example.org/help", 0.25f, true);
        about->addLink(CRect(10, 30, 30, 40), "https://example.org/off", 0.75f, false);
        // The view's own value matches neither link, so a reported 0.25 or 0.75 can only come from
        // a link click.
        about->setValue(0.5f);
    }
    ControlWindow w;
    SharedPointer<CBitmap> background = picture("cw_about.png");
    CAboutView* about = nullptr;
};

TEST_F(AboutView, LinkClickReportsTheLinkTagAndValueElsewhereTheCloseTag)
{
    struct Case
    {
        CPoint where;  // window pixels
        int32_t tag;
        float value;
        const char* target;
    };
    const Case cases[] = {
        {{60, 70}, 10007, 0.25f, "https://example.org/help"},  // top-left corner of link 0
        {{79, 79}, 10007, 0.25f, "https://example.org/help"},  // last pixel inside
        {{80, 75}, 10006, 0.25f, ""},                          // right edge is outside
        {{60, 95}, 10007, 0.75f, "https://example.org/off"},   // disabled links report too
        {{140, 130}, 10006, 0.75f, ""},
    };
    // Rows run in order on one view, so the value on a close-tag row is what the previous link
    // click left: 0.25 after link 0, 0.75 after link 1.
    for (const Case& c : cases) {
        w.host().click(c.where);
        ASSERT_FALSE(w.listener.changes.empty());
        EXPECT_EQ(w.listener.changes.back().tag, c.tag) << c.where.x << "," << c.where.y;
        EXPECT_FLOAT_EQ(w.listener.changes.back().value, c.value);
        EXPECT_STREQ(about->currentLinkTarget(), c.target);
    }
}

TEST_F(AboutView, HandCursorOnlyOverEnabledLinks)
{
    // (65, 75) is view point (15, 15), inside enabled link 0; (65, 95) is (15, 35), inside the
    // disabled link 1.
    w.host().mouseMove({65, 75});
    EXPECT_EQ(w.host().cursor(), kCursorHand);
    w.host().mouseMove({65, 95});
    EXPECT_EQ(w.host().cursor(), kCursorDefault);
    w.host().mouseMove({65, 75});
    // After the hand cursor is back, leaving the view altogether must still restore the default.
    w.host().mouseMove({5, 5});
    EXPECT_EQ(w.host().cursor(), kCursorDefault);
}

TEST_F(AboutView, DrawsBackgroundTextsAndPicturesInParentCoordinates)
{
    auto font = owned(new CBmpFont("cw_font.png", "cw_font.gdr"));
    auto strip = picture("cw_strip.png");
    // The rectangle is relative to the view, so the first glyph lands at (70, 110) in the window.
    about->addText("AB", font.get(), CRect(20, 50, 90, 70));
    EXPECT_EQ(about->addPicture(strip.get(), 55, 65), 0);
    w.host().renderAll();
    EXPECT_TRUE(colorNear(w.host().pixel(52, 62), kCwAbout));
    // The text starts at the view's top-left plus its rectangle's: (70, 110).
    EXPECT_TRUE(colorNear(w.host().pixel(71, 111), kCwGlyph));
    EXPECT_TRUE(colorNear(w.host().pixel(69, 111), kCwAbout));
    // The picture sits at (55, 65) of the parent, not moved by the view's position.
    EXPECT_TRUE(colorNear(w.host().pixel(56, 66), kCwStrip[0]));
    // y 96 is 31 rows into the strip, inside its fourth 10-pixel frame.
    EXPECT_TRUE(colorNear(w.host().pixel(56, 96), kCwStrip[3]));
}

TEST_F(AboutView, CopyKeepsTagsLinksAndPictures)
{
    // The copy's own tag is expected to be the close tag, 10006.
    auto copy = owned(static_cast<CAboutView*>(about->newCopy()));
    EXPECT_EQ(copy->getCloseTag(), 10006);
    EXPECT_EQ(copy->getLinkTag(), 10007);
    EXPECT_EQ(copy->links().size(), 2u);
    EXPECT_EQ(copy->getTag(), 10006);
}

}  // namespace
}  // namespace bf::test
