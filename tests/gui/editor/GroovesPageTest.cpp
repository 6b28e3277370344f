// The grooves page with the real groove library: browser lists, the composer strip, the
// records sent to the processor and the processor's reports, driven by synthetic mouse events.
#include "grooves/GrooveExport.h"
#include "grooves/GrooveLibrary.h"
#include "gui/editor/GuiExport.h"
#include "gui/toolkit/ScrollView.h"
#include "gui/widgets/DropContainer.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Led.h"
#include "gui/widgets/MidiExporter.h"
#include "gui/widgets/OrvListControl.h"
#include "gui/widgets/ParamViewer.h"
#include "tests/grooves/SmfCheck.h"
#include "tests/gui/editor/EditorSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

namespace bf::test {
namespace {

constexpr int32_t kStyles = 567;
constexpr int32_t kGrooves = 568;
constexpr int32_t kFills = 569;
// The strip's rectangle on the grooves page.
constexpr CCoord kStripLeft = 326;
constexpr CCoord kStripTop = 463;
constexpr CCoord kStripY = 480;

// Records what the widgets hand to the exporter.
class RecordingExporter : public IMidiExporter
{
public:
    void dragOut(CView* from, const MidiExportRequest& request, DragEndedCallback done) override
    {
        drags.push_back(request);
        if (done)
            done(kDragCopied);
    }
    void openExportMenu(CView* from, const CPoint& where, const MidiExportRequest& request) override
    {
        menus.push_back(request);
    }
    std::vector<MidiExportRequest> drags;
    std::vector<MidiExportRequest> menus;
};

class GroovesPageTest : public EditorTest
{
protected:
    void openGrooves()
    {
        controller.values[55] = 0.5f;
        open();
        ASSERT_NE(gui->grooveLibrary(), nullptr);
        ASSERT_FALSE(gui->grooveLibrary()->superStyles().empty());
    }
    COrvListControl* list(int32_t index) const { return gui->browserList(index); }
    CDropContainer* strip() const { return gui->composerStrip(); }
    // A point of a view (its centre, or `dx`, `dy` from its top-left) in window pixels.
    CPoint windowPoint(CView* view, CCoord dx = -1, CCoord dy = -1) const
    {
        const CRect& r = view->getViewSize();
        CPoint p(dx < 0 ? (r.left + r.right) / 2 : r.left + dx,
                 dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy);
        view->getParentView()->localToFrame(p);
        const double zoom = gui->getFrame()->getZoom();
        return CPoint(p.x * zoom, p.y * zoom);
    }
    CPoint rowPoint(int32_t listIndex, int32_t row) const
    {
        list(listIndex)->scrollIntoView(row);
        return windowPoint(list(listIndex)->row(row));
    }
    void clickRow(int32_t listIndex, int32_t row) { host->click(rowPoint(listIndex, row)); }
    // Presses a row, drags it out of its rectangle and releases it at `to`.
    void dragRow(int32_t listIndex, int32_t row, CPoint to)
    {
        const CPoint from = rowPoint(listIndex, row);
        host->mouseDown(from);
        host->mouseMove(CPoint(from.x, from.y + 40), kLButton);
        host->mouseMove(to, kLButton);
        host->mouseUp(to);
    }
    // The first style row, intro styles aside, whose grooves satisfy `test`.
    int32_t styleRow(const std::function<bool(const GrooveStyle&)>& test = nullptr,
                     bool intro = false) const
    {
        const auto& superStyles = gui->grooveLibrary()->superStyles();
        for (int32_t i = 0; i < list(kStyles)->rowCount(); ++i) {
            const GrooveSlot& s = list(kStyles)->row(i)->content().slot;
            if (s.kind != GrooveSlot::kStyle)
                continue;
            const GrooveStyle& style = superStyles[s.superStyle].styles[s.style];
            if (!style.grooves.empty() && (style.grooves[0].name[0] == 'I') == intro &&
                (!test || test(style)))
                return i;
        }
        return -1;
    }
    // The records sent with `index`, in order.
    std::vector<GrooveSlot> records(int32_t index) const
    {
        std::vector<GrooveSlot> out;
        for (const auto& d : controller.dataLog) {
            GrooveSlot s;
            if (d.index == index && GrooveSlot::fromBytes(d.bytes.data(), d.bytes.size(), s))
                out.push_back(s);
        }
        return out;
    }
    std::vector<std::vector<uint8_t>> payloads(int32_t index) const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& d : controller.dataLog)
            if (d.index == index)
                out.push_back(d.bytes);
        return out;
    }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < strip()->blockCount(); ++i)
            out.push_back(strip()->block(i)->label());
        return out;
    }
    // Drags grooves 0.. of the style onto the end of the strip.
    void dragGroovesToStrip(int32_t style, int32_t count)
    {
        clickRow(kStyles, style);
        for (int32_t g = 0; g < count; ++g)
            dragRow(kGrooves, g, CPoint(kStripLeft + 575, kStripY));
    }
    // A record of groove g of the style, cut to `bars` bars.
    GrooveSlot grooveRecord(int32_t style, int32_t g, int32_t bars) const
    {
        GrooveSlot s = list(kStyles)->row(style)->content().slot;
        s.groove = g;
        s.kind = GrooveSlot::kGroove;
        s.countQuery = false;
        s.bars = bars;
        return s;
    }
};

TEST_F(GroovesPageTest, OpeningListsEverySuperStyleWithItsStyles)
{
    openGrooves();
    const auto& superStyles = gui->grooveLibrary()->superStyles();
    COrvListControl* styles = list(kStyles);
    int32_t row = 0;
    for (size_t s = 0; s < superStyles.size(); ++s) {
        ASSERT_LT(row, styles->rowCount());
        EXPECT_EQ(styles->row(row)->content().name, superStyles[s].name);
        EXPECT_EQ(styles->row(row)->content().slot.kind, GrooveSlot::kSuperStyle);
        ++row;
        for (size_t t = 0; t < superStyles[s].styles.size(); ++t, ++row) {
            EXPECT_EQ(styles->row(row)->content().name, superStyles[s].styles[t].name);
            EXPECT_EQ(styles->row(row)->content().slot.style, static_cast<int32_t>(t));
            EXPECT_NE(styles->row(row)->content().icon, nullptr);
        }
    }
    EXPECT_EQ(styles->rowCount(), row);
    // Rows stack downwards with the head's height, and the scroll area grows to them.
    EXPECT_EQ(styles->row(1)->getViewSize().top, styles->getViewSize().bottom);
    auto* area = dynamic_cast<CScrollView*>(gui->page(0));
    ASSERT_NE(area, nullptr);
    EXPECT_GE(area->getContainerSize().getHeight(), 19 * row);
    EXPECT_EQ(list(kGrooves)->rowCount(), 0);
    EXPECT_EQ(list(kFills)->rowCount(), 0);
    EXPECT_FALSE(gui->control(580)->isVisible());
    // The drag-and-drop hint shows where the name of the auditioned item will be.
    EXPECT_STREQ(gui->grooveNameDisplay()->getText(), "----");
    EXPECT_FALSE(gui->grooveNameDisplay()->isShown());
    EXPECT_TRUE(gui->control(0)->isVisible());
    EXPECT_EQ(strip()->getViewSize(), CRect(326, 463, 905, 497));
}

TEST_F(GroovesPageTest, StyleGrooveAndFillClicksSendTheirRecordsAndFillTheLists)
{
    openGrooves();
    const int32_t styleRowIndex = styleRow(
        [](const GrooveStyle& s) { return s.grooves.size() > 1 && s.grooves[1].fills.size() > 2; });
    ASSERT_GE(styleRowIndex, 0);
    const GrooveSlot styleSlot = list(kStyles)->row(styleRowIndex)->content().slot;
    const GrooveStyle& style =
        gui->grooveLibrary()->superStyles()[styleSlot.superStyle].styles[styleSlot.style];

    clickRow(kStyles, styleRowIndex);
    GrooveSlot sent = records(0).back();
    EXPECT_EQ(sent.kind, GrooveSlot::kSuperStyle);
    EXPECT_EQ(sent.superStyle, styleSlot.superStyle);
    EXPECT_EQ(sent.style, styleSlot.style);
    EXPECT_EQ(sent.reserved16, styleRowIndex);
    ASSERT_EQ(list(kGrooves)->rowCount(), static_cast<int32_t>(style.grooves.size()));
    EXPECT_TRUE(gui->control(580)->isVisible());

    clickRow(kGrooves, 1);
    sent = records(0).back();
    EXPECT_EQ(sent.kind, GrooveSlot::kGroove);
    EXPECT_EQ(sent.groove, 1);
    EXPECT_FALSE(sent.countQuery);
    EXPECT_FALSE(gui->control(580)->isVisible());
    ASSERT_EQ(list(kFills)->rowCount(), static_cast<int32_t>(style.grooves[1].fills.size()));
    EXPECT_TRUE(list(kGrooves)->row(1)->isActive());
    EXPECT_STREQ(gui->grooveNameDisplay()->getText(), style.grooves[1].name.data());
    EXPECT_TRUE(gui->grooveNameDisplay()->isShown());
    EXPECT_FALSE(gui->control(0)->isVisible());
    // The processor's play position reaches the auditioned row.
    gui->onProcessorValue(178, 0.5f);
    EXPECT_FLOAT_EQ(list(kGrooves)->row(1)->getPlayPosition(), 0.5f);

    clickRow(kFills, 2);
    sent = records(0).back();
    EXPECT_EQ(sent.kind, GrooveSlot::kFill);
    EXPECT_EQ(sent.groove, 1);
    EXPECT_EQ(sent.fill, 2);
    // The groove stays chosen, the fill is auditioned now.
    EXPECT_TRUE(list(kGrooves)->row(1)->isSelected());
    EXPECT_FALSE(list(kGrooves)->row(1)->isActive());
    EXPECT_FLOAT_EQ(list(kGrooves)->row(1)->getPlayPosition(), 0.f);
    EXPECT_TRUE(list(kFills)->row(2)->isActive());
    gui->onProcessorValue(178, 0.25f);
    EXPECT_FLOAT_EQ(list(kFills)->row(2)->getPlayPosition(), 0.25f);

    // Another style: its rows are not the auditioned one.
    clickRow(kStyles, styleRowIndex + 1);
    gui->onProcessorValue(178, 0.5f);
    for (int32_t i = 0; i < list(kGrooves)->rowCount(); ++i)
        EXPECT_EQ(list(kGrooves)->row(i)->getPlayPosition(), 0.f);
    // Back to the first style: the groove and the fill chosen last come back, no hint.
    clickRow(kStyles, styleRowIndex);
    EXPECT_TRUE(list(kGrooves)->row(1)->isSelected());
    EXPECT_TRUE(list(kFills)->row(2)->isActive());
    EXPECT_FALSE(gui->control(580)->isVisible());
}

TEST_F(GroovesPageTest, IntroStylesHideTheBarsChoice)
{
    openGrooves();
    const int32_t introRow = styleRow(nullptr, true);
    const int32_t plainRow = styleRow();
    ASSERT_GE(introRow, 0);
    ASSERT_GE(plainRow, 0);
    clickRow(kStyles, introRow);
    EXPECT_FALSE(gui->control(562)->isVisible());
    clickRow(kStyles, plainRow);
    EXPECT_TRUE(gui->control(562)->isVisible());
}

// What the window shows after painting only what was invalidated, against a full repaint:
// pixels of `rect` (window pixels) that differ.
int stalePixels(HeadlessFrame& host, const CRect& rect)
{
    host.render();
    std::vector<CColor> partial;
    for (int y = int(rect.top); y < int(rect.bottom); ++y)
        for (int x = int(rect.left); x < int(rect.right); ++x)
            partial.push_back(host.pixel(x, y));
    host.renderAll();
    int stale = 0;
    size_t i = 0;
    for (int y = int(rect.top); y < int(rect.bottom); ++y)
        for (int x = int(rect.left); x < int(rect.right); ++x)
            stale += !(partial[i++] == host.pixel(x, y));
    return stale;
}

TEST_F(GroovesPageTest, TheBarsChoiceIsRepaintedWhenAStyleIsPicked)
{
    // In a host's window only invalidated areas are painted: the box showed blank after a
    // style was picked, until a groove was.
    openGrooves();
    host->renderAll();
    const CRect box = gui->control(562)->getViewSize();
    const int32_t introRow = styleRow(nullptr, true);
    const int32_t plainRow = styleRow();
    for (int32_t row : {plainRow, introRow, plainRow}) {
        clickRow(kStyles, row);
        ticks(3);
        EXPECT_EQ(stalePixels(*host, box), 0) << "after style row " << row;
    }
    // And when the processor moves the bars choice.
    gui->parameterChanged(142, 5.f / 128.f);
    ticks(3);
    EXPECT_EQ(stalePixels(*host, box), 0);
}

TEST_F(GroovesPageTest, CutNamesEndInAnEllipsisAndTheTipShowsThemWhole)
{
    openGrooves();
    clickRow(kStyles, styleRow());
    host->renderAll();
    COrvListControl* cut = nullptr;
    for (int32_t i = 0; i < list(kGrooves)->rowCount() && cut == nullptr; ++i)
        if (list(kGrooves)->row(i)->isNameCut())
            cut = list(kGrooves)->row(i);
    ASSERT_NE(cut, nullptr) << "a style with a name too long for the list";
    const std::string& name = cut->content().name;
    const std::string& shown = cut->shownName();
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
    // Rows that fit keep their names.
    for (int32_t i = 0; i < list(kGrooves)->rowCount(); ++i) {
        const COrvListControl* row = list(kGrooves)->row(i);
        if (!row->isNameCut()) {
            EXPECT_EQ(row->shownName(), row->content().name);
        }
    }

    // The pointer rests on the row: after a moment the tip shows the whole name past the
    // list's edge, and the row keeps the mouse.
    host->mouseMove(windowPoint(cut, 20));
    ticks(20);
    EXPECT_FALSE(cut->nameTip().isShown());
    ticks(40);
    ASSERT_TRUE(cut->nameTip().isShown());
    EXPECT_EQ(cut->nameTip().text(), name);
    const CRect tip = cut->nameTip().getViewSize();
    CPoint listEdge(list(kGrooves)->getViewSize().right, 0);
    list(kGrooves)->getParentView()->localToFrame(listEdge);
    EXPECT_GT(tip.right, listEdge.x);
    host->render();
    EXPECT_EQ(host->pixel(int(tip.right) - 2, int(tip.top + tip.bottom) / 2), CNameTip::kFillColor);
    EXPECT_TRUE(cut->isHovered());

    // Leaving the row takes it away; so does a press.
    host->mouseMove(CPoint(20, 560));
    EXPECT_FALSE(cut->nameTip().isShown());
    host->mouseMove(windowPoint(cut, 20));
    ticks(60);
    ASSERT_TRUE(cut->nameTip().isShown());
    host->click(windowPoint(cut, 20));
    EXPECT_FALSE(cut->nameTip().isShown());
}

TEST_F(GroovesPageTest, AHiddenBarsChoiceLeavesNoEmptyBox)
{
    // The box was part of the page picture: with an intro style's bars choice hidden, an
    // empty box stayed on the page. Hidden, its place looks like the panel beside it.
    openGrooves();
    const CRect box = gui->control(562)->getViewSize();
    const int x = int(box.right) - 13, y = int(box.top + box.bottom) / 2;
    const int beside = int(box.left) - 6;
    clickRow(kStyles, styleRow(nullptr, true));
    host->renderAll();
    EXPECT_EQ(host->pixel(x, y), host->pixel(beside, y));
    EXPECT_EQ(host->pixel(int(box.left) + 2, y), host->pixel(beside, y));
    clickRow(kStyles, styleRow());
    host->renderAll();
    EXPECT_EQ(host->pixel(x, int(box.top) + 1), CColor(0x12, 0x13, 0x16, 255));
}

TEST_F(GroovesPageTest, TheOpenBarsListOverTheGroovesTakesTheirMouse)
{
    openGrooves();
    clickRow(kStyles, styleRow());
    auto* bars = dynamic_cast<CDropdownLst*>(gui->control(562));
    host->click(centreOf(562));
    ASSERT_TRUE(bars->isOpen());
    CView* popup = bars->getPopup();
    host->mouseMove(windowPoint(popup, 10, 5));
    EXPECT_FALSE(list(kGrooves)->row(0)->getMouseEnabled());
    EXPECT_FALSE(list(kGrooves)->getMouseEnabled());
    host->mouseMove(CPoint(20, 560));
    EXPECT_TRUE(list(kGrooves)->row(0)->getMouseEnabled());
}

TEST_F(GroovesPageTest, BarsAndVelocityReachEveryRowAndBlock)
{
    openGrooves();
    dragGroovesToStrip(styleRow(), 2);
    ASSERT_EQ(strip()->blockCount(), 2);
    const CCoord width = strip()->block(1)->getWidth();
    dynamic_cast<CDropdownLst*>(gui->control(562))->itemChosen(3);
    for (int32_t i = 0; i < list(kGrooves)->rowCount(); ++i)
        EXPECT_EQ(list(kGrooves)->row(i)->content().slot.bars, 4);
    EXPECT_EQ(list(kGrooves)->row(0)->exportRequest().slot.bars, 4);
    auto* velocity = dynamic_cast<CLed*>(gui->control(561));
    velocity->childSelected(2);
    for (int32_t i = 0; i < list(kGrooves)->rowCount(); ++i)
        EXPECT_EQ(list(kGrooves)->row(i)->content().slot.velocityOffset, 27);
    // The blocks are resolved again with the offset and keep their widths; the processor
    // gets the composition again.
    EXPECT_EQ(strip()->block(1)->block().slot.velocityOffset, 27);
    EXPECT_EQ(strip()->block(1)->getWidth(), width);
    EXPECT_EQ(records(3).back().velocityOffset, 27);
}

TEST_F(GroovesPageTest, RowsOfTheListWidget)
{
    openGrooves();
    clickRow(kStyles, styleRow([](const GrooveStyle& s) { return s.grooves.size() >= 3; }));
    COrvListControl* grooves = list(kGrooves);
    const int32_t last = grooves->rowCount() - 1;
    // Selecting outside the rows does nothing; stepping stops at the ends and needs the
    // selected row to be the active one.
    grooves->select(1, true);
    grooves->select(last + 1, true);
    EXPECT_EQ(grooves->getSelected(), 1);
    grooves->select(last, true);
    EXPECT_FALSE(grooves->step(true));
    EXPECT_EQ(grooves->getSelected(), last);
    grooves->select(1, false);
    EXPECT_FALSE(grooves->step(true));
    EXPECT_EQ(grooves->getSelected(), 1);
    // A heading can be selected but never starts a drag.
    const CPoint heading = rowPoint(kStyles, 0);
    host->mouseDown(heading);
    host->mouseMove(CPoint(heading.x, heading.y + 60), kLButton);
    EXPECT_TRUE(list(kStyles)->row(0)->isSelected());
    EXPECT_FALSE(list(kStyles)->row(0)->isDragging());
    EXPECT_FALSE(strip()->hasPendingDrop());
    host->mouseUp(CPoint(heading.x, heading.y + 60));
    // Hovering a row draws it with the hover font.
    host->mouseMove(rowPoint(kGrooves, 0));
    EXPECT_TRUE(grooves->row(0)->isHovered());
    host->mouseMove(rowPoint(kGrooves, 1));
    EXPECT_FALSE(grooves->row(0)->isHovered());
}

TEST_F(GroovesPageTest, PreviousAndNextStepTheAuditionedList)
{
    openGrooves();
    clickRow(kStyles, styleRow([](const GrooveStyle& s) { return s.grooves.size() >= 2; }));
    clickRow(kGrooves, 0);
    host->click(centreOf(577));
    EXPECT_EQ(records(0).back().groove, 1);
    EXPECT_EQ(list(kGrooves)->getActive(), 1);
    host->click(centreOf(576));
    host->click(centreOf(576));
    EXPECT_EQ(records(0).back().groove, 0);
    EXPECT_EQ(list(kGrooves)->getActive(), 0);
    // With a fill auditioned the fill list steps.
    ASSERT_GE(list(kFills)->rowCount(), 2);
    clickRow(kFills, 0);
    host->click(centreOf(577));
    EXPECT_EQ(records(0).back().kind, GrooveSlot::kFill);
    EXPECT_EQ(records(0).back().fill, 1);
}

TEST_F(GroovesPageTest, DraggedGroovesLineUpAndMoveOnTheStrip)
{
    openGrooves();
    const int32_t style = styleRow([](const GrooveStyle& s) { return s.grooves.size() >= 4; });
    dynamic_cast<CDropdownLst*>(gui->control(562))->itemChosen(0);  // 1 bar each
    dragGroovesToStrip(style, 3);
    EXPECT_EQ(labels(), (std::vector<std::string>{"G01", "G02", "G03"}));
    // The processor gets a clear and one append per block after every change.
    ASSERT_FALSE(payloads(4).empty());
    std::vector<GrooveSlot> appended = records(3);
    ASSERT_GE(appended.size(), 3u);
    EXPECT_EQ(appended[appended.size() - 3].groove, 0);
    EXPECT_EQ(appended.back().groove, 2);
    // A drop near the boundary of blocks 2 and 3 inserts there.
    dragRow(kGrooves, 3, CPoint(kStripLeft + 2 * 34 + 3, kStripY));
    EXPECT_EQ(labels(), (std::vector<std::string>{"G01", "G02", "G04", "G03"}));
    // Moving the second block to the front.
    const CPoint from = windowPoint(strip()->block(1), 20);
    host->mouseDown(from);
    host->mouseMove(CPoint(from.x - 20, from.y), kLButton);
    EXPECT_GE(strip()->insertionMark(), 0);
    host->mouseMove(CPoint(kStripLeft + 2, kStripY), kLButton);
    EXPECT_EQ(strip()->insertionMark(), 0);
    host->mouseUp(CPoint(kStripLeft + 2, kStripY));
    EXPECT_EQ(labels(), (std::vector<std::string>{"G02", "G01", "G04", "G03"}));
    EXPECT_EQ(strip()->insertionMark(), -1);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(strip()->block(i)->getViewSize().left, 34 * i);
    appended = records(3);
    EXPECT_EQ(appended[appended.size() - 4].groove, 1);
}

TEST_F(GroovesPageTest, TheStripHoldsSeventeenBars)
{
    openGrooves();
    const int32_t style = styleRow();
    for (int32_t i = 0; i < 16; ++i)
        ASSERT_TRUE(strip()->add(grooveRecord(style, 0, 1)));
    EXPECT_FALSE(strip()->add(grooveRecord(style, 0, 2)));
    EXPECT_TRUE(strip()->add(grooveRecord(style, 0, 1)));
    EXPECT_FALSE(strip()->add(grooveRecord(style, 0, 1)));
    EXPECT_EQ(strip()->blockCount(), 17);
    EXPECT_EQ(strip()->usedWidth(), 579 - 1);
}

TEST_F(GroovesPageTest, ClearUndoAndClearThenDrop)
{
    openGrooves();
    const int32_t style = styleRow([](const GrooveStyle& s) { return s.grooves.size() >= 4; });
    dragGroovesToStrip(style, 3);
    host->click(centreOf(578));
    EXPECT_EQ(payloads(6).back(), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_TRUE(strip()->isCleared());
    EXPECT_FALSE(strip()->block(0)->isVisible());
    host->click(centreOf(579));
    EXPECT_EQ(labels(), (std::vector<std::string>{"G01", "G02", "G03"}));
    EXPECT_TRUE(strip()->block(2)->isVisible());
    EXPECT_EQ(payloads(6).back(), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Clear, then a drop: only the new block stays, and the clear can no longer be undone.
    host->click(centreOf(578));
    dragRow(kGrooves, 3, CPoint(kStripLeft + 300, kStripY));
    EXPECT_EQ(labels(), (std::vector<std::string>{"G04"}));
    EXPECT_FALSE(strip()->isCleared());
    EXPECT_TRUE(gui->control(578)->isVisible());
    EXPECT_FALSE(gui->control(579)->isVisible());
    EXPECT_EQ(payloads(6).back(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(records(3).back().groove, 3);
}

TEST_F(GroovesPageTest, BlocksShowTheirItemAndRemoveOrJumpOnClick)
{
    openGrooves();
    const int32_t style = styleRow([](const GrooveStyle& s) {
        return s.grooves.size() >= 2 && s.grooves[0].fills.size() >= 3;
    });
    clickRow(kStyles, style);
    clickRow(kGrooves, 0);
    dragRow(kFills, 2, CPoint(kStripLeft + 575, kStripY));
    dragRow(kGrooves, 1, CPoint(kStripLeft + 575, kStripY));
    ASSERT_EQ(strip()->blockCount(), 2);
    EXPECT_EQ(strip()->block(0)->label(), "F03");
    // A click on a block jumps there: position = x × bars × bar length ÷ width, 0 near the
    // left edge.
    CCollectorControl* second = strip()->block(1);
    host->mouseMove(windowPoint(second, 20, 25));
    host->click(windowPoint(second, 20, 25));
    std::vector<uint8_t> jump = payloads(5).back();
    ASSERT_EQ(jump.size(), 8u);
    int32_t index = 0;
    float position = 0;
    std::memcpy(&index, jump.data(), 4);
    std::memcpy(&position, jump.data() + 4, 4);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(position, static_cast<float>(20.0 * second->bars() * second->barLength() /
                                                 second->getWidth()));
    host->click(windowPoint(second, 5, 25));
    std::memcpy(&position, payloads(5).back().data() + 4, 4);
    EXPECT_EQ(position, 0.f);
    // The delete image hides the block; the next idle tick removes it.
    host->mouseMove(windowPoint(strip()->block(0), 10, 10));
    host->click(windowPoint(strip()->block(0), strip()->block(0)->getWidth() - 6, 6));
    EXPECT_FALSE(strip()->block(0)->isVisible());
    ticks(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"G02"}));
    EXPECT_EQ(strip()->block(0)->getViewSize().left, 0);
    EXPECT_EQ(records(3).back().groove, 1);
}

TEST_F(GroovesPageTest, PlayButtonsAndThePlayersReports)
{
    openGrooves();
    EXPECT_EQ(valueOf(563), 0.f);
    host->click(centreOf(563));
    EXPECT_EQ(payloads(1).back(), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(valueOf(564), 1.f);
    host->click(centreOf(566));
    EXPECT_EQ(payloads(2).back(), (std::vector<uint8_t>{1, 0, 0, 0}));
    for (int32_t play : {563, 564, 565})
        EXPECT_EQ(valueOf(play), 0.f);
    // The player's flags: bit 0 playing, bit 1 composer.
    const uint8_t groove = 1, composer = 3, stopped = 2;
    gui->onProcessorData(212, &groove, 1);
    EXPECT_EQ(valueOf(565), 1.f);
    EXPECT_EQ(valueOf(566), 0.f);
    gui->onProcessorData(212, &composer, 1);
    EXPECT_EQ(valueOf(565), 0.f);
    EXPECT_EQ(valueOf(566), 1.f);
    gui->onProcessorData(212, &stopped, 1);
    EXPECT_EQ(valueOf(566), 0.f);
    // Play positions of the composition: 196 names the block, 195 the fraction.
    const int32_t style = styleRow();
    strip()->add(grooveRecord(style, 0, 1));
    strip()->add(grooveRecord(style, 0, 1));
    gui->onProcessorValue(196, 1.f / 128.f);
    gui->onProcessorValue(195, 0.25f);
    EXPECT_FLOAT_EQ(strip()->block(1)->getPlayPosition(), 0.25f);
    EXPECT_EQ(strip()->block(0)->getPlayPosition(), -1.f);
    gui->onProcessorValue(196, 0.f);
    gui->onProcessorValue(195, 0.5f);
    EXPECT_EQ(strip()->block(1)->getPlayPosition(), -1.f);
}

TEST_F(GroovesPageTest, OpeningTheSettingsPageEndsTheAuditionedRowsProgress)
{
    openGrooves();
    clickRow(kStyles, styleRow());
    clickRow(kGrooves, 0);
    host->click(centreOf(563));
    gui->onProcessorValue(178, 0.5f);
    ASSERT_FLOAT_EQ(list(kGrooves)->row(0)->getPlayPosition(), 0.5f);
    host->click(centreOf(162));
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    EXPECT_EQ(payloads(1).back(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(list(kGrooves)->row(0)->getPlayPosition(), 0.f);
}

TEST_F(GroovesPageTest, TheStripIsRefilledFromTheProcessorWhenTheWindowOpens)
{
    makeEditor();
    // What the processor reports when the editor attaches, before the window is built.
    GrooveSlot record;
    record.kind = GrooveSlot::kGroove;
    record.bars = 1;
    for (int32_t g : {0, 1}) {
        record.groove = g;
        const auto bytes = record.toBytes();
        gui->onProcessorData(211, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // A record naming a groove this library does not have makes no block.
    record.groove = 9999;
    const auto bad = record.toBytes();
    gui->onProcessorData(211, bad.data(), static_cast<int32_t>(bad.size()));
    gui->onProcessorData(211, bad.data(), 10);
    gui->onProcessorValue(176, 0.f);
    openGrooves();
    EXPECT_EQ(labels().size(), 2u);
    EXPECT_TRUE(strip()->isCleared());
    EXPECT_TRUE(gui->control(579)->isVisible());
    EXPECT_FALSE(gui->control(578)->isVisible());
    // Refilling is not sent back.
    EXPECT_TRUE(payloads(3).empty());
    EXPECT_TRUE(payloads(4).empty());
    // Closed and opened again: the processor's records fill it again, without duplicates.
    gui->removed();
    ASSERT_EQ(gui->attached(nullptr, kPlatformTypeHeadless), Steinberg::kResultTrue);
    host = HeadlessFrame::of(gui->getFrame());
    EXPECT_EQ(strip()->blockCount(), 0);
    EXPECT_FALSE(gui->control(579)->isVisible());
}

TEST_F(GroovesPageTest, TheProcessorsRecordRestoresTheBrowser)
{
    controller.values[55] = 0.f;  // the kit page
    open();
    const int32_t style = styleRow([](const GrooveStyle& s) {
        return s.grooves.size() >= 2 && s.grooves[1].fills.size() >= 2;
    });
    GrooveSlot record = list(kStyles)->row(style)->content().slot;
    record.kind = GrooveSlot::kFill;
    record.groove = 1;
    record.fill = 1;
    auto bytes = record.toBytes();
    gui->onProcessorData(198, bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageKit);
    EXPECT_TRUE(list(kStyles)->row(style)->isSelected());
    EXPECT_TRUE(list(kGrooves)->row(1)->isSelected());
    EXPECT_FALSE(list(kGrooves)->row(1)->isActive());
    EXPECT_TRUE(list(kFills)->row(1)->isActive());
    EXPECT_FALSE(gui->control(580)->isVisible());
    gui->onProcessorValue(178, 0.75f);
    EXPECT_FLOAT_EQ(list(kFills)->row(1)->getPlayPosition(), 0.75f);

    // Records naming what this library does not have change nothing.
    const auto& superStyles = gui->grooveLibrary()->superStyles();
    struct Case
    {
        int32_t kind, superStyle, style, groove, fill;
    };
    const int32_t s = record.superStyle, t = record.style;
    for (const Case& c :
         {Case{GrooveSlot::kStyle, static_cast<int32_t>(superStyles.size()), 0, 0, 0},
          Case{GrooveSlot::kStyle, s, 999, 0, 0}, Case{GrooveSlot::kGroove, s, t, 9999, 0},
          Case{GrooveSlot::kFill, s, t, 1, 9999}, Case{GrooveSlot::kFill, -1, t, 1, 0}}) {
        GrooveSlot bad = record;
        bad.kind = c.kind;
        bad.superStyle = c.superStyle;
        bad.style = c.style;
        bad.groove = c.groove;
        bad.fill = c.fill;
        bytes = bad.toBytes();
        gui->onProcessorData(198, bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_TRUE(list(kFills)->row(1)->isActive()) << c.kind << " " << c.style;
        EXPECT_EQ(gui->currentGrooveRecord().fill, 1);
    }
    // A short record is ignored too.
    gui->onProcessorData(198, bytes.data(), 100);
    EXPECT_TRUE(list(kFills)->row(1)->isActive());

    // A record that comes while the window is closed is restored when it opens.
    gui->removed();
    record.kind = GrooveSlot::kGroove;
    record.groove = 0;
    bytes = record.toBytes();
    gui->onProcessorData(198, bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(gui->attached(nullptr, kPlatformTypeHeadless), Steinberg::kResultTrue);
    host = HeadlessFrame::of(gui->getFrame());
    EXPECT_TRUE(list(kStyles)->row(style)->isSelected());
    EXPECT_TRUE(list(kGrooves)->row(0)->isActive());
    EXPECT_EQ(list(kFills)->rowCount(), static_cast<int32_t>(gui->grooveLibrary()
                                                                 ->superStyles()[record.superStyle]
                                                                 .styles[record.style]
                                                                 .grooves[0]
                                                                 .fills.size()));
}

TEST_F(GroovesPageTest, ThePageRoutesDragsOverTheStripOnly)
{
    openGrooves();
    const int32_t style = styleRow();
    SharedPointer<IDataPackage> data =
        owned<IDataPackage>(new CDropSource("x", 2, IDataPackage::kText));
    // Without a pending record a drop does nothing.
    EXPECT_FALSE(host->drop(data.get(), CPoint(kStripLeft + 10, kStripY)));
    EXPECT_EQ(strip()->blockCount(), 0);
    // With one, the mark shows only over the strip (left and top inclusive).
    GrooveSlot pending = grooveRecord(style, 0, 1);
    strip()->setPendingDrop(&pending);
    host->dragEnter(data.get(), CPoint(kStripLeft - 1, kStripY));
    EXPECT_EQ(strip()->insertionMark(), -1);
    host->dragMove(data.get(), CPoint(kStripLeft, kStripTop));
    EXPECT_EQ(strip()->insertionMark(), 0);
    host->dragMove(data.get(), CPoint(905, kStripY));
    EXPECT_EQ(strip()->insertionMark(), -1);
    // A drop outside after being inside is refused.
    EXPECT_FALSE(host->drop(data.get(), CPoint(905, kStripY)));
    EXPECT_EQ(strip()->blockCount(), 0);
    host->dragEnter(data.get(), CPoint(kStripLeft + 100, kStripY));
    EXPECT_TRUE(host->drop(data.get(), CPoint(kStripLeft + 100, kStripY)));
    EXPECT_EQ(strip()->blockCount(), 1);
    EXPECT_FALSE(strip()->hasPendingDrop());
}

TEST_F(GroovesPageTest, ItemsLeavingTheWindowGoToTheExporter)
{
    openGrooves();
    RecordingExporter exporter;
    gui->setMidiExporter(&exporter);
    const int32_t style = styleRow([](const GrooveStyle& s) { return s.grooves.size() >= 3; });
    clickRow(kStyles, style);
    // A groove dragged out of the window.
    dragRow(kGrooves, 2, CPoint(-40, -40));
    ASSERT_EQ(exporter.drags.size(), 1u);
    const MidiExportRequest& item = exporter.drags[0];
    EXPECT_EQ(item.kind, MidiExportRequest::kItem);
    EXPECT_EQ(item.slot.groove, 2);
    EXPECT_EQ(item.raw, list(kGrooves)->row(2)->content().raw);
    EXPECT_NE(item.raw, nullptr);
    // The item's own name, made fit for a file name.
    std::string name = list(kGrooves)->row(2)->content().name;
    std::replace(name.begin(), name.end(), '/', '_');
    EXPECT_EQ(item.defaultName, name + ".mid");
    EXPECT_EQ(strip()->blockCount(), 0);
    EXPECT_FALSE(strip()->hasPendingDrop());
    EXPECT_EQ(host->cursor(), kCursorDefault);
    // Right clicks: a groove row opens the menu, a style row does not.
    host->click(rowPoint(kGrooves, 1), kRButton);
    host->click(rowPoint(kStyles, style), kRButton);
    ASSERT_EQ(exporter.menus.size(), 1u);
    EXPECT_EQ(exporter.menus[0].slot.groove, 1);
    // A block leaving the strip drags the whole composition out; it stays in place.
    dragRow(kGrooves, 0, CPoint(kStripLeft + 500, kStripY));
    dragRow(kGrooves, 1, CPoint(kStripLeft + 500, kStripY));
    const CPoint from = windowPoint(strip()->block(0), 20);
    host->mouseDown(from);
    host->mouseMove(CPoint(from.x, from.y - 60), kLButton);
    host->mouseUp(CPoint(from.x, from.y - 60));
    ASSERT_EQ(exporter.drags.size(), 2u);
    EXPECT_EQ(exporter.drags[1].kind, MidiExportRequest::kComposition);
    ASSERT_EQ(exporter.drags[1].blocks.size(), 2u);
    EXPECT_EQ(exporter.drags[1].blocks[1].slot.groove, 1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"G01", "G02"}));
    host->click(CPoint(kStripLeft + 400, kStripY), kRButton);
    ASSERT_EQ(exporter.menus.size(), 2u);
    EXPECT_EQ(exporter.menus[1].kind, MidiExportRequest::kComposition);
    gui->setMidiExporter(nullptr);
}

// A system drag outlives the mouse move that started it (it ends when the target has read
// the file): the row, the strip and the cursor keep their drag until it has ended.
TEST_F(GroovesPageTest, RowsAndTheStripStayInTheirDragUntilTheSystemsDragEnds)
{
    openGrooves();
    int drags = 0;
    host->setDragHandler([&](IDataPackage*) {
        ++drags;
        return kDragCopied;
    });
    host->holdDrags(true);
    const int32_t style = styleRow([](const GrooveStyle& s) { return s.grooves.size() >= 2; });
    clickRow(kStyles, style);
    const CPoint from = rowPoint(kGrooves, 1);
    host->mouseDown(from);
    host->mouseMove(CPoint(from.x, from.y + 40), kLButton);
    host->mouseMove(CPoint(-40, -40), kLButton);
    host->mouseMove(CPoint(-60, -40), kLButton);
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(host->dragHeld());
    EXPECT_EQ(host->cursor(), kCursorCopy);
    host->setMouseButtons(0);
    ASSERT_TRUE(host->endHeldDrag());
    EXPECT_EQ(host->cursor(), kCursorDefault);
    EXPECT_EQ(gui->getFrame()->getMouseDownView(), nullptr);

    // A drag whose end arrives after the next press (its target confirmed late): the press
    // starts a new gesture on the view under it, not on the row dragged before.
    host->mouseDown(from);
    host->mouseMove(CPoint(from.x, from.y + 40), kLButton);
    host->mouseMove(CPoint(-40, -40), kLButton);
    EXPECT_EQ(drags, 2);
    host->setMouseButtons(kLButton);
    ASSERT_TRUE(host->endHeldDrag());
    EXPECT_EQ(gui->getFrame()->getMouseDownView(), nullptr);
    const CPoint other = rowPoint(kGrooves, 0);
    host->mouseDown(other);
    EXPECT_EQ(gui->getFrame()->getMouseDownView(), list(kGrooves)->row(0));
    host->mouseUp(other);
    host->setMouseButtons(0);

    // The composition dragged off the strip.
    host->holdDrags(false);
    dragGroovesToStrip(style, 2);
    host->holdDrags(true);
    const CPoint block = windowPoint(strip()->block(0), 20);
    host->mouseDown(block);
    host->mouseMove(CPoint(block.x, block.y - 60), kLButton);
    EXPECT_EQ(drags, 3);
    EXPECT_TRUE(strip()->isDraggingOut());
    host->mouseUp(CPoint(block.x, block.y - 60));
    ASSERT_TRUE(host->endHeldDrag());
    EXPECT_FALSE(strip()->isDraggingOut());
    EXPECT_EQ(strip()->blockCount(), 2);  // the block stays where it was
    EXPECT_EQ(labels(), (std::vector<std::string>{"G01", "G02"}));
}

TEST_F(GroovesPageTest, TheEditorsOwnExporterWritesWhatLeavesTheWindow)
{
    openGrooves();
    std::vector<std::string> dragged;
    std::vector<SmfCheck> files;
    host->setDragHandler([&](IDataPackage* data) {
        const void* buffer = nullptr;
        IDataPackage::Type type = IDataPackage::kError;
        data->getData(0, buffer, type);
        dragged.push_back(static_cast<const char*>(buffer));
        files.push_back(checkSmf(readBytes(dragged.back())));
        return kDragCopied;
    });
    const int32_t style = styleRow([](const GrooveStyle& s) { return s.grooves.size() >= 2; });
    clickRow(kStyles, style);
    dragRow(kGrooves, 1, CPoint(-40, -40));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(dragged[0], temporaryMidiPath(store()));
    ASSERT_TRUE(files[0].ok()) << files[0].error;
    const OrvListRow& row = list(kGrooves)->row(1)->content();
    const SmfCheck own = checkSmf(std::vector<uint8_t>(row.raw, row.raw + row.size));
    EXPECT_EQ(files[0].trackName, own.trackName);
    EXPECT_FALSE(files[0].notes.empty());

    // The composition of two grooves, dragged off the strip.
    dragGroovesToStrip(style, 2);
    const CPoint from = windowPoint(strip()->block(0), 20);
    host->mouseDown(from);
    host->mouseMove(CPoint(from.x, from.y - 60), kLButton);
    host->mouseUp(CPoint(from.x, from.y - 60));
    ASSERT_EQ(files.size(), 2u);
    ASSERT_TRUE(files[1].ok()) << files[1].error;
    EXPECT_EQ(files[1].trackName, kCompositionTrackName);
    EXPECT_GT(files[1].notes.size(), files[0].notes.size() / 2);

    // "Copy file path" from a row's right-click menu.
    host->click(rowPoint(kGrooves, 0), kRButton);
    CPopupMenu* menu = gui->getMidiExporter()->getMenu();
    ASSERT_TRUE(menu->isOpen());
    const double zoom = gui->getFrame()->getZoom();
    const CPoint item = menu->itemRect(CGuiMidiExporter::kCopyPath).getCenter();
    host->click(CPoint(item.x * zoom, item.y * zoom));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(host->clipboardText(), temporaryMidiPath(store()));
}

// The processor's note map (data 197) moves the notes of the editor's library, which every
// drag and save writes through; a record that is not a whole map changes nothing, bytes past
// the map are not read, and an entry above 127 leaves its note as the groove has it.
TEST_F(GroovesPageTest, TheProcessorsNoteMapMovesTheLibrarysNotesAndBadRecordsChangeNothing)
{
    openGrooves();
    GrooveLibrary& library = *gui->grooveLibrary();
    // The first groove of the library that plays both kick and snare.
    GrooveSlot slot;
    slot.kind = GrooveSlot::kGroove;
    slot.countQuery = false;
    const auto notes = [&](GrooveSlot s) {
        std::multiset<int> played;
        if (library.resolve(s))
            for (int32_t i = 0; i < s.source->count(); ++i)
                if (s.source->event(i).on)
                    played.insert(s.source->event(i).note);
        return played;
    };
    bool found = false;
    for (slot.style = 0; !found && slot.style < 10; ++slot.style) {
        const std::multiset<int> n = notes(slot);
        found = n.count(36) > 0 && n.count(38) > 0;
    }
    ASSERT_TRUE(found);
    --slot.style;
    const std::multiset<int> own = notes(slot);
    const auto moved = [&](int from, int to) {
        std::multiset<int> out;
        for (int n : own)
            out.insert(n == from ? to : n);
        return out;
    };

    struct Record
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::multiset<int> expected;
    };
    auto map = [](std::initializer_list<std::pair<int, int>> entries, size_t size = 128) {
        std::vector<uint8_t> bytes(size, 0xff);
        for (auto [from, to] : entries)
            bytes[static_cast<size_t>(from)] = static_cast<uint8_t>(to);
        return bytes;
    };
    const std::vector<Record> records = {
        {"kick to 40, snare to a note above 127", map({{36, 40}, {38, 200}}), moved(36, 40)},
        {"one byte short", map({{36, 41}}, 127), moved(36, 40)},
        {"empty", {}, moved(36, 40)},
        {"longer than a map", map({{36, 43}, {130, 50}}, 200), moved(36, 43)},
        {"every note where it is", map({{36, 36}}), own},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.what);
        gui->onProcessorData(197, r.bytes.data(), static_cast<int32_t>(r.bytes.size()));
        EXPECT_EQ(notes(slot), r.expected);
    }
}

}  // namespace
}  // namespace bf::test
