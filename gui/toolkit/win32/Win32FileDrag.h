#pragma once
// Dragging files out of a window on Windows: the OLE data object that offers the file paths of
// a drag as CF_HDROP, the drop source that decides when the drag ends, the format enumerator,
// and the system drag that uses them.
//
// Thread: MT only (the system drag runs a modal loop on the calling thread, which must have
// called OleInitialize). The reference counts are atomic, as COM expects.
#include "gui/toolkit/DragAndDrop.h"

#include <atomic>
#include <ole2.h>
#include <string>
#include <vector>
#include <windows.h>

namespace BFORGWin32FileDrag {

// The file paths of `drag` (its kFilePath entries, UTF-8) as UTF-16. An entry is read up to its
// first zero byte; an entry that is not valid UTF-8 is read in the system's narrow code page.
// Empty entries are left out: an empty name would end the CF_HDROP list early.
std::vector<std::wstring> filePaths(const bf::IDataPackage* drag);

// True when `drag` holds at least one (non-empty) file path.
bool hasFilePath(const bf::IDataPackage* drag);

// Offers the file paths of a drag. Starts with one reference; holds one on the drag while it
// lives.
class FileDataObject final : public IDataObject
{
public:
    explicit FileDataObject(bf::IDataPackage* drag);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override;

private:
    ~FileDataObject();

    std::atomic<ULONG> refCount_{1};
    bf::IDataPackage* drag_;
};

// Ends the drag on escape (cancel) or when no mouse button is held any more (drop).
class FileDropSource final : public IDropSource
{
public:
    FileDropSource() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    ~FileDropSource() = default;

    std::atomic<ULONG> refCount_{1};
};

// Lists the one format FileDataObject offers: CF_HDROP in global memory.
class FormatEnumerator final : public IEnumFORMATETC
{
public:
    explicit FormatEnumerator(bool consumed = false) : consumed_(consumed) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override;

private:
    ~FormatEnumerator() = default;

    std::atomic<ULONG> refCount_{1};
    bool consumed_;
};

// The format FileDataObject offers.
FORMATETC fileDropFormat();

// The drag result for what the system drag answered and the effect it reported.
bf::DragResult dragResultFor(HRESULT answer, DWORD effect);

using DoDragDropFunction = HRESULT(WINAPI*)(IDataObject*, IDropSource*, DWORD, DWORD*);

// Drags the file paths of `drag` with the system drag (copy only): kDragCopied when the target
// copied the files, kDragRefused when the drag was cancelled or nothing was copied (also when
// `drag` holds no file path; such drags belong to the toolkit's own drag), kDragError when the
// system drag failed. `doDragDrop` stands in for the system call in tests.
bf::DragResult runFileDrag(bf::IDataPackage* drag, DoDragDropFunction doDragDrop = ::DoDragDrop);

}  // namespace BFORGWin32FileDrag
