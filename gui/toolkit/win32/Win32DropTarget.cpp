/*
 * Adapts OLE drag and drop on a window to the CFrame callback, accepting only drags that carry
 * files. DragEnter turns the dropped-file list into a package of file paths. DragEnter, DragOver,
 * DragLeave and Drop forward that package with the point converted to client coordinates and the
 * key state converted to modifiers. The effect CFrame chooses is limited to what the source allows
 * and is remembered, so Drop only reaches CFrame when the last hover was accepted. forget releases
 * the current package between drags.
 */
#include "gui/toolkit/win32/Win32DropTarget.h"

#include "platform/win32/TextConversion.h"

#include <shellapi.h>

namespace bf::win32 {

namespace {

CButtonState modifiersOf(DWORD keys)
{
    int32_t m = 0;
    if (keys & MK_SHIFT)
        m |= kShift;
    if (keys & MK_CONTROL)
        m |= kControl;
    if (keys & MK_ALT)
        m |= kAlt;
    return m;
}

// Maps Copy and Move to the matching OLE effect and anything else to none, then keeps only what
// the source allows. For example, Move offered against a copy-only source gives DROPEFFECT_NONE.
DWORD effectOf(DragOperation operation, DWORD allowed)
{
    DWORD wanted = DROPEFFECT_NONE;
    if (operation == DragOperation::Copy)
        wanted = DROPEFFECT_COPY;
    else if (operation == DragOperation::Move)
        wanted = DROPEFFECT_MOVE;
    return wanted & allowed;
}

// The files of `data` as a drag of file paths; null when it offers none.
IDataPackage* filesOf(IDataObject* data)
{
    if (data == nullptr)
        return nullptr;
    // Only the shell's dropped-file list in global memory is read, and the medium is released
    // whether or not any paths were found.
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK)
        return nullptr;
    std::vector<std::string> paths;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        if (auto drop = static_cast<HDROP>(::GlobalLock(medium.hGlobal))) {
            paths = droppedFilePaths(drop);
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
    if (paths.empty())
        return nullptr;
    auto* package = new CDropSource();
    for (const std::string& path : paths)
        package->add(path.c_str(), static_cast<uint32_t>(path.size() + 1), IDataPackage::kFilePath);
    return package;
}

}  // namespace

std::vector<std::string> droppedFilePaths(HDROP drop)
{
    std::vector<std::string> paths;
    // Index 0xffffffff asks for the file count. For each file, a first call returns the length
    // without the terminating zero and a second call copies the name into a buffer one longer;
    // empty names are skipped.
    const UINT count = ::DragQueryFileW(drop, 0xffffffff, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0)
            continue;
        std::wstring name(length + 1, L'\0');
        const UINT copied = ::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(copied);
        if (!name.empty())
            paths.push_back(platform::win32::narrow(name));
    }
    return paths;
}

FrameDropTarget::FrameDropTarget(IPlatformFrameCallback* callback, HWND window)
    : callback_(callback), window_(window)
{}

FrameDropTarget::~FrameDropTarget()
{
    forget();
}

void FrameDropTarget::forget()
{
    if (drag_ != nullptr)
        drag_->forget();
    drag_ = nullptr;
}

HRESULT STDMETHODCALLTYPE FrameDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<::IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FrameDropTarget::AddRef()
{
    return ++refCount_;
}

ULONG STDMETHODCALLTYPE FrameDropTarget::Release()
{
    const ULONG count = --refCount_;
    if (count == 0)
        delete this;
    return count;
}

CPoint FrameDropTarget::clientPoint(POINTL point) const
{
    POINT p{point.x, point.y};
    ::ScreenToClient(window_, &p);
    return CPoint(p.x, p.y);
}

HRESULT STDMETHODCALLTYPE FrameDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                                     DWORD* effect)
{
    if (effect == nullptr)
        return E_INVALIDARG;
    forget();
    // Any package from an earlier drag is released first. Without a callback or files, every later
    // call in this drag answers with no effect.
    drag_ = callback_ != nullptr ? filesOf(data) : nullptr;
    lastEffect_ = DROPEFFECT_NONE;
    if (drag_ != nullptr)
        lastEffect_ = effectOf(
            callback_->platformOnDragEnter(drag_, clientPoint(point), modifiersOf(keys)), *effect);
    *effect = lastEffect_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FrameDropTarget::DragOver(DWORD keys, POINTL point, DWORD* effect)
{
    if (effect == nullptr)
        return E_INVALIDARG;
    if (drag_ != nullptr && callback_ != nullptr)
        lastEffect_ = effectOf(
            callback_->platformOnDragMove(drag_, clientPoint(point), modifiersOf(keys)), *effect);
    else
        lastEffect_ = DROPEFFECT_NONE;
    *effect = lastEffect_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FrameDropTarget::DragLeave()
{
    if (drag_ != nullptr && callback_ != nullptr) {
        // OLE gives no position on leave, so the current cursor position is used, with no
        // modifiers.
        POINT p{};
        ::GetCursorPos(&p);
        callback_->platformOnDragLeave(drag_, clientPoint(POINTL{p.x, p.y}), CButtonState());
    }
    forget();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FrameDropTarget::Drop(IDataObject* data, DWORD keys, POINTL point,
                                                DWORD* effect)
{
    if (effect == nullptr)
        return E_INVALIDARG;
    AddRef();  // the frame may revoke this target while it handles the drop
    DWORD result = DROPEFFECT_NONE;
    // Files are handed over only when the last DragEnter or DragOver was accepted, and the
    // reported effect is that last effect only if CFrame took the drop.
    if (drag_ != nullptr && callback_ != nullptr && lastEffect_ != DROPEFFECT_NONE) {
        SharedPointer<IDataPackage> drag(drag_);
        if (callback_->platformOnDrop(drag.get(), clientPoint(point), modifiersOf(keys)))
            result = lastEffect_;
    }
    forget();
    *effect = result;
    Release();
    return S_OK;
}

}  // namespace bf::win32
