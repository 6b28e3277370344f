#pragma once
// Drops onto the frame's window: files dragged in from other programs, and the frame's own file
// drag when it comes back into the window. The dropped CF_HDROP file names become a drag of
// kFilePath entries (UTF-8) for the frame's drop targets.
//
// Thread: MT only (OLE calls it from the drag's modal loop on the window's thread).
#include "gui/toolkit/platform/PlatformFrame.h"

#include <atomic>
#include <ole2.h>
#include <shellapi.h>
#include <string>
#include <vector>
#include <windows.h>

namespace bf::win32 {

// The file names of a CF_HDROP block, UTF-8.
std::vector<std::string> droppedFilePaths(HDROP drop);

class FrameDropTarget final : public ::IDropTarget
{
public:
    // Starts with one reference. `window` converts the drag's screen points.
    FrameDropTarget(IPlatformFrameCallback* callback, HWND window);
    // The frame is going: later calls do nothing.
    void detach() { callback_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override;

private:
    ~FrameDropTarget();
    CPoint clientPoint(POINTL point) const;
    void forget();

    std::atomic<ULONG> refCount_{1};
    IPlatformFrameCallback* callback_;
    HWND window_;
    IDataPackage* drag_ = nullptr;  // the files of the drag over the window, or null
    DWORD lastEffect_ = DROPEFFECT_NONE;
};

}  // namespace bf::win32
