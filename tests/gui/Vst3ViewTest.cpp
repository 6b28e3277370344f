// The plug-in view as a host sees it: platform types, attach and remove in any order, size
// negotiation, content scaling, and the placeholder editor's link to the controller.
#include "FakeEditorController.h"
#include "TestPictures.h"
#include "ToolkitSupport.h"
#include "pluginterfaces/base/smartpointer.h"
#include "tests/gui/PlaceholderEditor.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

using namespace Steinberg;

// A host frame that records resize requests and answers them like a host does.
class RecordingPlugFrame : public IPlugFrame
{
public:
    // Every request is recorded, refused or not; an accepted one is passed back to the view's
    // onSize, as a host would.
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        requests.push_back(*newSize);
        if (!accept)
            return kResultFalse;
        view->onSize(newSize);
        return kResultTrue;
    }
    // Only IPlugFrame and FUnknown are offered, and no IRunLoop, which the X11 refusal test
    // depends on.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) ||
            FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The count stays at 1 because the object lives on the test's stack and must never be deleted
    // through release.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<ViewRect> requests;
    bool accept = true;
};

bool sameRect(const ViewRect& a, const ViewRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PluginView : public ::testing::Test
{
protected:
    // owned() adopts the initial reference, so the IPtr releases the view when reset or when the
    // fixture ends.
    void SetUp() override { view = Steinberg::owned(new CPlaceholderEditor(controller)); }
    CPlaceholderEditor* editor() const { return dynamic_cast<CPlaceholderEditor*>(view.get()); }
    // Tests call this only while the view is attached headless, when the editor has a frame.
    HeadlessFrame* host() const { return HeadlessFrame::of(editor()->getFrame()); }

    FakeEditorController controller;
    IPtr<IPlugView> view;
};

// The window type of this system, and one of another.
#ifdef _WIN32
const FIDString kNativeWindow = kPlatformTypeHWND;
const FIDString kForeignWindow = kPlatformTypeX11EmbedWindowID;
#else
const FIDString kNativeWindow = kPlatformTypeX11EmbedWindowID;
const FIDString kForeignWindow = kPlatformTypeHWND;
#endif

// The editor is fixed at 945 × 582 and not resizable; a null parent or a null size pointer is
// rejected.
TEST_F(PluginView, OffersItsWindowTypeAtTheEditorSize)
{
    EXPECT_EQ(view->isPlatformTypeSupported(kNativeWindow), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kForeignWindow), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, kNativeWindow), kInvalidArgument);  // no parent window
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_TRUE(sameRect(size, ViewRect(0, 0, 945, 582)));
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    void* obj = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, &obj), kResultOk);
    // queryInterface added a reference, which this release balances.
    static_cast<FUnknown*>(obj)->release();
    ASSERT_EQ(view->queryInterface(Vst::IParameterFinder::iid, &obj), kResultOk);
    static_cast<FUnknown*>(obj)->release();
}

// The editor registers with the controller on attach and unregisters on removal.
TEST_F(PluginView, RegistersWithTheControllerAndDrivesItsIdleTick)
{
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    EXPECT_EQ(controller.editors, std::vector<IEditorListener*>{editor()});
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultFalse);  // already open
    host()->advanceTime(100);
    // 100 ms of headless time gives ten idle calls, one per 10 ms.
    EXPECT_EQ(controller.idleCount, 10);

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(controller.editors.empty());
    // The removal count stays at one after the second removed.
    EXPECT_EQ(view->removed(), kResultFalse);  // a second removed changes nothing
    EXPECT_EQ(controller.removeCount, 1);

    // attachCount counts both attaches, the first and this reopen.
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);  // reopen
    EXPECT_EQ(controller.attachCount, 2);
    view->removed();
}

TEST_F(PluginView, ReleasingAnOpenViewClosesIt)
{
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    // Releasing the last reference while open must still unregister the editor exactly once.
    view = nullptr;  // no removed() first
    EXPECT_TRUE(controller.editors.empty());
    EXPECT_EQ(controller.removeCount, 1);
}

TEST_F(PluginView, X11WithoutAHostRunLoopRefusesToOpen)
{
    // No setFrame at all.
    EXPECT_EQ(
        view->attached(reinterpret_cast<void*>(uintptr_t{0x400001}), kPlatformTypeX11EmbedWindowID),
        kResultFalse);
    // A frame without IRunLoop.
    RecordingPlugFrame frame;
    view->setFrame(&frame);
    EXPECT_EQ(
        view->attached(reinterpret_cast<void*>(uintptr_t{0x400001}), kPlatformTypeX11EmbedWindowID),
        kResultFalse);
    // A HWND attach without a parent fails too; nothing reached the controller, so removed has
    // nothing to undo.
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(controller.attachCount, 0);
    EXPECT_EQ(view->removed(), kResultFalse);
}

TEST_F(PluginView, OddHostSizesOnlyChangeTheWindow)
{
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    // Zero size, 1 × 1, an extreme aspect ratio and a rectangle whose right and bottom lie before
    // its left and top.
    const ViewRect sizes[] = {ViewRect(0, 0, 0, 0), ViewRect(0, 0, 1, 1), ViewRect(0, 0, 3000, 17),
                              ViewRect(10, 10, -5, -5)};
    for (ViewRect size : sizes) {
        EXPECT_EQ(view->onSize(&size), kResultTrue);
        // Whatever the host asks, the window stays at least 1 × 1 and a render must still succeed.
        EXPECT_GE(host()->width(), 1);
        EXPECT_GE(host()->height(), 1);
        host()->render();
    }
    ViewRect last(0, 0, 1000, 600);
    view->onSize(&last);
    EXPECT_EQ(host()->width(), 1000);
    host()->renderAll();
    // At 1000 wide the 945-wide editor leaves a strip on the right, expected black; host sizes
    // never change the zoom.
    EXPECT_TRUE(colorNear(host()->pixel(990, 10), kBlackCColor, 0));  // beyond the editor
    EXPECT_EQ(editor()->getFrame()->getZoom(), 1.0);

    ViewRect wish(0, 0, 10, 10);
    // The constraint check answers with the current size, not the wish.
    EXPECT_EQ(view->checkSizeConstraint(&wish), kResultTrue);
    EXPECT_TRUE(sameRect(wish, ViewRect(0, 0, 1000, 600)));
    EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
    view->removed();
}

// 945 × 1.75 = 1653.75 and 582 × 1.75 = 1018.5, truncated to 1653 × 1018.
TEST_F(PluginView, ZoomAsksTheHostForTheTruncatedSize)
{
    RecordingPlugFrame frame;
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    ASSERT_TRUE(editor()->setEditorZoom(1.75));
    ASSERT_EQ(frame.requests.size(), 1u);
    EXPECT_TRUE(sameRect(frame.requests[0], ViewRect(0, 0, 1653, 1018)));
    EXPECT_EQ(host()->width(), 1653);
    EXPECT_EQ(host()->height(), 1018);

    // A host that refuses leaves the frame zoomed.
    frame.accept = false;
    // The zoom call still succeeds and the frame keeps 2.0 even though the host refuses the
    // resize.
    ASSERT_TRUE(editor()->setEditorZoom(2.0));
    EXPECT_EQ(editor()->getFrame()->getZoom(), 2.0);
    view->removed();
}

TEST_F(PluginView, ContentScaleMultipliesTheZoom)
{
    RecordingPlugFrame frame;
    view->setFrame(&frame);
    auto* scale = dynamic_cast<IPlugViewContentScaleSupport*>(view.get());
    ASSERT_NE(scale, nullptr);
    // Before opening: only the size the host will see changes.
    EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
    ViewRect size;
    view->getSize(&size);
    EXPECT_TRUE(sameRect(size, ViewRect(0, 0, 1890, 1164)));
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    // On attach the stored content scale becomes the frame's zoom.
    EXPECT_EQ(editor()->getFrame()->getZoom(), 2.0);
    EXPECT_EQ(host()->width(), 1890);

    // Zoom 1.25 times scale 2 gives 2.5: 945 × 2.5 = 2362.5 and 582 × 2.5 = 1455, truncated to
    // 2362 × 1455.
    editor()->setEditorZoom(1.25);
    EXPECT_TRUE(sameRect(frame.requests.back(), ViewRect(0, 0, 2362, 1455)));
    // Zero and negative factors are rejected.
    EXPECT_EQ(scale->setContentScaleFactor(0.f), kInvalidArgument);
    EXPECT_EQ(scale->setContentScaleFactor(-1.f), kInvalidArgument);
    view->removed();
}

TEST_F(PluginView, ShowsTheStartPictureAndOpensTheAboutBox)
{
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    EXPECT_FALSE(editor()->drawsStandIns());
    host()->renderAll();
    EXPECT_TRUE(colorNear(host()->pixel(100, 100), kStartColor, 0));

    // The click lands in the "?" area and must make the about view the frame's modal view.
    host()->click(CPoint(915, 550));  // the "?" area
    EXPECT_EQ(editor()->getFrame()->getModalView(),
              reinterpret_cast<CView*>(editor()->getAboutView()));
    host()->render();
    // (472, 291) is the centre of the 945 × 582 window, where the about picture's colour is
    // expected.
    EXPECT_TRUE(colorNear(host()->pixel(472, 291), kAboutColor, 0));
    view->removed();
}

TEST_F(PluginView, ReopeningDecodesNoPictureAgain)
{
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    view->removed();
    // The snapshot is taken after the first open, so only decodes by later opens would count.
    const BitmapCacheStats before = bitmapCacheStats();
    {
        // A second editor on the same controller, opened and closed in its own scope.
        IPtr<IPlugView> second = Steinberg::owned(new CPlaceholderEditor(controller));
        ASSERT_EQ(second->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
        second->removed();
    }
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    view->removed();
    // Unchanged decode and failure counts mean both later opens got their pictures from the cache.
    EXPECT_EQ(bitmapCacheStats().decoded, before.decoded);
    EXPECT_EQ(bitmapCacheStats().failed, before.failed);
}

TEST(PlaceholderEditor, DrawsStandInsForMissingPictures)
{
    FakeEditorController controller;
    IPtr<CPlaceholderEditor> editor = Steinberg::owned(
        new CPlaceholderEditor(controller, "missing-start.png", "missing-about.png"));
    EXPECT_TRUE(editor->drawsStandIns());
    EXPECT_EQ(editor->backgroundPicture()->getSize(), CPoint(945, 582));
    ASSERT_EQ(editor->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    HeadlessFrame* host = HeadlessFrame::of(editor->getFrame());
    host->renderAll();
    EXPECT_TRUE(colorNear(host->pixel(5, 5), CColor(0x1b, 0x1d, 0x21), 0));
    EXPECT_TRUE(colorNear(host->pixel(100, 100), CColor(0x26, 0x29, 0x2e), 0));
    editor->removed();
}

}  // namespace
}  // namespace bf::test
