/*
 * Declares the headless backend, which serves both as the IPlatformFrame that CFrame drives and as
 * the HeadlessFrame that a test drives. Calls from CFrame (invalidation, timers, drags, file
 * selectors, URLs, the clipboard and the cursor) only change or record state held in the fields
 * below. The HeadlessFrame methods let the test read that state back, inject input, answer
 * requests and move virtual time forward.
 */
#pragma once
// The headless backend (see HeadlessFrame.h for what tests do with it). Thread: MT only.
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/toolkit/platform/PlatformFrame.h"
#include "gui/toolkit/platform/PlatformGraphics.h"

#include <memory>
#include <vector>

namespace bf {

class HeadlessPlatformFrame final : public IPlatformFrame, public HeadlessFrame
{
public:
    HeadlessPlatformFrame(IPlatformFrameCallback* callback, int32_t width, int32_t height);
    ~HeadlessPlatformFrame() override;

    // IPlatformFrame
    PlatformType getPlatformType() const override { return PlatformType::kHeadless; }
    // There is no native window behind this backend.
    void* getNativeHandle() const override { return nullptr; }
    void setSize(int32_t width, int32_t height) override;
    void invalidRect(const CRect& windowRect) override;
    bool getCurrentMousePosition(CPoint& where) const override;
    CButtonState getCurrentMouseButtons() const override { return buttons_; }
    void setCursor(CCursorType type) override { cursor_ = type; }
    void doDrag(IDataPackage* source, DragEndedCallback done) override;
    void cancelDrag() override;
    std::unique_ptr<IPlatformTimer> startTimer(uint32_t intervalMs,
                                               std::function<void()> callback) override;
    bool runFileSelector(const FileSelectorRequest& request, bool modal,
                         std::function<void(std::vector<std::string>)> done) override;
    bool openUrl(const std::string& target) override;
    // Always succeeds, and only the most recent text is kept.
    bool setClipboardText(const std::string& text) override
    {
        clipboard_ = text;
        return true;
    }

    // HeadlessFrame
    std::vector<CRect> render() override;
    void renderAll() override;
    CRect pendingRect() const override;
    int32_t width() const override { return width_; }
    int32_t height() const override { return height_; }
    CColor pixel(int32_t x, int32_t y) const override;
    bool writePng(const std::string& path) const override;
    int32_t paintCount() const override { return paintCount_; }
    CMouseEventResult mouseDown(CPoint where, CButtonState buttons) override;
    CMouseEventResult mouseUp(CPoint where, CButtonState buttons) override;
    CMouseEventResult mouseMove(CPoint where, CButtonState buttons) override;
    void click(CPoint where, CButtonState buttons) override;
    void mouseExit() override;
    void mouseCancel() override;
    bool wheel(CPoint where, double deltaX, double deltaY, CButtonState modifiers) override;
    bool keyDown(VstKeyCode key) override;
    bool keyUp(VstKeyCode key) override;
    // These two setters change what getCurrentMousePosition and getCurrentMouseButtons report
    // without sending any event.
    void setMousePosition(CPoint where) override { position_ = where; }
    void setMouseButtons(CButtonState buttons) override { buttons_ = buttons; }
    DragOperation dragEnter(IDataPackage* drag, CPoint where, CButtonState modifiers) override;
    DragOperation dragMove(IDataPackage* drag, CPoint where, CButtonState modifiers) override;
    void dragLeave(IDataPackage* drag, CPoint where, CButtonState modifiers) override;
    bool drop(IDataPackage* drag, CPoint where, CButtonState modifiers) override;
    void setDragHandler(std::function<DragResult(IDataPackage*)> handler) override
    {
        dragHandler_ = std::move(handler);
    }
    // While on, doDrag keeps the drag's callback instead of calling it, until endHeldDrag or
    // cancelDrag ends the drag.
    void holdDrags(bool on) override { holdDrags_ = on; }
    bool endHeldDrag(std::optional<DragResult> result = std::nullopt) override;
    bool dragHeld() const override { return static_cast<bool>(heldDrag_); }
    void setFileSelectorHandler(
        std::function<bool(const FileSelectorRequest&, std::vector<std::string>&)> handler) override
    {
        fileHandler_ = std::move(handler);
    }
    const std::vector<FileSelectorRequest>& fileSelectorRequests() const override
    {
        return fileRequests_;
    }
    const std::vector<std::string>& openedUrls() const override { return urls_; }
    CCursorType cursor() const override { return cursor_; }
    const std::string& clipboardText() const override { return clipboard_; }
    void advanceTime(uint32_t ms) override;
    uint64_t now() const override { return now_; }
    int32_t timerCount() const override;

private:
    struct Timer;
    class TimerHandle;
    // Holds the paths chosen for a non-modal selector and the callback to hand them to.
    struct PendingSelector
    {
        std::vector<std::string> paths;
        std::function<void(std::vector<std::string>)> done;
    };

    // Receives every forwarded event and the drawing requests made by render.
    IPlatformFrameCallback* callback_;
    int32_t width_;
    int32_t height_;
    // The offscreen picture that render draws into; it is null when the current size could not get
    // one.
    std::shared_ptr<IPlatformBitmap> surface_;
    // Invalidated areas (window pixels, integral) until the next render.
    std::vector<CRect> invalid_;
    int32_t paintCount_ = 0;
    // The pointer position starts outside the window, the same position mouseExit sets.
    CPoint position_{-1, -1};
    CButtonState buttons_;
    CCursorType cursor_ = kCursorDefault;
    std::function<DragResult(IDataPackage*)> dragHandler_;
    bool holdDrags_ = false;
    DragEndedCallback heldDrag_;
    // The result given to the held drag when endHeldDrag is called without one.
    DragResult heldResult_ = kDragRefused;
    std::function<bool(const FileSelectorRequest&, std::vector<std::string>&)> fileHandler_;
    std::vector<FileSelectorRequest> fileRequests_;
    // Non-modal selector results waiting to be delivered by the next advanceTime.
    std::vector<PendingSelector> pendingSelectors_;
    std::vector<std::string> urls_;
    std::string clipboard_;
    // Shared with the TimerHandle objects, and may still include dead timers until advanceTime
    // prunes them.
    std::vector<std::shared_ptr<Timer>> timers_;
    // Virtual milliseconds, moved forward only by advanceTime.
    uint64_t now_ = 0;
};

}  // namespace bf
