// The framework editor base: parameter mapping of gestures, the controller calls, the idle
// hover scan, the about box and the reserved tags.
#include "FakeEditorController.h"
#include "TestPictures.h"
#include "ToolkitSupport.h"
#include "gui/OrvEditor.h"
#include "gui/toolkit/Buttons.h"
#include "gui/widgets/AboutView.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

using Call = FakeEditorController::Call;
using Calls = std::vector<Call>;

// An editor with a few controls laid out by the test.
class TestEditor : public COrvEditor
{
public:
    explicit TestEditor(IEditorController* controller) : COrvEditor(controller) {}

    // The frame is 945×582, the size of start.png and of the about view's parent rectangle.
    bool open(void* parent, const PlatformType& type) override
    {
        frame = new CFrame(CRect(0, 0, 945, 582), this);
        return frame->open(parent, type, platformConfig());
    }
    void close() override
    {
        // Clears the test's table first, so it holds no pointers to views of the frame being
        // closed.
        for (int i = 0; i < kControls; ++i)
            viewTable[i] = nullptr;
        COrvEditor::close();
    }
    void onControlHover(int32_t control, bool isEditing) override
    {
        // Every hover report is kept in order; hoverAt reads the last one of a tick.
        hovers.emplace_back(control, isEditing);
    }

    // A page at `rect` as container `index`, added to the frame.
    CViewContainer* addPage(int32_t index, const CRect& rect, bool visible = true)
    {
        auto* page = new CViewContainer(rect);
        frame->addView(page);
        pages[index] = page;
        // Stored as 0 or 1 because the base reads it as a byte table through containerVisible.
        pageVisible[index] = visible ? 1 : 0;
        return page;
    }
    // Control `index` of kind `type` at `rect` (relative to its container), bound to `param`.
    CView* addControl(int32_t index, const CRect& rect, int32_t param, int32_t container = -1,
                      int32_t type = 1)
    {
        // Each control is a kick button whose tag is its index and whose listener is this editor,
        // so its gestures arrive at beginEdit and endEdit with that index.
        auto* view = new CKickButton(rect, this, index, rect.getHeight(), nullptr);
        (container >= 0 ? pages[container] : frame)->addView(view);
        viewTable[index] = view;
        records[index] = {1, type, container};
        paramOfControl[index] = param;
        // Ids outside 0..kEditorParameterCount-1 get no entry in the per-parameter lists.
        if (param >= 0 && param < kEditorParameterCount)
            paramControls[param].add(index);
        return view;
    }
    // Points the base's tables at this editor's arrays.
    void publishTables()
    {
        // containers and controls point into this editor's live arrays, but the records are
        // copied, so publishTables must follow the last addControl.
        containers = pages;
        containerVisible = pageVisible;
        containerCount = 4;
        controls = viewTable;
        controlCount = kControls;
        std::unique_ptr<ControlRecord[]> copy(new ControlRecord[kControls]);
        for (int i = 0; i < kControls; ++i)
            copy[i] = records[i];
        controlRecords = std::move(copy);
    }
    const CTagList& listOf(int32_t param) const { return paramControls[param]; }

    // beginEdit(600) is one past the table's end.
    static constexpr int kControls = 600;
    CViewContainer* pages[4] = {};
    uint8_t pageVisible[4] = {};
    CView* viewTable[kControls] = {};
    ControlRecord records[kControls] = {};
    std::vector<std::pair<int32_t, bool>> hovers;
};

class OrvEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = new TestEditor(&controller);
        // Opens on the headless platform with no parent window; HeadlessFrame::of then yields the
        // host that drives time, the mouse and pixels.
        ASSERT_EQ(editor->attached(nullptr, kPlatformTypeHeadless), Steinberg::kResultTrue);
        host = HeadlessFrame::of(editor->getFrame());
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override
    {
        // removed() closes the editor before the last reference is released.
        editor->removed();
        editor->release();
    }
    // Places the mouse at a window position and runs one idle tick.
    std::pair<int32_t, bool> hoverAt(CPoint window)
    {
        host->setMousePosition(window);
        editor->hovers.clear();
        // Ten time units let one idle tick run the hover scan; -99 means that tick reported
        // nothing, unlike -1, which reports that no control is under the mouse.
        host->advanceTime(10);
        return editor->hovers.empty() ? std::make_pair(-99, false) : editor->hovers.back();
    }

    FakeEditorController controller;
    TestEditor* editor = nullptr;
    HeadlessFrame* host = nullptr;
};

// The head node holds the first tag in place; each later tag goes in a new node linked at the end
// with a back link, and count walks the chain.
TEST(TagList, FillsTheHeadThenAppendsLinkedNodes)
{
    CTagList head;
    EXPECT_EQ(head.count(), 0);
    head.add(48);
    head.add(61);
    head.add(115);
    EXPECT_EQ(head.tag, 48);
    ASSERT_TRUE(head.next);
    EXPECT_EQ(head.next->tag, 61);
    EXPECT_EQ(head.next->prev, &head);
    EXPECT_EQ(head.next->next->tag, 115);
    EXPECT_EQ(head.next->next->next, nullptr);
    EXPECT_EQ(head.count(), 3);
}

TEST_F(OrvEditor, GesturesMapControlIndicesToParameters)
{
    editor->addControl(48, CRect(0, 0, 10, 10), 40);
    editor->publishTables();
    editor->beginEdit(48);
    EXPECT_TRUE(editor->isEditing());
    // -1 stands for the control last passed to beginEdit, 48, which maps to parameter 40.
    editor->endEdit(-1);     // the control last passed to beginEdit
    editor->beginEdit(600);  // beyond the table: id −1, still forwarded
    editor->endEdit(600);
    // Index 600 has no table entry, so its gestures go out with id -1 rather than being dropped.
    EXPECT_EQ(
        controller.calls,
        (Calls{
            {"beginEdit", 40, 0}, {"endEdit", 40, 0}, {"beginEdit", -1, 0}, {"endEdit", -1, 0}}));
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(editor->listOf(40).count(), 1);
}

TEST_F(OrvEditor, ParameterAndMessageCallsReachTheController)
{
    // false sends the value alone; true takes the notifying path, which the controller also stores
    // for getParameter.
    editor->setParameter(10, 0.5f, false);
    editor->setParameter(11, 0.25f, true);
    editor->sendMessage(170, 0.3f);
    const uint8_t bytes[3] = {1, 2, 3};
    editor->sendData(6, bytes, 3);
    EXPECT_EQ(controller.calls, (Calls{{"sendParameter", 10, 0.5f},
                                       {"setParameterNotify", 11, 0.25f},
                                       {"sendCommand", 170, 0.3f},
                                       {"sendData", 6, 3.f}}));
    EXPECT_EQ(controller.lastData, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(editor->getParameter(11), 0.25f);
    char text[16];
    editor->getParameterDisplay(53, text, sizeof text);
    EXPECT_STREQ(text, "param 53");
    // The controller's default mode of 2 is passed through.
    EXPECT_EQ(editor->getKnobMode(), 2);
}

TEST(OrvEditorWithoutController, DoesNothingAndReturnsZero)
{
    auto* editor = new TestEditor(nullptr);
    editor->beginEdit(3);
    editor->endEdit(3);
    editor->setParameter(1, 1.f, true);
    EXPECT_EQ(editor->getParameter(1), 0.f);
    char text[8] = "junk";
    // Without a controller the text is overwritten with an empty string rather than left as
    // "junk".
    editor->getParameterDisplay(1, text, sizeof text);
    EXPECT_STREQ(text, "");
    // With no frame open the about tag is refused.
    EXPECT_FALSE(editor->handleFrameworkTag(kAboutButtonTag, 1.f, nullptr));
    editor->onIdle();  // no frame: nothing
    // Released without ever being attached.
    editor->release();
}

TEST_F(OrvEditor, ZoomedMousePositionsAreScannedUnscaled)
{
    editor->addControl(3, CRect(95, 45, 105, 55), 1);
    editor->publishTables();
    editor->getFrame()->setZoom(2.0);
    // Window (200, 100) at zoom 2 is (100, 50), inside the 95..105 × 45..55 control; (100, 50)
    // becomes (50, 25), over nothing, so -1 is reported.
    EXPECT_EQ(hoverAt(CPoint(200, 100)), std::make_pair(3, false));  // (100, 50)
    EXPECT_EQ(hoverAt(CPoint(100, 50)), std::make_pair(-1, false));
}

TEST_F(OrvEditor, OverlappingControlsReportTheLowerIndex)
{
    editor->addControl(20, CRect(0, 0, 50, 50), 1);
    editor->addControl(7, CRect(20, 20, 70, 70), 2);  // added later: drawn above
    editor->publishTables();
    // Where both overlap, 7 wins by its lower index although 20 was added first.
    EXPECT_EQ(hoverAt(CPoint(30, 30)).first, 7);
    EXPECT_EQ(hoverAt(CPoint(10, 10)).first, 20);
}

TEST_F(OrvEditor, ControlsOfHiddenContainersAndExcludedControlsAreNeverReported)
{
    editor->addPage(1, CRect(100, 100, 300, 300), false);
    editor->addPage(2, CRect(400, 100, 600, 300), true);
    // The page sits at (100, 100) and is marked hidden, so this control, at frame 110..150, is
    // never reported.
    editor->addControl(30, CRect(10, 10, 50, 50), 1, 1);  // in the hidden page
    editor->addControl(31, CRect(10, 10, 50, 50), 2, 2);
    // Its kind, 51, keeps this control out of the scan.
    editor->addControl(40, CRect(0, 400, 50, 450), 3, -1, 51);  // kind 51
    // Index 560 is never reported although its view is on the frame.
    editor->addControl(560, CRect(0, 500, 50, 550), 4);
    auto* loose = editor->addControl(50, CRect(100, 400, 150, 450), 5);
    // false keeps the view alive after removal; the test forgets it at the end.
    editor->getFrame()->removeView(loose, false);  // not on a frame
    editor->publishTables();

    EXPECT_EQ(hoverAt(CPoint(120, 120)).first, -1);
    // Window (420, 120) is (20, 20) in the page at (400, 100), inside control 31.
    EXPECT_EQ(hoverAt(CPoint(420, 120)).first, 31);  // offset by its page
    EXPECT_EQ(hoverAt(CPoint(20, 420)).first, -1);
    EXPECT_EQ(hoverAt(CPoint(20, 520)).first, -1);
    EXPECT_EQ(hoverAt(CPoint(120, 420)).first, -1);
    loose->forget();
}

TEST_F(OrvEditor, ADraggedControlKeepsBeingReportedAsEditing)
{
    editor->addControl(0, CRect(0, 0, 10, 10), 0);
    editor->addControl(12, CRect(100, 100, 120, 120), 4);
    editor->publishTables();
    editor->beginEdit(12);
    // While a gesture runs, the dragged control is reported as editing wherever the mouse is.
    EXPECT_EQ(hoverAt(CPoint(500, 500)), std::make_pair(12, true));
    editor->endEdit(12);
    EXPECT_EQ(hoverAt(CPoint(500, 500)), std::make_pair(-1, false));

    editor->beginEdit(0);  // control 0 is never reported through the editing path
    // With control 0 in a gesture nothing is reported at all, not even when the mouse is over
    // control 0.
    EXPECT_EQ(hoverAt(CPoint(5, 5)).first, -99);
    editor->endEdit(0);
}

// Records each point it is asked about and answers with the fixed `inside` flag; clearHover calls
// are counted.
class HoverList : public CControl, public IHoverList
{
public:
    HoverList(const CRect& r, bool inside) : CControl(r), inside_(inside) {}
    bool hover(const CPoint& where) override
    {
        points.push_back(where);
        return inside_;
    }
    void clearHover() override { ++cleared; }
    std::vector<CPoint> points;
    int cleared = 0;

private:
    bool inside_;
};

TEST_F(OrvEditor, AListReportingTheMouseSuppressesTheScan)
{
    editor->addControl(5, CRect(0, 0, 100, 100), 1);
    editor->publishTables();
    auto inside = makeOwned<HoverList>(CRect(0, 0, 10, 10), true);
    auto outside = makeOwned<HoverList>(CRect(0, 0, 10, 10), false);

    // After the entered message the list is asked first on each tick; saying the mouse is inside
    // stops the control scan, so nothing is reported.
    EXPECT_TRUE(editor->handleFrameworkTag(568, kListMouseEntered, inside.get()));
    EXPECT_EQ(hoverAt(CPoint(50, 50)).first, -99);
    EXPECT_EQ(inside->points, std::vector<CPoint>{CPoint(50, 50)});

    // Another list entering clears the first one's hover.
    EXPECT_TRUE(editor->handleFrameworkTag(569, kListMouseEntered, outside.get()));
    EXPECT_EQ(inside->cleared, 1);
    EXPECT_EQ(hoverAt(CPoint(50, 50)).first, 5);

    EXPECT_TRUE(editor->handleFrameworkTag(569, kListMouseLeft, outside.get()));
    hoverAt(CPoint(50, 50));
    // After the left message this list is no longer asked, so it still holds only the one point.
    EXPECT_EQ(outside->points.size(), 1u);
    // A value that is neither list message is refused.
    EXPECT_FALSE(editor->handleFrameworkTag(569, 0.5f, outside.get()));
}

class AboutBox : public OrvEditor
{
protected:
    void SetUp() override
    {
        OrvEditor::SetUp();
        about = makeOwned<CBitmap>(CResourceDescription("about.png"));
        // No button picture is given; the button takes the rectangle at 909..932 × 545..567 as
        // given, the spot the tests click at (915, 550).
        editor->createAboutView(CRect(0, 0, 945, 582), about.get(), nullptr,
                                CRect(909, 545, 932, 567));
        // The link rectangle is relative to the about view.
        editor->addAboutLink(CRect(10, 10, 60, 30), "https://example.org/help");
    }
    CFrame* frame() const { return editor->getFrame(); }
    SharedPointer<CBitmap> about;
};

TEST_F(AboutBox, IsCentredAndOpensFromItsButton)
{
    CAboutView* view = editor->getAboutView();
    ASSERT_NE(view, nullptr);
    // (945 − 300) / 2 = 322.5 truncates to 322, and (582 − 200) / 2 = 191, giving 322..622 ×
    // 191..391.
    EXPECT_EQ(view->getViewSize(), CRect(322, 191, 622, 391));  // 300 × 200 centred
    EXPECT_EQ(frame()->getModalView(), nullptr);

    host->click(CPoint(915, 550));
    EXPECT_EQ(frame()->getModalView(), view);
    // Hover scanning stays off while the about view is shown.
    EXPECT_FALSE(editor->isHoverEnabled());
    host->render();
    EXPECT_TRUE(colorNear(host->pixel(400, 300), kAboutColor, 0));

    // A click in the box but off its link closes it and opens nothing.
    host->click(CPoint(500, 300));  // outside its links: closes
    EXPECT_EQ(frame()->getModalView(), nullptr);
    EXPECT_TRUE(editor->isHoverEnabled());
    EXPECT_TRUE(host->openedUrls().empty());
}

TEST_F(AboutBox, ALinkOpensItsTargetAndResetsTheCursor)
{
    host->click(CPoint(915, 550));
    frame()->setCursor(kCursorHand);
    // (342, 206) is (20, 15) in the about view, inside the 10..60 × 10..30 link.
    host->click(CPoint(322 + 20, 191 + 15));
    EXPECT_EQ(host->openedUrls(), std::vector<std::string>{"https://example.org/help"});
    EXPECT_EQ(host->cursor(), kCursorDefault);
    EXPECT_EQ(frame()->getModalView(), editor->getAboutView());  // a link keeps it open
}

TEST_F(AboutBox, StaysClosedWhileAnotherModalViewIsShown)
{
    auto* notice = new CView(CRect(0, 0, 945, 582));
    ASSERT_TRUE(frame()->setModalView(notice));
    // The about tag is refused while another modal view is shown, and that view stays in place.
    EXPECT_FALSE(editor->handleFrameworkTag(kAboutButtonTag, 1.f, nullptr));
    EXPECT_EQ(frame()->getModalView(), notice);
    EXPECT_FALSE(editor->isHoverEnabled());  // until the close tag arrives
    EXPECT_EQ(hoverAt(CPoint(5, 5)).first, -99);
    frame()->setModalView(nullptr);
    notice->forget();
    // Only the close tag turns hovering back on, even after the other modal view has gone.
    editor->handleFrameworkTag(kAboutCloseTag, 0.f, nullptr);
    EXPECT_TRUE(editor->isHoverEnabled());
}

TEST_F(AboutBox, ButtonTakesTheImagesWidthAndHalfItsHeight)
{
    auto button = makeOwned<CBitmap>(CResourceDescription("button.png"));  // 12 × 16
    editor->createAboutView(CRect(0, 0, 945, 582), about.get(), button.get(),
                            CRect(100, 200, 500, 500));
    CView* kick = frame()->getViewAt(CPoint(105, 205));
    ASSERT_NE(kick, nullptr);
    // The 12×16 picture gives a 12×8 button at the rectangle's top left, (100, 200); its given
    // size is ignored.
    EXPECT_EQ(kick->getViewSize(), CRect(100, 200, 112, 208));
}

TEST_F(AboutBox, CloseDestroysTheAboutViewEvenWhenShown)
{
    host->click(CPoint(915, 550));
    // Closing while shown destroys both the about view and the frame.
    editor->removed();
    EXPECT_EQ(editor->getAboutView(), nullptr);
    EXPECT_EQ(editor->getFrame(), nullptr);
    // Attaches again so TearDown's removed() has an open editor to close.
    ASSERT_EQ(editor->attached(nullptr, kPlatformTypeHeadless), Steinberg::kResultTrue);
    host = HeadlessFrame::of(editor->getFrame());
}

TEST_F(OrvEditor, FindParameterReportsTheControlsParameter)
{
    editor->addControl(9, CRect(10, 10, 30, 30), 66);
    editor->addControl(10, CRect(40, 10, 60, 30), 170);  // a command, not a parameter
    editor->publishTables();
    editor->getFrame()->setZoom(2.0);
    Steinberg::Vst::ParamID id = 0;
    // Window coordinates are unzoomed first: (40, 40) at zoom 2 is (20, 20), inside control 9.
    EXPECT_EQ(editor->findParameter(40, 40, id), Steinberg::kResultTrue);
    EXPECT_EQ(id, 66u);
    // (100, 40) becomes (50, 20), inside control 10, but its id 170 is not a parameter, so the
    // answer is false.
    EXPECT_EQ(editor->findParameter(100, 40, id), Steinberg::kResultFalse);
    EXPECT_EQ(editor->findParameter(1000, 1000, id), Steinberg::kResultFalse);
}

TEST_F(OrvEditor, KeysReachTheKeyReceiver)
{
    class KeyEditor : public TestEditor
    {
    public:
        using TestEditor::TestEditor;
        bool onKeyEvent(bool down, const VstKeyCode& key) override
        {
            // Records the direction and the virtual key of each key event.
            keys.emplace_back(down, key.virt);
            return true;
        }
        std::vector<std::pair<bool, uint8_t>> keys;
    };
    auto* keyed = new KeyEditor(&controller);
    ASSERT_EQ(keyed->attached(nullptr, kPlatformTypeHeadless), Steinberg::kResultTrue);
    // Each call is turned into a key code and passed on with its direction; a true from onKeyEvent
    // gives kResultTrue.
    EXPECT_EQ(keyed->onKeyDown(0, VKEY_ESCAPE, 0), Steinberg::kResultTrue);
    EXPECT_EQ(keyed->onKeyUp(0, VKEY_ESCAPE, 0), Steinberg::kResultTrue);
    EXPECT_EQ(keyed->keys,
              (std::vector<std::pair<bool, uint8_t>>{{true, VKEY_ESCAPE}, {false, VKEY_ESCAPE}}));
    // This editor was attached on its own, beside the fixture's, so the test closes and releases
    // it itself.
    keyed->removed();
    keyed->release();
}

}  // namespace
}  // namespace bf::test
