// The editor of the built Windows module in a real window: loaded through the host library,
// attached as the child of a top-level window, sized, clicked with posted mouse messages and
// photographed. Also the backend's key translation and the file dialog's filters.
//
// The window cases need a display (an X server of their own under Wine, see
// tests/gui/CMakeLists.txt). BF_SCREENSHOT_DIR, when set, receives the pictures as PNG files.
#include "gui/toolkit/win32/Win32FileDialog.h"
#include "gui/toolkit/win32/Win32Keyboard.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <ole2.h>
#include <set>
#include <shellapi.h>
#include <string>
#include <vector>
#include <windows.h>

using namespace Steinberg;

namespace {

// ---------------------------------------------------------------------------------------------
// Key translation and dialog filters

TEST(Win32Keyboard, TranslatesKeysWithoutACharacter)
{
    struct Case
    {
        uint32_t windowsKey;
        bool extended;
        uint8_t virt;
        int32_t character;
    };
    const Case cases[] = {
        {VK_RETURN, false, bf::VKEY_RETURN, 0}, {VK_RETURN, true, bf::VKEY_ENTER, 0},
        {VK_ESCAPE, false, bf::VKEY_ESCAPE, 0}, {VK_BACK, false, bf::VKEY_BACK, 0},
        {VK_TAB, false, bf::VKEY_TAB, 0},       {VK_SPACE, false, bf::VKEY_SPACE, ' '},
        {VK_PRIOR, false, bf::VKEY_PAGEUP, 0},  {VK_NEXT, false, bf::VKEY_PAGEDOWN, 0},
        {VK_LEFT, false, bf::VKEY_LEFT, 0},     {VK_DOWN, false, bf::VKEY_DOWN, 0},
        {VK_DELETE, false, bf::VKEY_DELETE, 0}, {VK_HOME, false, bf::VKEY_HOME, 0},
    };
    for (const Case& c : cases) {
        bf::VstKeyCode key;
        ASSERT_TRUE(
            bf::win32::translateVirtualKey(c.windowsKey, c.extended, bf::MODIFIER_SHIFT, key))
            << c.windowsKey;
        EXPECT_EQ(key.virt, c.virt) << c.windowsKey;
        EXPECT_EQ(key.character, c.character) << c.windowsKey;
        EXPECT_EQ(key.modifier, bf::MODIFIER_SHIFT) << c.windowsKey;
    }
    // Printable keys and modifiers alone wait for their character.
    bf::VstKeyCode key;
    for (uint32_t windowsKey : {uint32_t{'A'}, uint32_t{'7'}, uint32_t{VK_SHIFT},
                                uint32_t{VK_CONTROL}, uint32_t{VK_OEM_PLUS}})
        EXPECT_FALSE(bf::win32::translateVirtualKey(windowsKey, false, 0, key)) << windowsKey;
}

TEST(Win32Keyboard, TranslatesCharacters)
{
    struct Case
    {
        uint32_t codePoint;
        uint8_t modifiers;
        bool known;
        int32_t character;
    };
    const Case cases[] = {
        {'a', 0, true, 'a'},
        {'Z', bf::MODIFIER_SHIFT, true, 'Z'},
        {0xe9, 0, true, 0xe9},                                       // é
        {0x1f941, 0, true, 0x1f941},                                 // beyond the BMP
        {1, bf::MODIFIER_CONTROL, true, 'a'},                        // Ctrl+A
        {26, bf::MODIFIER_CONTROL | bf::MODIFIER_SHIFT, true, 'Z'},  // Ctrl+Shift+Z
        {'\r', 0, false, 0},  // Return comes as a virtual key
        {0x1b, 0, false, 0},
        {' ', 0, false, 0},  // so does Space
        {0x7f, 0, false, 0},
        {0xd800, 0, false, 0},  // a lone surrogate
    };
    for (const Case& c : cases) {
        bf::VstKeyCode key;
        EXPECT_EQ(bf::win32::translateCharacter(c.codePoint, c.modifiers, key), c.known)
            << c.codePoint;
        if (c.known) {
            EXPECT_EQ(key.character, c.character) << c.codePoint;
            EXPECT_EQ(key.virt, 0) << c.codePoint;
            EXPECT_EQ(key.modifier, c.modifiers) << c.codePoint;
        }
    }
}

TEST(Win32FileDialog, BuildsOneFilterPerUsableExtension)
{
    bf::FileSelectorRequest request;
    request.extensions = {
        bf::CFileExtension("MIDI file", "mid"),
        bf::CFileExtension("Preset", ".bfp"),     // a leading dot is dropped
        bf::CFileExtension("Broken", "a;*.exe"),  // would widen the pattern
        bf::CFileExtension("Empty", ""),          // nothing to match
        bf::CFileExtension("", "wav"),            // no description: the extension
        bf::CFileExtension("Gr\xC3\xB6\xC3\x9F"
                           "e",
                           "txt"),  // UTF-8 description
    };
    request.defaultExtension = "wav";
    const std::vector<bf::win32::FileDialogFilter> filters = bf::win32::fileDialogFilters(request);
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0].name, L"MIDI file (*.mid)");
    EXPECT_EQ(filters[0].pattern, L"*.mid");
    EXPECT_EQ(filters[1].pattern, L"*.bfp");
    EXPECT_EQ(filters[2].name, L"wav (*.wav)");
    EXPECT_EQ(filters[3].name, L"Gr\u00f6\u00dfe (*.txt)");
    // 1-based among the usable filters.
    EXPECT_EQ(bf::win32::defaultFilterIndex(request), 3u);
    request.defaultExtension = "a;*.exe";
    EXPECT_EQ(bf::win32::defaultFilterIndex(request), 0u);
    request.defaultExtension.clear();
    EXPECT_EQ(bf::win32::defaultFilterIndex(request), 0u);
}

// ---------------------------------------------------------------------------------------------
// The editor in a window

constexpr Vst::ParamID kPageParam = 55;  // 0 kit, 1 mixer
constexpr int kEditorWidth = 945;
constexpr int kEditorHeight = 582;
constexpr wchar_t kFrameClass[] = L"BoomforgeFrameWindow";

void pump(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    } while (GetTickCount() - start < milliseconds);
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Takes every size the view asks for.
class PlugFrame final : public IPlugFrame
{
public:
    int resizes = 0;
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        ++resizes;
        return view->onSize(newSize);
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) ||
            FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// A picture of a window's client area, 0x00RRGGBB per pixel.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    size_t distinctColours() const
    {
        return std::set<uint32_t>(pixels.begin(), pixels.end()).size();
    }
};

Picture photograph(HWND window)
{
    Picture picture;
    RECT r{};
    GetClientRect(window, &r);
    picture.width = r.right - r.left;
    picture.height = r.bottom - r.top;
    if (picture.width <= 0 || picture.height <= 0)
        return picture;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // What the window shows on the screen.
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    picture.pixels.assign(p, p + static_cast<size_t>(picture.width) * picture.height);
    for (uint32_t& pixel : picture.pixels)
        pixel &= 0xffffff;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return picture;
}

// PNG with stored (uncompressed) deflate blocks: enough for looking at the pictures.
uint32_t crc32Of(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBig(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    appendBig(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    appendBig(out, crc32Of(body.data(), body.size()));
}

void writePng(const Picture& picture, const std::string& name)
{
    const char* folder = std::getenv("BF_SCREENSHOT_DIR");
    if (folder == nullptr || picture.pixels.empty())
        return;
    std::vector<uint8_t> raw;
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t c = picture.at(x, y);
            raw.insert(raw.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                   static_cast<uint8_t>(c)});
        }
    }
    std::vector<uint8_t> zlib{0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + n >= raw.size() ? 1 : 0);
        zlib.insert(zlib.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                 static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    appendBig(zlib, (b << 16) | a);
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    appendBig(header, static_cast<uint32_t>(picture.width));
    appendBig(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                         static_cast<int>((b >> shift) & 0xff)));
    return worst;
}

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings come from a developer folder of this test's own (BFORG_DEV_DIR, read by
        // the module when the editor is made).
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        settings_ = std::filesystem::path(temp) /
                    (L"bf-window-test-" + std::to_wstring(GetCurrentProcessId()));
        std::error_code error;
        std::filesystem::remove_all(settings_, error);
        ASSERT_TRUE(std::filesystem::create_directories(settings_, error));
        ASSERT_TRUE(SetEnvironmentVariableW(L"BFORG_DEV_DIR", settings_.c_str()));
        setLanguage(language_.c_str());
        std::ofstream(settings_ / L"ui_scaling.txt") << "100 %";

        // A host's UI thread has OLE (drag and drop) initialised.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        oleStarted_ = true;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"BoomforgeTestHost";
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&windowClass);
        host_ = CreateWindowExW(0, windowClass.lpszClassName, L"host", WS_POPUP | WS_VISIBLE, 0, 0,
                                1600, 1000, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (host_ == nullptr) {
            // The run on an X server of its own sets BF_REQUIRE_WINDOWS.
            ASSERT_EQ(std::getenv("BF_REQUIRE_WINDOWS"), nullptr) << "no window";
            GTEST_SKIP() << "no display for windows";
        }
        std::string message;
        module_ = bf::host::Module::load(BF_BUNDLE_PATH, message);
        ASSERT_TRUE(module_) << message;
        context_ = bf::host::HostContext::make();
        instance_ = bf::host::PluginInstance::create(*module_, *context_, message);
        ASSERT_TRUE(instance_ && instance_->controller()) << message;
    }

    void TearDown() override
    {
        closeView();
        instance_.reset();
        module_.reset();
        if (host_ != nullptr)
            DestroyWindow(host_);
        if (oleStarted_)
            OleUninitialize();
        SetEnvironmentVariableW(L"BFORG_DEV_DIR", nullptr);
        std::error_code error;
        if (!settings_.empty())
            std::filesystem::remove_all(settings_, error);
    }

    void setLanguage(const char* code) { std::ofstream(settings_ / L"language.txt") << code; }

    Vst::IEditController* controller() const { return instance_->controller(); }

    // Creates the view (at `scale` through the content scale when not 1) and attaches it to
    // the host window; the frame's child window is then `frame_`.
    void openView(float scale = 1.f)
    {
        controller()->setParamNormalized(kPageParam, 0.0);  // the kit page
        openViewOnCurrentPage(scale);
    }
    void openViewOnCurrentPage(float scale = 1.f)
    {
        view_ = owned(controller()->createView(Vst::ViewType::kEditor));
        ASSERT_TRUE(view_);
        view_->setFrame(&plugFrame_);
        ASSERT_EQ(view_->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
        if (scale != 1.f) {
            FUnknownPtr<IPlugViewContentScaleSupport> scaling(view_);
            ASSERT_TRUE(scaling);
            ASSERT_EQ(scaling->setContentScaleFactor(scale), kResultTrue);
        }
        ASSERT_EQ(view_->attached(host_, kPlatformTypeHWND), kResultTrue);
        attached_ = true;
        frame_ = FindWindowExW(host_, nullptr, kFrameClass, nullptr);
        ASSERT_NE(frame_, nullptr);
        settle();
    }

    void closeView()
    {
        if (view_ && attached_)
            view_->removed();
        attached_ = false;
        if (view_)
            view_->setFrame(nullptr);
        view_ = nullptr;
        frame_ = nullptr;
    }

    // Lets the window paint and the editor's timers run.
    void settle() { pump(400); }

    void click(int x, int y)
    {
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageW(frame_, WM_MOUSEMOVE, 0, at);
        PostMessageW(frame_, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(frame_, WM_LBUTTONUP, 0, at);
        settle();
    }

    SIZE clientSize() const
    {
        RECT r{};
        GetClientRect(frame_, &r);
        return {r.right - r.left, r.bottom - r.top};
    }

    std::string language_ = "en";
    bool oleStarted_ = false;
    std::filesystem::path settings_;
    HWND host_ = nullptr;
    HWND frame_ = nullptr;
    std::unique_ptr<bf::host::Module> module_;
    IPtr<bf::host::HostContext> context_;
    std::unique_ptr<bf::host::PluginInstance> instance_;
    PlugFrame plugFrame_;
    IPtr<IPlugView> view_;
    bool attached_ = false;
};

// Colours of the kit page at 100 % as the Linux build draws them: flat areas where both
// graphics backends give the same pixels (anti-aliased edges differ).
struct KnownPixel
{
    int x;
    int y;
    uint32_t colour;
};

constexpr KnownPixel kKitPixels[] = {
    {100, 300, 0x222326}, {900, 100, 0x23262b}, {470, 40, 0x373738},   // the room
    {900, 450, 0x17191c}, {400, 470, 0x6a7077},                        // floor, pedal
    {320, 180, 0xedeae0}, {445, 175, 0xeeeae0}, {545, 320, 0xeeeae0},  // drum heads
    {390, 320, 0xeeeae0},                                              // the bass drum
    {700, 553, 0x131417}, {470, 553, 0xe9eaec},                        // bar, play button
};

TEST_F(EditorWindow, OpensAtTheEditorSizeAndShowsTheKitPage)
{
    openView();
    ViewRect size;
    ASSERT_EQ(view_->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), kEditorWidth);
    EXPECT_EQ(size.getHeight(), kEditorHeight);
    const SIZE client = clientSize();
    EXPECT_EQ(client.cx, kEditorWidth);
    EXPECT_EQ(client.cy, kEditorHeight);

    const Picture picture = photograph(frame_);
    writePng(picture, "kit-en-100.png");
    ASSERT_EQ(picture.width, kEditorWidth);
    EXPECT_GT(picture.distinctColours(), 200u) << "a blank or nearly blank window";
    for (const KnownPixel& known : kKitPixels) {
        EXPECT_LE(channelDistance(picture.at(known.x, known.y), known.colour), 24)
            << known.x << "," << known.y << std::hex << " got " << picture.at(known.x, known.y)
            << " want " << known.colour;
    }

    // Removing the view takes the window away, and with the last window its class.
    closeView();
    EXPECT_EQ(FindWindowExW(host_, nullptr, kFrameClass, nullptr), nullptr);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(L"Boomforge64.vst3"), kFrameClass, &info));
}

TEST_F(EditorWindow, OutlivesTheHostWindowGoingFirst)
{
    // Some hosts destroy their window before they remove the view.
    openView();
    DestroyWindow(host_);
    host_ = nullptr;
    pump(100);
    EXPECT_EQ(view_->removed(), kResultOk);
    attached_ = false;
    // A new window takes the view again.
    host_ = CreateWindowExW(0, L"BoomforgeTestHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 1000,
                            700, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    ASSERT_EQ(view_->attached(host_, kPlatformTypeHWND), kResultTrue);
    attached_ = true;
    frame_ = FindWindowExW(host_, nullptr, kFrameClass, nullptr);
    ASSERT_NE(frame_, nullptr);
    settle();
    EXPECT_GT(photograph(frame_).distinctColours(), 200u);
}

TEST_F(EditorWindow, APostedClickReachesAControl)
{
    openView();
    const Picture before = photograph(frame_);
    // The kit page's mixer button.
    click(391, 553);
    EXPECT_EQ(controller()->getParamNormalized(kPageParam), 1.0);
    const Picture after = photograph(frame_);
    writePng(after, "mixer-en-100.png");
    EXPECT_NE(before.pixels, after.pixels) << "the mixer page was not drawn";
}

TEST_F(EditorWindow, FollowsTheHostsContentScale)
{
    openView(1.5f);
    ViewRect size;
    ASSERT_EQ(view_->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 1417);  // int(945 × 1.5)
    EXPECT_EQ(size.getHeight(), 873);  // int(582 × 1.5)
    const SIZE client = clientSize();
    EXPECT_EQ(client.cx, 1417);
    EXPECT_EQ(client.cy, 873);
    const Picture picture = photograph(frame_);
    writePng(picture, "kit-en-150.png");
    EXPECT_GT(picture.distinctColours(), 200u);
    // The mixer button at its scaled place.
    click(586, 830);
    EXPECT_EQ(controller()->getParamNormalized(kPageParam), 1.0);
}

std::wstring clipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// A top-level window that takes dropped files (copies) and notes their names.
class DropWindow final : public IDropTarget
{
public:
    std::vector<std::wstring> dropped;
    std::vector<std::string> headers;  // the first bytes of each file, read during the drop

    bool open(int x, int y)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"BoomforgeTestDropTarget";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"drop here",
                                  WS_POPUP | WS_VISIBLE, x, y, 200, 200, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        return window_ != nullptr && RegisterDragDrop(window_, this) == S_OK;
    }
    ~DropWindow()
    {
        if (window_ != nullptr) {
            RevokeDragDrop(window_);
            DestroyWindow(window_);
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) == S_OK) {
            auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
            const UINT count = DragQueryFileW(drop, 0xffffffff, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                wchar_t name[MAX_PATH * 4] = {};
                DragQueryFileW(drop, i, name, MAX_PATH * 4);
                dropped.emplace_back(name);
                // Read here, inside the drop: the source's drag is still in progress on this
                // same thread.
                char header[4] = {};
                std::ifstream(std::filesystem::path(name), std::ios::binary).read(header, 4);
                headers.emplace_back(header, 4);
            }
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }

private:
    HWND window_ = nullptr;
};

TEST_F(EditorWindow, AGrooveRowGoesOutAsAMidiFileByDragAndAsAPath)
{
    DropWindow target;
    ASSERT_TRUE(target.open(1200, 100));
    controller()->setParamNormalized(kPageParam, 0.5);  // the grooves page
    openViewOnCurrentPage();
    click(475, 376);
    click(101, 154);  // a style
    // The drag starts with no button held on the system's side: the system drops at once on
    // the window under the cursor.
    ASSERT_TRUE(SetCursorPos(1300, 200));
    const int x = 394, y = 116;  // the first groove row
    PostMessageW(frame_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(frame_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y + 30));
    PostMessageW(frame_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1300, 200));
    settle();
    ASSERT_EQ(target.dropped.size(), 1u);
    const std::filesystem::path file = target.dropped[0];
    EXPECT_EQ(file.filename(), L"bforg.mid");
    EXPECT_TRUE(std::filesystem::equivalent(file.parent_path(), settings_));
    ASSERT_EQ(target.headers.size(), 1u);
    EXPECT_EQ(target.headers[0], "MThd");
    // "Copy file path" of the row's menu puts the same path on the clipboard.
    PostMessageW(frame_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    PostMessageW(frame_, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    settle();
    writePng(photograph(frame_), "grooves-menu-en-100.png");
    click(445, 146);  // the menu's second item, below the click
    EXPECT_EQ(clipboardText(), file.wstring());
    // The editor goes on working: a click still reaches a control (the mixer button).
    click(391, 553);
    EXPECT_EQ(controller()->getParamNormalized(kPageParam), 1.0);
}

// The same editor with German chosen in its settings folder before the plug-in is made.
class GermanEditorWindow : public EditorWindow
{
protected:
    GermanEditorWindow() { language_ = "de"; }
};

TEST_F(GermanEditorWindow, MarksTheChosenLanguage)
{
    // The settings button, the notice's OK, the language panel's entry.
    openView();
    click(865, 556);
    click(471, 348);
    click(230, 161);
    const Picture picture = photograph(frame_);
    writePng(picture, "language-de-100.png");
    // The top edges of the English and the German buttons: the chosen one's is orange.
    constexpr uint32_t kChosenEdge = 0xf0a020;
    EXPECT_LE(channelDistance(picture.at(517, 80), kChosenEdge), 24)
        << std::hex << picture.at(517, 80);
    EXPECT_GT(channelDistance(picture.at(404, 80), kChosenEdge), 24)
        << std::hex << picture.at(404, 80);
}

}  // namespace
