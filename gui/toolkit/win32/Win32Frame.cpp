/*
 * Hosts the toolkit's frame in a Win32 child window of a host window. create checks the callback,
 * the parent and GDI+, then init registers the module's window class, creates the child with the
 * frame as its creation parameter and registers a drop target; windowProc finds the frame again
 * through GWLP_USERDATA and passes messages to handleMessage. Painting draws through the callback
 * into a 32-bit top-down DIB backing store and copies the dirty part to the window. Timers,
 * cursors, file drags, the file dialog and the clipboard are the other services; the shared
 * `alive_` flag lets code that called back into the host notice whether the frame was deleted
 * meanwhile.
 */
#include "gui/toolkit/win32/Win32Frame.h"

#include "gui/toolkit/Desktop.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/gdiplus/GdiplusGraphics.h"
#include "gui/toolkit/win32/Win32DropTarget.h"
#include "gui/toolkit/win32/Win32FileDialog.h"
#include "gui/toolkit/win32/Win32FileDrag.h"
#include "gui/toolkit/win32/Win32FrameFactory.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <cstring>
#include <ole2.h>

namespace bf {

namespace {

constexpr wchar_t kWindowClass[] = L"BoomforgeFrameWindow";

// Frames alive in this module, and whether the window class is registered. Touched on UI
// threads only, which hosts keep to one.
int gFrameCount = 0;
bool gClassRegistered = false;

// Finds the module from the address of one of its own functions, so a frame inside a DLL registers
// its class with that DLL rather than with the host's executable; the module's reference count is
// left unchanged.
HINSTANCE moduleInstance()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&moduleInstance), &module);
    return module;
}

// The copy cursor: an arrow with a boxed plus below its tip, as the system drag shows it.
// '.' transparent, 'X' black, 'o' white.
constexpr const char* kCopyCursorRows[] = {
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooXXXXX",
    "XooXooX",
    "XoX.XooX",
    "XX..XooX",
    "X....XooX",
    ".....XooX",
    "......XX",
    "",
    "..........XXXXXXXXXXX",
    "..........XoooooooooX",
    "..........XooooXooooX",
    "..........XooooXooooX",
    "..........XooXXXXXooX",
    "..........XooooXooooX",
    "..........XooooXooooX",
    "..........XoooooooooX",
    "..........XXXXXXXXXXX",
};

// Builds a 32x32 monochrome cursor, 4 bytes per row and one bit per pixel with the most
// significant bit leftmost. AND 1 with XOR 0 is transparent, AND 0 with XOR 0 is black, AND 0 with
// XOR 1 is white. Rows past the table and columns past a row's end stay transparent; the hot spot
// is the top-left pixel.
HCURSOR makeCopyCursor(HINSTANCE instance)
{
    uint8_t andMask[32 * 4];
    uint8_t xorMask[32 * 4];
    std::memset(andMask, 0xff, sizeof andMask);
    std::memset(xorMask, 0, sizeof xorMask);
    int row = 0;
    for (const char* line : kCopyCursorRows) {
        // A row ends at its terminator or at column 32, whichever comes first.
        for (int x = 0; line[x] != 0 && x < 32; ++x) {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            // Pixel x of a row sits in byte x / 8 of that row: column 10 of row 2 is byte 9, bit
            // 0x20.
            const int at = row * 4 + x / 8;
            if (line[x] == 'X' || line[x] == 'o')
                andMask[at] = static_cast<uint8_t>(andMask[at] & ~bit);
            if (line[x] == 'o')
                xorMask[at] = static_cast<uint8_t>(xorMask[at] | bit);
        }
        ++row;
    }
    return ::CreateCursor(instance, 0, 0, 32, 32, andMask, xorMask);
}

bool registerWindowClass(WNDPROC proc)
{
    // Registered once for all frames of the module; a class that already exists under this name is
    // accepted as registered.
    if (gClassRegistered)
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = moduleInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    gClassRegistered =
        ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return gClassRegistered;
}

void unregisterWindowClass()
{
    // Only when no frame is left: the last frame's destructor calls this after its window is gone.
    if (gClassRegistered && gFrameCount == 0) {
        ::UnregisterClassW(kWindowClass, moduleInstance());
        gClassRegistered = false;
    }
}

}  // namespace

// The frame's timers by SetTimer id; the handles reach it through a shared pointer so that a
// handle outliving the frame does nothing.
struct Win32Frame::TimerState
{
    // Set to null when the window goes away, so a handle destroyed later skips KillTimer.
    HWND window = nullptr;
    // Ids start at 1 and are never handed out twice by one frame.
    UINT_PTR nextId = 1;
    std::map<UINT_PTR, std::shared_ptr<std::function<void()>>> callbacks;
};

class Win32Frame::TimerHandle final : public IPlatformTimer
{
public:
    TimerHandle(std::shared_ptr<TimerState> state, UINT_PTR id) : state_(std::move(state)), id_(id)
    {}
    // The state is shared, so this may run after the frame is gone; then the window is null and
    // the map already empty, so only the erase runs and finds nothing.
    ~TimerHandle() override
    {
        if (state_->window != nullptr)
            ::KillTimer(state_->window, id_);
        state_->callbacks.erase(id_);
    }

private:
    std::shared_ptr<TimerState> state_;
    UINT_PTR id_;
};

std::unique_ptr<IPlatformFrame> createWin32Frame(IPlatformFrameCallback* callback, int32_t width,
                                                 int32_t height, void* parent,
                                                 const PlatformFrameConfig*)
{
    return Win32Frame::create(callback, width, height, static_cast<HWND>(parent));
}

std::unique_ptr<Win32Frame> Win32Frame::create(IPlatformFrameCallback* callback, int32_t width,
                                               int32_t height, HWND parent)
{
    // A frame needs a callback, a live parent window and GDI+ ready before any painting.
    if (callback == nullptr || parent == nullptr || !::IsWindow(parent) || !ensureGdiplus())
        return nullptr;
    std::unique_ptr<Win32Frame> frame(new Win32Frame(callback));
    // On a failed init the unique_ptr deletes the half-made frame, whose destructor copes with a
    // null window.
    if (!frame->init(width, height, parent))
        return nullptr;
    return frame;
}

Win32Frame::Win32Frame(IPlatformFrameCallback* callback)
    : callback_(callback),
      alive_(std::make_shared<bool>(true)),
      timers_(std::make_shared<TimerState>())
{
    // Each frame initialises OLE for its thread and undoes it in the destructor only when this
    // succeeded; S_FALSE for an already initialised thread also counts as success.
    const HRESULT hr = ::OleInitialize(nullptr);
    oleInitialised_ = SUCCEEDED(hr);
    // Counted here rather than in init, so the destructor's decrement matches even when init
    // failed.
    ++gFrameCount;
    cursor_ = ::LoadCursorW(nullptr, IDC_ARROW);
}

bool Win32Frame::init(int32_t width, int32_t height, HWND parent)
{
    if (!registerWindowClass(&Win32Frame::windowProc))
        return false;
    // Clamped to 1..32767: zero or negative sizes become 1.
    width_ = std::clamp(width, 1, 32767);
    height_ = std::clamp(height, 1, 32767);
    // `this` travels as the creation parameter, so windowProc binds the window to the frame at
    // WM_NCCREATE, before CreateWindowExW returns.
    window_ = ::CreateWindowExW(0, kWindowClass, L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                width_, height_, parent, nullptr, moduleInstance(), this);
    if (window_ == nullptr)
        return false;
    timers_->window = window_;
    // Drops are accepted only with OLE running; a failed registration leaves the frame working
    // without them.
    if (oleInitialised_) {
        // Files dropped on the window (also the frame's own drag coming back).
        dropTarget_ = new win32::FrameDropTarget(callback_, window_);
        if (::RegisterDragDrop(window_, dropTarget_) != S_OK) {
            // RegisterDragDrop did not keep the target, so returning the constructor's reference
            // deletes it.
            dropTarget_->Release();
            dropTarget_ = nullptr;
        }
    }
    return true;
}

Win32Frame::~Win32Frame()
{
    *alive_ = false;
    // alive_ was cleared first, so a paint or drag whose callback deleted the frame sees it on
    // return. The timers are then killed and their callbacks dropped, and the shared window set to
    // null so any remaining handle only erases its entry.
    for (const auto& [id, callback] : timers_->callbacks) {
        if (window_ != nullptr)
            ::KillTimer(window_, id);
    }
    timers_->callbacks.clear();
    timers_->window = nullptr;
    if (window_ != nullptr) {
        // releasingCapture_ is set before ReleaseCapture, which sends WM_CAPTURECHANGED while the
        // window still leads to the frame.
        if (::GetCapture() == window_) {
            releasingCapture_ = true;
            ::ReleaseCapture();
        }
        // The target is revoked before the window is destroyed; the user data is cleared so
        // messages sent during DestroyWindow go to DefWindowProcW, not to a frame being deleted.
        if (dropTarget_ != nullptr)
            ::RevokeDragDrop(window_);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
        window_ = nullptr;
    }
    // detach keeps the target from calling the callback if OLE still holds a reference; then the
    // frame's own reference is returned.
    if (dropTarget_ != nullptr) {
        dropTarget_->detach();
        dropTarget_->Release();
    }
    releaseBacking();
    if (copyCursor_ != nullptr)
        ::DestroyCursor(copyCursor_);
    --gFrameCount;
    // OLE is uninitialised last, after the drop target and the window are gone.
    unregisterWindowClass();
    if (oleInitialised_)
        ::OleUninitialize();
}

LRESULT CALLBACK Win32Frame::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the creation parameter; storing the frame here lets later messages,
    // WM_CREATE included, reach it. Messages that arrive before this or after the user data is
    // cleared go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* frame = static_cast<Win32Frame*>(create->lpCreateParams);
        frame->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    }
    auto* frame = reinterpret_cast<Win32Frame*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (frame == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return frame->handleMessage(message, wParam, lParam);
}

LRESULT Win32Frame::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = window_;
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // every pixel is painted
        case WM_PRINTCLIENT:
            printTo(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SIZE: {
            // The new client size; a zero size, as when the window is minimised, is ignored so the
            // backing store keeps its size.
            const int32_t w = LOWORD(lParam);
            const int32_t h = HIWORD(lParam);
            if (w > 0 && h > 0 && (w != width_ || h != height_)) {
                // Resized by the host: the picture follows.
                width_ = w;
                height_ = h;
                ::InvalidateRect(window_, nullptr, FALSE);
            }
            return 0;
        }
        case WM_TIMER: {
            // Ids not in the map, such as a timer stopped after its message was posted, fall
            // through to DefWindowProcW.
            auto it = timers_->callbacks.find(wParam);
            if (it == timers_->callbacks.end())
                break;
            // The callback may stop its own timer: keep it alive while it runs.
            const std::shared_ptr<std::function<void()>> callback = it->second;
            (*callback)();
            return 0;
        }
        case WM_SETCURSOR:
            // The frame's cursor is set only over the client area; borders and other hit areas
            // keep the default handling.
            if (LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(cursor_);
                return TRUE;
            }
            break;
        case WM_GETDLGCODE:
            // Asks a dialog parent to pass every key, Tab and arrows included, to the frame
            // instead of using them for navigation.
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
        case WM_MOUSEACTIVATE:
            // A click activates the window and is still delivered.
            return MA_ACTIVATE;
        case WM_DESTROY:
            // Destroyed by someone else: OLE lets go of the drop target now.
            if (dropTarget_ != nullptr)
                ::RevokeDragDrop(window);
            break;
        case WM_NCDESTROY:
            // Destroyed by someone else (the host's window going away): forget the handle.
            if (window_ == window) {
                timers_->window = nullptr;
                window_ = nullptr;
                ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            }
            break;
        default:
            // Mouse handling is tried before key handling; a message that neither takes goes to
            // DefWindowProcW.
            if (handleMouse(message, wParam, lParam) || handleKey(message, wParam, lParam))
                return 0;
            break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool Win32Frame::ensureBacking()
{
    // Kept while the frame's size matches and rebuilt from scratch when it changes.
    if (backingDc_ != nullptr && backingWidth_ == width_ && backingHeight_ == height_)
        return true;
    releaseBacking();
    HDC screen = ::GetDC(nullptr);
    backingDc_ = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (backingDc_ == nullptr)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    // A negative height puts row 0 at the top, the same way round as the window's coordinates.
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    backingBitmap_ = ::CreateDIBSection(backingDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (backingBitmap_ == nullptr) {
        releaseBacking();
        return false;
    }
    // The previous bitmap is kept so releaseBacking can select it back before deleting the DC and
    // the bitmap.
    backingOld_ = ::SelectObject(backingDc_, backingBitmap_);
    backingWidth_ = width_;
    backingHeight_ = height_;
    return true;
}

void Win32Frame::releaseBacking()
{
    if (backingDc_ != nullptr) {
        // The original bitmap goes back first, because a bitmap still selected into a DC cannot be
        // deleted.
        if (backingOld_ != nullptr)
            ::SelectObject(backingDc_, backingOld_);
        ::DeleteDC(backingDc_);
    }
    if (backingBitmap_ != nullptr)
        ::DeleteObject(backingBitmap_);
    backingDc_ = nullptr;
    backingBitmap_ = nullptr;
    backingOld_ = nullptr;
    backingWidth_ = 0;
    backingHeight_ = 0;
}

void Win32Frame::paint()
{
    // Kept in a local so EndPaint still gets the window if the frame is deleted while drawing.
    const HWND window = window_;
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window, &ps);
    if (dc == nullptr)
        return;
    // The dirty rectangle is cut to the frame's size, since the window can be larger than width_
    // and height_ for a moment.
    RECT r = ps.rcPaint;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, width_);
    r.bottom = std::min<LONG>(r.bottom, height_);
    if (r.right > r.left && r.bottom > r.top && ensureBacking()) {
        // The callback may delete the frame; the copied flag outlives it, and the blit is skipped
        // when the frame is gone.
        auto alive = alive_;
        {
            // The context lives in its own scope so it is destroyed before GdiFlush and the copy.
            std::unique_ptr<CDrawContext> context =
                createHdcDrawContext(backingDc_, backingWidth_, backingHeight_);
            if (context) {
                const CRect rect(r.left, r.top, r.right, r.bottom);
                context->setClipRect(rect);
                callback_->platformDrawRect(context.get(), rect);
            }
        }
        // GdiFlush finishes pending GDI work on the DIB before BitBlt reads it.
        if (*alive) {
            ::GdiFlush();
            ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backingDc_, r.left,
                     r.top, SRCCOPY);
        }
    }
    ::EndPaint(window, &ps);
}

void Win32Frame::printTo(HDC dc)
{
    // Draws the whole frame into the backing store and copies all of it to the DC that
    // WM_PRINTCLIENT handed over.
    if (dc == nullptr || !ensureBacking())
        return;
    auto alive = alive_;
    {
        std::unique_ptr<CDrawContext> context =
            createHdcDrawContext(backingDc_, backingWidth_, backingHeight_);
        if (!context)
            return;
        const CRect all(0, 0, backingWidth_, backingHeight_);
        context->setClipRect(all);
        callback_->platformDrawRect(context.get(), all);
    }
    if (!*alive)
        return;
    ::GdiFlush();
    ::BitBlt(dc, 0, 0, backingWidth_, backingHeight_, backingDc_, 0, 0, SRCCOPY);
}

void Win32Frame::setSize(int32_t width, int32_t height)
{
    width = std::clamp(width, 1, 32767);
    height = std::clamp(height, 1, 32767);
    // An unchanged clamped size does nothing; with no window only the stored size changes.
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    if (window_ == nullptr)
        return;
    ::SetWindowPos(window_, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    ::InvalidateRect(window_, nullptr, FALSE);
}

void Win32Frame::invalidRect(const CRect& windowRect)
{
    if (window_ == nullptr)
        return;
    CRect r = windowRect;
    // Rounded and bounded to the frame before the empty check, so a rect wholly outside the frame
    // invalidates nothing.
    r.makeIntegral();
    r.bound(CRect(0, 0, width_, height_));
    if (r.isEmpty())
        return;
    const RECT rect{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                    static_cast<LONG>(r.bottom)};
    ::InvalidateRect(window_, &rect, FALSE);
}

bool Win32Frame::getCurrentMousePosition(CPoint& where) const
{
    where = lastPosition_;
    POINT p;
    if (window_ != nullptr && ::GetCursorPos(&p) && ::ScreenToClient(window_, &p))
        where = CPoint(p.x, p.y);
    return true;
}

CButtonState Win32Frame::getCurrentMouseButtons() const
{
    // The buttons of the last mouse message (posted input included), the modifiers now.
    int32_t state = lastButtons_;
    // The high bit of GetKeyState is set while the key is down.
    if (::GetKeyState(VK_SHIFT) & 0x8000)
        state |= kShift;
    if (::GetKeyState(VK_CONTROL) & 0x8000)
        state |= kControl;
    if (::GetKeyState(VK_MENU) & 0x8000)
        state |= kAlt;
    return state;
}

HCURSOR Win32Frame::cursorFor(CCursorType type)
{
    const wchar_t* id = IDC_ARROW;
    switch (type) {
        case kCursorWait:
            id = IDC_WAIT;
            break;
        case kCursorHSize:
            id = IDC_SIZEWE;
            break;
        case kCursorVSize:
            id = IDC_SIZENS;
            break;
        case kCursorSizeAll:
            id = IDC_SIZEALL;
            break;
        case kCursorNESWSize:
            id = IDC_SIZENESW;
            break;
        case kCursorNWSESize:
            id = IDC_SIZENWSE;
            break;
        case kCursorCopy:
            // Built once on first use and destroyed with the frame; if building fails the arrow is
            // used.
            if (copyCursor_ == nullptr)
                copyCursor_ = makeCopyCursor(moduleInstance());
            if (copyCursor_ != nullptr)
                return copyCursor_;
            break;
        case kCursorNotAllowed:
            id = IDC_NO;
            break;
        case kCursorHand:
            id = IDC_HAND;
            break;
        case kCursorIBeam:
            id = IDC_IBEAM;
            break;
        default:
            break;
    }
    // System cursors are shared and are not destroyed; any type not listed gets the arrow.
    return ::LoadCursorW(nullptr, id);
}

void Win32Frame::setCursor(CCursorType type)
{
    cursor_ = cursorFor(type);
    if (window_ == nullptr)
        return;
    // Shown at once while the pointer is over the window (or it holds the mouse).
    POINT p;
    // Otherwise the next WM_SETCURSOR shows it once the pointer comes over the client area.
    if (::GetCapture() == window_ || (::GetCursorPos(&p) && ::WindowFromPoint(p) == window_))
        ::SetCursor(cursor_);
}

void Win32Frame::doDrag(IDataPackage* source, DragEndedCallback done)
{
    // The drag runs to its end before `done` is called, on the same thread.
    const DragResult result = runDrag(source);
    if (done)
        done(result);
}

DragResult Win32Frame::runDrag(IDataPackage* source)
{
    // A drag started from inside a running one (its loop pumps messages) is refused.
    if (source == nullptr || window_ == nullptr || dragging_)
        return kDragError;
    // Drags without a file path get kDragRefused without a system drag, the same answer
    // runFileDrag gives them.
    if (!BFORGWin32FileDrag::hasFilePath(source))
        return kDragRefused;
    // The system drag takes the mouse capture: that is not a lost gesture.
    auto alive = alive_;
    // The flag refuses nested drags while the system loop pumps messages; it is cleared only if
    // the frame survived the drag.
    dragging_ = true;
    const DragResult result = BFORGWin32FileDrag::runFileDrag(source);
    // Messages handled inside the drag loop may delete the frame; then no member is touched.
    if (!*alive)
        return result;
    dragging_ = false;
    // The drag's loop took the mouse up.
    int32_t buttons = 0;
    // GetAsyncKeyState reports physical buttons, so with swapped buttons the right one is the
    // logical left.
    const bool swapped = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (::GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) & 0x8000)
        buttons |= kLButton;
    if (::GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) & 0x8000)
        buttons |= kRButton;
    if (::GetAsyncKeyState(VK_MBUTTON) & 0x8000)
        buttons |= kMButton;
    // Reading the live state here lets getCurrentMouseButtons report the buttons as released after
    // the drop.
    lastButtons_ = buttons;
    return result;
}

std::unique_ptr<IPlatformTimer> Win32Frame::startTimer(uint32_t intervalMs,
                                                       std::function<void()> callback)
{
    if (window_ == nullptr || !callback)
        return nullptr;
    // The id is taken before SetTimer, so a failed SetTimer leaves that id unused.
    const UINT_PTR id = timers_->nextId++;
    // Intervals below USER_TIMER_MINIMUM, 0 included, are raised to it.
    if (::SetTimer(window_, id, std::max<uint32_t>(intervalMs, USER_TIMER_MINIMUM), nullptr) == 0)
        return nullptr;
    timers_->callbacks[id] = std::make_shared<std::function<void()>>(std::move(callback));
    // Destroying the returned handle kills the timer and removes its callback from the map.
    return std::make_unique<TimerHandle>(timers_, id);
}

bool Win32Frame::runFileSelector(const FileSelectorRequest& request, bool,
                                 std::function<void(std::vector<std::string>)> done)
{
    if (window_ == nullptr || !done)
        return false;
    std::vector<std::string> paths;
    // The dialog is modal, so `done` runs before this returns, with an empty list on cancel; on
    // false no dialog was shown and `done` is not called.
    if (!win32::runFileDialog(window_, request, paths))
        return false;
    done(std::move(paths));
    return true;
}

bool Win32Frame::openUrl(const std::string& target)
{
    return openWithDesktop(target);
}

bool Win32Frame::setClipboardText(const std::string& text)
{
    if (window_ == nullptr)
        return false;
    const std::wstring wide = platform::win32::widen(text);
    // Includes the terminating zero that CF_UNICODETEXT needs: "ab" takes 6 bytes.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        return false;
    void* data = ::GlobalLock(memory);
    if (data == nullptr) {
        ::GlobalFree(memory);
        return false;
    }
    std::memcpy(data, wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    // Opening with the frame's window makes it the clipboard owner once EmptyClipboard runs.
    if (!::OpenClipboard(window_)) {
        ::GlobalFree(memory);
        return false;
    }
    ::EmptyClipboard();
    // After a successful SetClipboardData the system owns the memory, so it is not freed here.
    const bool taken = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    ::CloseClipboard();
    if (!taken)
        ::GlobalFree(memory);  // still ours when the clipboard refused it
    return taken;
}

}  // namespace bf
