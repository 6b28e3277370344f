// CExactClicker and the click-map reader.
#include "gui/widgets/ExactClicker.h"
#include "tests/gui/control_widgets/ControlSupport.h"

#include <string>

namespace bf::test {
namespace {

// The clicker over a whole 945 × 582 window, reading the embedded test map.
class ExactClicker : public ::testing::Test
{
protected:
    ExactClicker() : w(945, 582)
    {
        // The clicker covers the window, whose 582 rows match the kit picture's height.
        clicker = w.add(new CExactClicker(CRect(0, 0, 945, 582), &w.listener, 560, kit.get()));
    }
    // Clearing first keeps an earlier click from counting; each click must produce exactly one
    // valueChanged.
    float clickAt(CPoint where)
    {
        w.listener.changes.clear();
        w.host().click(where);
        EXPECT_EQ(w.listener.changes.size(), 1u);
        return w.listener.lastValue();
    }
    ControlWindow w;
    SharedPointer<CBitmap> kit = picture("cw_kit.png");
    CExactClicker* clicker = nullptr;
};

TEST_F(ExactClicker, ReportsTheNoteOfTheSpanUnderTheMouseOver128)
{
    // The row count comes from the picture's height, not from the clicker's size.
    EXPECT_EQ(clicker->getRowCount(), kCwKitRows);
    EXPECT_EQ(clicker->getSpanCount(), 5) << "the span beyond the picture is dropped";
    struct Case
    {
        CPoint where;
        float value;
    };
    // Span ends are inclusive (564 and 590 hit, 563 and 591 miss), a fractional y stays in its
    // row, at (18, 100) both row-100 spans cover x and the first listed (36) wins, a note-0 span
    // reports 0 like empty space, and row 47 beside a mapped row is empty.
    const Case cases[] = {
        {{564, 46}, 57.f / 128},
        {{590, 46.9}, 57.f / 128},
        {{563, 46}, 0},
        {{591, 46}, 0},
        {{300, 399}, 38.f / 128},
        {{18, 100}, 36.f / 128},
        {{25, 100}, 42.f / 128},
        {{55, 200}, 0},
        {{577, 47}, 0},
        {{10, 10}, 0},
        {{5, 581}, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(clickAt(c.where), c.value) << c.where.x << "," << c.where.y;
    EXPECT_EQ(w.listener.log.size(), 2 * std::size(cases)) << "one gesture per click";
}

TEST_F(ExactClicker, WithoutListenerTheClickPassesOn)
{
    clicker->setListener(nullptr);
    // With no listener the clicker reports the mouse-down as unhandled instead of consuming it.
    EXPECT_EQ(w.host().mouseDown({570, 46}), kMouseEventNotHandled);
}

TEST_F(ExactClicker, DrawsNothing)
{
    w.host().renderAll();
    // Only the black background appears where the clicker lies after a full render.
    EXPECT_TRUE(colorNear(w.host().pixel(5, 5), kBlackCColor));
}

TEST(KitHitMapReader, HostileTextsGiveWhatCanBeRead)
{
    struct Case
    {
        std::string text;
        bool ok;
        size_t spans;
    };
    // The array keeps the NUL inside the text and sizeof minus one drops only the terminator, so
    // the string passes it through; only the span before it is read.
    static constexpr char kWithZero[] = "bfhitmap 1\nspans 2\n1 0 5 36\n\0\n2 3 4 38\n";
    const std::string good = "bfhitmap 1\nspans 2\n1 0 5 36\n2 3 4 38\n";
    // With 10 rows: the header must be exactly "bfhitmap 1" or the read fails; a bad or missing
    // spans count still succeeds with none; reading stops at the declared count; a span needs
    // exactly four integers, a row from 0 to 9, a start not past its end and a note from 0 to 127;
    // coordinates as large as 99999999999 are rejected though such a spans count is accepted.
    const Case cases[] = {
        {good, true, 2},
        {"# c\n\n#\r\nbfhitmap 1\r\nspans 2\r\n1 0 5 36\r\n# mid\r\n2 3 4 38", true, 2},
        {"", false, 0},
        {"# only a comment", false, 0},
        {"bfhitmap 2\nspans 1\n1 0 5 36\n", false, 0},
        {"bfhitmapx 1\nspans 1\n1 0 5 36\n", false, 0},
        {"spans 1\n1 0 5 36\n", false, 0},
        {"bfhitmap 1", true, 0},
        {"bfhitmap 1\nspans -3\n1 0 5 36\n", true, 0},
        {"bfhitmap 1\nspans x\n1 0 5 36\n", true, 0},
        {"bfhitmap 1\n1 0 5 36\n", true, 0},
        {"bfhitmap 1\nspans 1\n1 0 5 36\n2 3 4 38\n", true, 1},
        {"bfhitmap 1\nspans 99999999999\n1 0 5 36\n", true, 1},
        {"bfhitmap 1\nspans 99999999999999999999999\n1 0 5 36\n", true, 0},
        {"bfhitmap 1\nspans 6\n1 0 5\n1 0 5 36 7\n1 x 5 36\n-1 0 5 36\n10 0 5 36\n1 9 5 36\n", true,
         0},
        {"bfhitmap 1\nspans 3\n1 0 5 128\n1 0 5 -1\n1 0 5 0\n", true, 1},
        {"bfhitmap 1\nspans 2\n1 -99999999999 5 36\n1 0 99999999999 36\n", true, 0},
        {std::string(kWithZero, sizeof(kWithZero) - 1), true, 1},
        {"bfhitmap 1\nspans 1\n1 0 5 36" + std::string(100000, ' ') + "\n", true, 1},
        {"bfhitmap 1\nspans 1\n" + std::string(100000, '9') + " 0 5 36\n", true, 0},
    };
    for (const Case& c : cases) {
        std::vector<KitHitSpan> spans;
        // The 10 is the row count that span rows are checked against.
        EXPECT_EQ(readKitHitMap(c.text, 10, spans), c.ok) << c.text.substr(0, 60);
        EXPECT_EQ(spans.size(), c.spans) << c.text.substr(0, 60);
    }
}

TEST(KitHitMapReader, ReplacingTheMapOfAClicker)
{
    auto kit = picture("cw_kit.png");
    auto clicker = owned(new CExactClicker(CRect(0, 0, 20, 20), nullptr, 1, kit.get()));
    // A failed load leaves no spans, so every point reads 0.
    EXPECT_FALSE(clicker->loadHitMap("garbage"));
    EXPECT_EQ(clicker->getSpanCount(), 0);
    EXPECT_EQ(clicker->valueAt({570, 46}), 0.f);
    // Out-of-order rows are found; within a row the first span listed wins.
    EXPECT_TRUE(clicker->loadHitMap("bfhitmap 1\nspans 3\n9 0 9 38\n3 0 9 36\n3 0 9 42\n"));
    EXPECT_FLOAT_EQ(clicker->valueAt({4, 3}), 36.f / 128);
    // y 9.5 falls in row 9; points above row 0 or far past the last row read 0.
    EXPECT_FLOAT_EQ(clicker->valueAt({4, 9.5}), 38.f / 128);
    EXPECT_EQ(clicker->valueAt({4, -0.5}), 0.f);
    EXPECT_EQ(clicker->valueAt({4, 1e12}), 0.f);

    // Without a picture the clicker holds no spans and every point reads 0.
    auto noPicture = owned(new CExactClicker(CRect(0, 0, 20, 20), nullptr, 1, nullptr));
    EXPECT_EQ(noPicture->getSpanCount(), 0);
    EXPECT_EQ(noPicture->valueAt({0, 0}), 0.f);
}

}  // namespace
}  // namespace bf::test
