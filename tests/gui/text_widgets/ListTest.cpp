// The list (CLst) and the drop-down box with its pop-up list, driven by mouse events in a
// headless frame.
#include "FixtureFont.h"
#include "ToolkitSupport.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Lst.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace bf {
namespace {

using namespace bf::test;

int glyphAt(HeadlessWindow& w, int x, int y)
{
    return fixtureGlyphOf(w.host->pixel(x, y));
}

// One listener call: which call, the sender's tag and its value at that moment.
struct Event
{
    std::string what;
    int32_t tag;
    float value;
};

// Keeps every listener call in arrival order, so the tests can compare whole sequences, including
// which tag reported first.
class Recorder : public IControlListener
{
public:
    void valueChanged(CControl* c) override
    {
        events.push_back({"changed", c->getTag(), c->getValue()});
    }
    void controlBeginEdit(CControl* c) override { events.push_back({"begin", c->getTag(), 0}); }
    void controlEndEdit(CControl* c) override { events.push_back({"end", c->getTag(), 0}); }

    // The events other than the mouse entering or leaving a list.
    std::vector<std::string> changes() const
    {
        std::vector<std::string> out;
        for (const Event& e : events) {
            // Hover reports carry the marker values kListMouseEntered and kListMouseLeft; dropping
            // them leaves only choices and edits to compare.
            if (e.value == kListMouseEntered || e.value == kListMouseLeft)
                continue;
            // Values are printed as value × 128 rounded: 1/128 shows as 1, 1.0 as 128 and an index
            // value of 29 as 3712.
            out.push_back(e.what + " " + std::to_string(e.tag) + " " +
                          std::to_string(static_cast<int>(std::lround(e.value * 128))));
        }
        return out;
    }
    std::vector<Event> events;
};

using Strings = std::vector<std::string>;

class DropdownTest : public ::testing::Test
{
protected:
    static constexpr int32_t kTag = 5;

    DropdownTest()
    {
        page = window.add(new CViewContainer(CRect(0, 0, 200, 150)));
        page->setBackgroundColor(kBlueCColor);
        // The box is 14 pixels high (y 20..34) and reports to the recorder under tag 5. All
        // members are built before this body runs, and font and recorder, declared before window,
        // outlive the widgets.
        box = window.add(new CDropdownLst(CRect(20, 20, 80, 34), &recorder, kTag), page);
        box->setFonts(font.get(), font.get());
        for (const char* item : {"One", "Two", "Three"})
            box->addItem(item);
    }

    SharedPointer<CBmpFont> font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    Recorder recorder;
    HeadlessWindow window{200, 150};
    CViewContainer* page = nullptr;
    CDropdownLst* box = nullptr;
};

TEST_F(DropdownTest, ThreeItemsAtPointNineShowTheThird)
{
    // Index follows value × 128: 0.9 gives 115.2, beyond the last item, so the third item (index
    // 2) is chosen.
    box->setValue(0.9f);
    EXPECT_EQ(box->getSelectedIndex(), 2);
    EXPECT_STREQ(box->getSelectedText(), "Three");
    window.host->renderAll();
    // Text at the box's corner + (5, 0), centred: 20 + int((14 − 9) / 2) + 1 = 23.
    EXPECT_EQ(glyphAt(window, 25, 23), 'T');
    EXPECT_EQ(glyphAt(window, 25, 22), 0);
    EXPECT_EQ(glyphAt(window, 30, 25), 'h');
    EXPECT_TRUE(colorNear(window.host->pixel(60, 27), kBlackCColor));
    EXPECT_TRUE(colorNear(window.host->pixel(20, 27), kGreyCColor));
}

TEST_F(DropdownTest, ValuesOutsideTheItemsSelectTheLastOrNone)
{
    struct Case
    {
        float value;
        int32_t index;
        const char* text;
    };
    // 1/128 selects index 1; anything above the last index, infinity included, selects the last;
    // −0.001 (−0.128 × 128) still selects 0, while −0.5, −infinity and NaN select none and show
    // "".
    for (const Case& c : {Case{0.f, 0, "One"}, Case{1.f / 128, 1, "Two"}, Case{1.f, 2, "Three"},
                          Case{2.f, 2, "Three"}, Case{-0.001f, 0, "One"}, Case{-0.5f, -1, ""},
                          Case{std::numeric_limits<float>::quiet_NaN(), -1, ""},
                          Case{std::numeric_limits<float>::infinity(), 2, "Three"},
                          Case{-std::numeric_limits<float>::infinity(), -1, ""}}) {
        box->setValue(c.value);
        EXPECT_EQ(box->getSelectedIndex(), c.index) << c.value;
        EXPECT_STREQ(box->getSelectedText(), c.text) << c.value;
        // Each state, no selection included, is drawn once so drawing an empty selection is
        // exercised.
        window.host->renderAll();
    }
    // Clearing the box also empties its pop-up list, so no value can select anything afterwards.
    box->clearItems();
    box->setValue(0.5f);
    EXPECT_EQ(box->getSelectedIndex(), -1);
    EXPECT_STREQ(box->getSelectedText(), "");
    EXPECT_EQ(box->getPopup()->getItemCount(), 0);
}

TEST_F(DropdownTest, ClickOpensTheListBelowAndAChoiceClosesIt)
{
    window.host->click(CPoint(30, 25));
    ASSERT_TRUE(box->isOpen());
    CLst* list = box->getPopup();
    EXPECT_EQ(list->getParentView(), page);
    EXPECT_EQ(list->getTag(), CDropdownLst::kPopupTag);
    // Three rows of 9 + 3 pixels just below the box.
    EXPECT_EQ(list->getViewSize(), CRect(20, 34, 80, 70));
    window.host->render();
    EXPECT_EQ(glyphAt(window, 25, 48), 'T');  // row 1 "Two": 46 + 1 + 1
    // Opening is reported once under tag 9999 with value 0.
    EXPECT_EQ(recorder.changes(), Strings({"changed 9999 0"}));

    // y 50 lies in row (50 − 34) / 12 = 1, "Two"; the choice reports tag 9999, then the box's tag
    // 5 with 1/128, then tag 9999 with 1.0.
    window.host->click(CPoint(30, 50));
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(box->isClosing());
    EXPECT_EQ(list->getParentView(), nullptr);
    EXPECT_EQ(box->getSelectedIndex(), 1);
    EXPECT_STREQ(box->getSelectedText(), "Two");
    EXPECT_FLOAT_EQ(box->getValue(), 1.f / 128);
    EXPECT_EQ(recorder.changes(), Strings({"changed 9999 0", "changed 5 1", "changed 9999 128"}));
    // The list's area shows the page again.
    window.host->render();
    EXPECT_TRUE(colorNear(window.host->pixel(25, 48), kBlueCColor));
    EXPECT_EQ(glyphAt(window, 25, 23), 'T');
}

TEST_F(DropdownTest, AClickElsewhereClosesWithoutAChoiceAndGoesOn)
{
    std::vector<std::string> log;
    window.add(new LogView(CRect(100, 100, 150, 140), "other", log), page);
    window.host->click(CPoint(30, 25));
    ASSERT_TRUE(box->isOpen());
    // A click outside the open list closes it with no choice, reported again as tag 9999 with 0,
    // and still reaches the view under the point.
    window.host->click(CPoint(120, 120));
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getPopup()->getParentView(), nullptr);
    EXPECT_EQ(box->getValue(), 0.f);
    EXPECT_EQ(recorder.changes(), Strings({"changed 9999 0", "changed 9999 0"}));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "other entered 120,120");
    EXPECT_NE(std::find(log.begin(), log.end(), "other down 120,120"), log.end());
}

TEST_F(DropdownTest, AClickOnTheOpenBoxClosesIt)
{
    window.host->click(CPoint(30, 25));
    ASSERT_TRUE(box->isOpen());
    // The click that closes the list does not reopen it; only the next click does.
    window.host->click(CPoint(30, 25));
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getPopup()->getParentView(), nullptr);
    window.host->click(CPoint(30, 25));
    EXPECT_TRUE(box->isOpen());
}

TEST_F(DropdownTest, NoOpeningWithAltDisabledOrWithoutText)
{
    // Each of an Alt-click, a disabled box and a hidden text keeps the list closed.
    window.host->click(CPoint(30, 25), kLButton | kAlt);
    EXPECT_FALSE(box->isOpen());
    box->setMouseEnabled(false);
    window.host->click(CPoint(30, 25));
    EXPECT_FALSE(box->isOpen());
    box->setMouseEnabled(true);
    box->showText = false;
    window.host->click(CPoint(30, 25));
    EXPECT_FALSE(box->isOpen());
}

TEST_F(DropdownTest, OpenInFrameGoesBelowTheBoxInFrameCoordinates)
{
    auto* panel = window.add(new CViewContainer(CRect(30, 40, 200, 150)), page);
    // The panel at (30, 40) puts this box at frame (40, 45)–(100, 59); opening in the frame places
    // the list at the box's bottom-left corner there, (40, 59).
    auto* inner = window.add(new CDropdownLst(CRect(10, 5, 70, 19), &recorder, 6), panel);
    inner->setFonts(font.get(), font.get());
    inner->addItem("a");
    inner->addItem("b");
    inner->setOpenInFrame(1);
    window.host->click(CPoint(45, 50));
    ASSERT_TRUE(inner->isOpen());
    CLst* list = inner->getPopup();
    EXPECT_EQ(list->getParentView(), window.frame);
    EXPECT_EQ(list->getViewSize().getTopLeft(), CPoint(40, 59));
    EXPECT_EQ(window.frame->getFocusView(), list);
    // y 73 − 59 = 14 is in the second 12-pixel row, item "b"; closing also clears the frame's
    // focus.
    window.host->click(CPoint(45, 73));  // second row: 59 + 12 ..
    EXPECT_FALSE(inner->isOpen());
    EXPECT_STREQ(inner->getSelectedText(), "b");
    EXPECT_EQ(list->getParentView(), nullptr);
    EXPECT_EQ(window.frame->getFocusView(), nullptr);
}

TEST_F(DropdownTest, WidenAndMoveThePopup)
{
    // The list's x span 20..80 grows 4 to the left and 6 to the right, 16..86; moving by 2 puts
    // its top at 34 + 2 = 36 and its bottom at 36 + 36 = 72.
    box->widenPopup(4, 6);
    box->movePopup(2);
    EXPECT_EQ(box->getPopup()->getViewSize(), CRect(16, 36, 86, 72));
    window.host->click(CPoint(30, 25));
    // x 84 lies only in the widened part; y 40 − 36 = 4 is row 0, "One".
    window.host->click(CPoint(84, 40));  // inside the widened part
    EXPECT_STREQ(box->getSelectedText(), "One");
}

TEST_F(DropdownTest, TheListReportsTheMouseThroughTheBoxListener)
{
    window.host->click(CPoint(30, 25));
    recorder.events.clear();
    CLst* list = box->getPopup();
    // y 40 is 6 pixels into the list, row 0; the enter report comes from the list's own tag
    // through the box's listener.
    window.host->mouseMove(CPoint(30, 40));
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back().tag, CDropdownLst::kPopupTag);
    EXPECT_EQ(recorder.events.back().value, kListMouseEntered);
    EXPECT_EQ(list->getHoverIndex(), 0);
    EXPECT_EQ(list->getValue(), 0.f);  // restored after the report
    // (60 − 34) / 12 = 2, the third row.
    window.host->mouseMove(CPoint(30, 60));
    EXPECT_EQ(list->getHoverIndex(), 2);
    window.host->mouseMove(CPoint(150, 10));
    EXPECT_EQ(recorder.events.back().value, kListMouseLeft);
    EXPECT_EQ(list->getHoverIndex(), -1);
}

TEST_F(DropdownTest, CustomTextIsShownAndAlwaysReported)
{
    // Choosing the already selected item without custom text sends nothing; with custom text set,
    // the same choice is reported and the box shows "Mid" instead of the item.
    box->itemChosen(0);  // same value, no custom text: not reported
    EXPECT_TRUE(recorder.changes().empty());
    box->setCustomText("Mid");
    EXPECT_STREQ(box->getCustomText(), "Mid");
    box->itemChosen(0);
    EXPECT_EQ(recorder.changes(), Strings({"changed 5 0"}));
    window.host->renderAll();
    EXPECT_EQ(glyphAt(window, 25, 23), 'M');
    box->setCustomText(nullptr);
    EXPECT_EQ(box->getCustomText(), nullptr);
}

TEST(LstTest, ColumnsOf27RowsAndValueModes)
{
    Recorder recorder;
    HeadlessWindow window(200, 150);
    auto* list = window.add(new CLst(CRect(0, 0, 100, 130), &recorder, 7));
    list->setRowHeight(10);
    list->setColumnWidth(50);
    for (int i = 0; i < 30; ++i)
        list->addItem(("r" + std::to_string(i)).c_str());
    EXPECT_STREQ(list->getItemText(29), "r29");
    EXPECT_EQ(list->getItemText(30), nullptr);
    // Columns hold 27 rows whatever the view's height: 30 items need two 50-pixel columns and 27
    // rows of 10, (100, 270).
    EXPECT_EQ(list->sizeForItems(30), CPoint(100, 270));

    // Column 1 starts at index 27, so row 2 there is index 29; in index mode the value is 29,
    // printed as 29 × 128 = 3712, between begin and end reports.
    window.host->click(CPoint(55, 25));  // column 1, row 2
    EXPECT_EQ(list->getValue(), 29.f);
    EXPECT_EQ(recorder.changes(), Strings({"begin 7 0", "changed 7 3712", "end 7 0"}));

    recorder.events.clear();
    window.host->click(CPoint(55, 35));  // index 30 does not exist
    // A right click reports nothing, like the click on index 30, which has no item.
    window.host->click(CPoint(5, 5), kRButton);
    EXPECT_TRUE(recorder.changes().empty());

    list->setValueMode(CLst::kValueFraction);
    window.host->click(CPoint(5, 15));
    // In fraction mode row 1 of 30 items gives the value 1/30.
    EXPECT_FLOAT_EQ(list->getValue(), 1.f / 30);

    list->clearItems();
    EXPECT_EQ(list->getItemCount(), 0);
    // With no items every point maps to −1.
    EXPECT_EQ(list->indexAt(CPoint(5, 5)), -1);
    list->addItem("again");
    EXPECT_STREQ(list->getItemText(0), "again");
}

TEST(LstTest, MarkedRowsAreDrawnInBrackets)
{
    auto font = makeOwned<CBmpFont>("tw_font.png", "tw_font.png.gdr");
    HeadlessWindow window(200, 100);
    auto* list = window.add(new CLst(CRect(0, 0, 100, 60)));
    list->setFonts(font.get(), nullptr);
    // A marked row is drawn in brackets with its trailing spaces dropped: '[' at x 3, "Head" 4 × 5
    // wide from x 8, so ']' lands at 8 + 20 = 28.
    list->addItem("Head  ", true);
    list->addItem("ab");
    const std::string longName(200, 'n');
    // A 200-character name is stored cut to SList::kMaxName characters.
    EXPECT_EQ(std::string(list->addItem(longName.c_str())->name).size(), SList::kMaxName);
    window.host->renderAll();
    // Row 0 from y 0, 12 high: glyphs from y 2; text from x 3.
    EXPECT_EQ(glyphAt(window, 3, 4), '[');
    EXPECT_EQ(glyphAt(window, 8, 4), 'H');
    EXPECT_EQ(glyphAt(window, 28, 4), ']');
    EXPECT_EQ(glyphAt(window, 33, 4), 0);
    // Row 1 starts at y 12, so its glyphs start at y 14 and y 16 reads them.
    EXPECT_EQ(glyphAt(window, 3, 16), 'a');
}

TEST(LstTest, HoverTakesFrameCoordinates)
{
    HeadlessWindow window(200, 150);
    auto* panel = window.add(new CViewContainer(CRect(50, 50, 200, 150)));
    auto* list = window.add(new CLst(CRect(0, 0, 60, 60)), panel);
    list->addItem("a");
    list->addItem("b");
    IHoverList* hover = list;
    // The panel shifts the list by (50, 50): frame y 63 is 13 into the list, row 1.
    EXPECT_TRUE(hover->hover(CPoint(55, 63)));
    EXPECT_EQ(list->getHoverIndex(), 1);
    // Frame y 80 is 30 into the list, row 2, which has no item, so hover reports false and clears
    // the index.
    EXPECT_FALSE(hover->hover(CPoint(55, 80)));  // below the rows
    EXPECT_EQ(list->getHoverIndex(), -1);
    hover->hover(CPoint(55, 55));
    hover->clearHover();
    EXPECT_EQ(list->getHoverIndex(), -1);
}

}  // namespace
}  // namespace bf
