/*
 * Provides the OLE objects for dragging a drag's file paths out to other programs as CF_HDROP.
 * runFileDrag first checks for at least one path, then creates a FileDataObject, which holds the
 * drag through remember and forget, and a FileDropSource, hands both to the system drag loop and
 * maps its answer with dragResultFor. Each GetData call re-reads the paths through filePaths and
 * builds a fresh DROPFILES block in global memory that the receiver then owns. The three COM
 * classes share the same counting helpers and delete themselves at zero; EnumFormatEtc hands out a
 * FormatEnumerator that lists the single CF_HDROP format.
 */
#include "gui/toolkit/win32/Win32FileDrag.h"

#include <cstring>
#include <new>
#include <shlobj.h>
#include <utility>

namespace BFORGWin32FileDrag {

namespace {

// `bytes` as UTF-16: strict UTF-8 first, then the narrow code page. Empty when both fail.
std::wstring widenPath(const char* bytes, int size)
{
    // Strict UTF-8 comes first, so bad sequences fail instead of turning into replacement
    // characters; only then is the ANSI code page tried.
    for (const auto& [codePage, flags] : {std::pair<UINT, DWORD>{CP_UTF8, MB_ERR_INVALID_CHARS},
                                          std::pair<UINT, DWORD>{CP_ACP, 0}}) {
        // The first call only asks for the length in UTF-16 units; `size` excludes any terminator,
        // so the string holds exactly the characters.
        const int length = MultiByteToWideChar(codePage, flags, bytes, size, nullptr, 0);
        if (length <= 0)
            continue;
        std::wstring wide(static_cast<size_t>(length), L'\0');
        if (MultiByteToWideChar(codePage, flags, bytes, size, wide.data(), length) == length)
            return wide;
    }
    return {};
}

ULONG addReference(std::atomic<ULONG>& count)
{
    // Relaxed order is enough for an increment: the caller already holds a reference, so the
    // object cannot be freed meanwhile.
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The count after the release; the caller deletes itself at 0.
ULONG dropReference(std::atomic<ULONG>& count)
{
    // Acquire-release orders every earlier use of the object before the delete done by whichever
    // caller sees 0.
    return count.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

}  // namespace

std::vector<std::wstring> filePaths(const bf::IDataPackage* drag)
{
    std::vector<std::wstring> paths;
    if (drag == nullptr)
        return paths;
    for (uint32_t i = 0; i < drag->getCount(); ++i) {
        const void* buffer = nullptr;
        bf::IDataPackage::Type type = bf::IDataPackage::kError;
        // Entries of other types, or with no buffer, are skipped, so a mixed drag yields only its
        // file paths.
        const uint32_t size = drag->getData(i, buffer, type);
        if (type != bf::IDataPackage::kFilePath || buffer == nullptr)
            continue;
        const auto* bytes = static_cast<const char*>(buffer);
        // The path ends at its first zero byte if there is one, else fills the buffer: "C:\a", a
        // zero and "junk" in 10 bytes give length 4.
        const auto* end = static_cast<const char*>(std::memchr(bytes, 0, size));
        const size_t length = end != nullptr ? static_cast<size_t>(end - bytes) : size;
        // MultiByteToWideChar takes an int length, so longer entries are skipped rather than cut.
        if (length == 0 || length > 0x7fffffff)
            continue;
        std::wstring path = widenPath(bytes, static_cast<int>(length));
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

bool hasFilePath(const bf::IDataPackage* drag)
{
    return !filePaths(drag).empty();
}

FORMATETC fileDropFormat()
{
    // CF_HDROP for the content, any device, lindex -1 for all of the data, in global memory.
    return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// ---------------------------------------------------------------------------------------------
// FileDataObject

FileDataObject::FileDataObject(bf::IDataPackage* drag) : drag_(drag)
{
    // The reference taken here is returned in the destructor, so the drag lives as long as the
    // data object that may still be asked for its paths.
    if (drag_ != nullptr)
        drag_->remember();
}

FileDataObject::~FileDataObject()
{
    if (drag_ != nullptr)
        drag_->forget();
}

HRESULT FileDataObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Only IUnknown and IDataObject are answered; each success adds a reference that the caller
    // releases.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FileDataObject::AddRef()
{
    return addReference(refCount_);
}

ULONG FileDataObject::Release()
{
    const ULONG count = dropReference(refCount_);
    if (count == 0)
        delete this;
    return count;
}

HRESULT FileDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (format == nullptr || medium == nullptr)
        return E_POINTER;
    if (format->cfFormat != CF_HDROP)
        return DV_E_FORMATETC;
    // Paths are read from the drag on every call, so a receiver that asks twice gets two separate
    // blocks.
    const std::vector<std::wstring> paths = filePaths(drag_);
    if (paths.empty())
        return DV_E_FORMATETC;

    // The header, then every path with its terminating zero, then one more zero.
    size_t characters = 1;
    // Counting starts at 1 for the list's final zero: paths "a" and "bc" need 2 + 3 + 1 = 6 wide
    // characters after the header.
    for (const std::wstring& path : paths)
        characters += path.size() + 1;
    const size_t bytes = sizeof(DROPFILES) + characters * sizeof(wchar_t);
    // GMEM_ZEROINIT supplies every terminating zero, so the copy loop below writes only the
    // characters.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (memory == nullptr)
        return E_OUTOFMEMORY;
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    if (header == nullptr) {
        GlobalFree(memory);
        return E_OUTOFMEMORY;
    }
    // pFiles is the byte offset of the list from the start of the block; fWide marks the list as
    // UTF-16.
    header->pFiles = sizeof(DROPFILES);
    header->pt = {0, 0};
    header->fNC = FALSE;
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
    for (const std::wstring& path : paths) {
        std::memcpy(text, path.data(), path.size() * sizeof(wchar_t));
        text += path.size() + 1;  // the zero is already there
    }
    GlobalUnlock(memory);

    // With pUnkForRelease null the receiver frees hGlobal itself through ReleaseStgMedium.
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT FileDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    if (format == nullptr || medium == nullptr)
        return E_POINTER;
    // Copying into a caller's medium is not offered; GetData is the only way to read the paths.
    return DV_E_FORMATETC;
}

HRESULT FileDataObject::QueryGetData(FORMATETC* format)
{
    if (format == nullptr)
        return E_POINTER;
    // Yes only while the drag still has a non-empty path, matching what GetData would deliver at
    // that moment.
    return format->cfFormat == CF_HDROP && hasFilePath(drag_) ? S_OK : DV_E_FORMATETC;
}

HRESULT FileDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out)
{
    if (out == nullptr)
        return E_POINTER;
    // ptd is set to null even though the call is not implemented, so the caller is not left with
    // an unset pointer.
    out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT FileDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release)
{
    return E_NOTIMPL;
}

HRESULT FileDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Only the get direction is listed; the new enumerator starts before CF_HDROP and carries one
    // reference for the caller.
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    *out = new (std::nothrow) FormatEnumerator();
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT FileDataObject::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                DWORD* connection)
{
    if (connection == nullptr)
        return E_POINTER;
    *connection = 0;
    // No change notifications are offered, and the connection token is set to 0.
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT FileDataObject::DUnadvise(DWORD connection)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT FileDataObject::EnumDAdvise(IEnumSTATDATA** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

// ---------------------------------------------------------------------------------------------
// FileDropSource

HRESULT FileDropSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
        *object = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FileDropSource::AddRef()
{
    return addReference(refCount_);
}

ULONG FileDropSource::Release()
{
    const ULONG count = dropReference(refCount_);
    if (count == 0)
        delete this;
    return count;
}

HRESULT FileDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    // Escape is tested first, so pressing escape while letting go of the button cancels.
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    // The drop happens only once neither the left nor the right button is held; while either is
    // down the drag goes on.
    if ((keyState & (MK_LBUTTON | MK_RBUTTON)) == 0)
        return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT FileDropSource::GiveFeedback(DWORD effect)
{
    // The system's own drag cursors are shown for every effect.
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---------------------------------------------------------------------------------------------
// FormatEnumerator

HRESULT FormatEnumerator::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumFORMATETC)) {
        *object = static_cast<IEnumFORMATETC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FormatEnumerator::AddRef()
{
    return addReference(refCount_);
}

ULONG FormatEnumerator::Release()
{
    const ULONG count = dropReference(refCount_);
    if (count == 0)
        delete this;
    return count;
}

HRESULT FormatEnumerator::Next(ULONG count, FORMATETC* formats, ULONG* fetched)
{
    if (formats == nullptr)
        return E_POINTER;
    // Without `fetched` only a one-format request is allowed, since there would be no way to
    // report fewer.
    if (count != 1 && fetched == nullptr)
        return E_INVALIDARG;
    ULONG delivered = 0;
    // The one format is handed out at most once until Reset: asking for 3 gives 1, *fetched 1 and
    // S_FALSE.
    if (count > 0 && !consumed_) {
        formats[0] = fileDropFormat();
        consumed_ = true;
        delivered = 1;
    }
    if (fetched != nullptr)
        *fetched = delivered;
    return delivered == count ? S_OK : S_FALSE;
}

HRESULT FormatEnumerator::Skip(ULONG count)
{
    if (count == 0)
        return S_OK;
    if (consumed_)
        return S_FALSE;
    consumed_ = true;
    // Skipping more than the one remaining format still consumes it but reports S_FALSE.
    return count == 1 ? S_OK : S_FALSE;
}

HRESULT FormatEnumerator::Reset()
{
    consumed_ = false;
    return S_OK;
}

HRESULT FormatEnumerator::Clone(IEnumFORMATETC** out)
{
    // The clone copies the position, so it continues where this enumerator stands.
    if (out == nullptr)
        return E_POINTER;
    *out = new (std::nothrow) FormatEnumerator(consumed_);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// ---------------------------------------------------------------------------------------------
// The system drag

bf::DragResult dragResultFor(HRESULT answer, DWORD effect)
{
    // A drop counts as copied only when the target reported the copy effect; a drop with no effect
    // is refused.
    if (answer == DRAGDROP_S_DROP)
        return (effect & DROPEFFECT_COPY) != 0 ? bf::kDragCopied : bf::kDragRefused;
    if (FAILED(answer))
        return bf::kDragError;
    // Other success codes, such as DRAGDROP_S_CANCEL, are refusals.
    return bf::kDragRefused;
}

bf::DragResult runFileDrag(bf::IDataPackage* drag, DoDragDropFunction doDragDrop)
{
    // Drags without paths never reach the system loop.
    if (!hasFilePath(drag) || doDragDrop == nullptr)
        return bf::kDragRefused;
    auto* data = new (std::nothrow) FileDataObject(drag);
    auto* source = new (std::nothrow) FileDropSource();
    bf::DragResult result = bf::kDragError;
    // If either allocation failed the result stays kDragError; whichever object was made is still
    // released below.
    if (data != nullptr && source != nullptr) {
        DWORD effect = DROPEFFECT_NONE;
        const HRESULT answer = doDragDrop(data, source, DROPEFFECT_COPY, &effect);
        result = dragResultFor(answer, effect);
    }
    // Both objects started with one reference; releasing them here deletes each one unless the
    // system drag still holds its own reference to it.
    if (source != nullptr)
        source->Release();
    if (data != nullptr)
        data->Release();
    return result;
}

}  // namespace BFORGWin32FileDrag
