#pragma once
// The Win32 window backend: a child window of the host's HWND, drawn through an offscreen
// 32-bit DIB section with a GDI+ context and copied to the window in WM_PAINT. Input, timers
// and painting all come through the window's messages, so everything runs on the thread that
// owns the window (the host's UI thread) from the host's own message loop.
//
// The window class is registered with the module's instance handle when the first frame is
// made and unregistered when the last one goes, so that the module can be unloaded cleanly.
// OLE is initialised on the thread for the frame's lifetime (file drag, file dialog).
//
// Thread: MT only (the thread that created the frame).
#include "gui/toolkit/platform/PlatformFrame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <windows.h>

namespace bf {

namespace win32 {
class FrameDropTarget;
}

class Win32Frame final : public IPlatformFrame
{
public:
    // Null when `parent` is not a window or the window cannot be made.
    static std::unique_ptr<Win32Frame> create(IPlatformFrameCallback* callback, int32_t width,
                                              int32_t height, HWND parent);
    ~Win32Frame() override;
    Win32Frame(const Win32Frame&) = delete;
    Win32Frame& operator=(const Win32Frame&) = delete;

    // IPlatformFrame
    PlatformType getPlatformType() const override { return PlatformType::kHWND; }
    void* getNativeHandle() const override { return window_; }
    void setSize(int32_t width, int32_t height) override;
    void invalidRect(const CRect& windowRect) override;
    bool getCurrentMousePosition(CPoint& where) const override;
    CButtonState getCurrentMouseButtons() const override;
    void setCursor(CCursorType type) override;
    // File paths go to the system's OLE drag; a drag without one is refused.
    // The system drag runs its own loop (which pumps the host's messages) inside this call;
    // `done` is called before it returns.
    void doDrag(IDataPackage* source, DragEndedCallback done) override;
    std::unique_ptr<IPlatformTimer> startTimer(uint32_t intervalMs,
                                               std::function<void()> callback) override;
    // Always modal: the common item dialog runs its own message loop over the window.
    bool runFileSelector(const FileSelectorRequest& request, bool modal,
                         std::function<void(std::vector<std::string>)> done) override;
    bool openUrl(const std::string& target) override;
    // CF_UNICODETEXT.
    bool setClipboardText(const std::string& text) override;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    DragResult runDrag(IDataPackage* source);
    struct TimerState;
    class TimerHandle;

    Win32Frame(IPlatformFrameCallback* callback);
    bool init(int32_t width, int32_t height, HWND parent);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Mouse messages (Win32FrameEvents.cpp); true when handled.
    bool handleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    // Draws the whole window into `dc` (WM_PRINTCLIENT: pictures of the window).
    void printTo(HDC dc);
    bool ensureBacking();
    void releaseBacking();
    HCURSOR cursorFor(CCursorType type);

    IPlatformFrameCallback* callback_;
    std::shared_ptr<bool> alive_;
    HWND window_ = nullptr;
    int32_t width_ = 1;
    int32_t height_ = 1;
    // The offscreen picture.
    HDC backingDc_ = nullptr;
    HBITMAP backingBitmap_ = nullptr;
    HGDIOBJ backingOld_ = nullptr;
    int32_t backingWidth_ = 0;
    int32_t backingHeight_ = 0;
    // Mouse state from the last mouse message.
    CPoint lastPosition_;
    int32_t lastButtons_ = 0;
    bool trackingLeave_ = false;
    bool releasingCapture_ = false;
    bool dragging_ = false;
    // Keyboard: a WM_CHAR that follows a key already reported as a virtual key is dropped.
    bool dropNextChar_ = false;
    wchar_t highSurrogate_ = 0;
    std::map<uint32_t, int32_t> charOfKey_;  // virtual key → the character its down produced
    HCURSOR cursor_ = nullptr;
    HCURSOR copyCursor_ = nullptr;
    std::shared_ptr<TimerState> timers_;
    bool oleInitialised_ = false;
    win32::FrameDropTarget* dropTarget_ = nullptr;  // registered with OLE for the window
};

}  // namespace bf
