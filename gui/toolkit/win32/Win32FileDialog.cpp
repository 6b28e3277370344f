/*
 * Runs the common item dialog for a file selector request and turns the choice into UTF-8 paths.
 * fileDialogFilters and defaultFilterIndex both pass each extension through usableExtension, so
 * the 1-based index from the second counts exactly the filters the first builds, and
 * SetFileTypeIndex lines up with SetFileTypes. runFileDialog creates the open or save dialog, sets
 * its options, title, filters, default extension, file name and start folder, shows it modally and
 * then reads back one item or an item array. COM objects are held in ComRef, so each one is
 * released when its scope ends, on every return path.
 */
#include "gui/toolkit/win32/Win32FileDialog.h"

#include "platform/win32/TextConversion.h"

#include <shobjidl.h>

namespace bf::win32 {

namespace {

using platform::win32::narrow;
using platform::win32::widen;

// An extension without its leading dots; empty when it cannot be used in a pattern.
std::string usableExtension(const std::string& extension)
{
    // Skips every leading dot, so "..mid" and ".mid" both give "mid"; an extension made only of
    // dots gives an empty string and is treated as unusable.
    size_t start = 0;
    while (start < extension.size() && extension[start] == '.')
        ++start;
    std::string out = extension.substr(start);
    for (char c : out) {
        // The cast keeps bytes from 0x80 up, such as UTF-8 sequences, out of the control-character
        // test, where a signed char would be negative.
        const auto u = static_cast<unsigned char>(c);
        // Any of these would change the meaning of the "*.ext" pattern or of a path, so the whole
        // extension is rejected rather than trimmed.
        if (u < 0x20 || c == ';' || c == '*' || c == '?' || c == '/' || c == '\\' || c == '|' ||
            c == '"' || c == '<' || c == '>' || c == ':')
            return {};
    }
    return out;
}

// Releases a COM pointer when it goes out of scope.
template <class T>
class ComRef
{
public:
    ComRef() = default;
    ~ComRef()
    {
        if (p_ != nullptr)
            p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Hands out the address of the held pointer for a COM out-parameter; whatever is written there
    // is released by the destructor.
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

// Empty when the item is null, when it has no file-system path or when no name comes back;
// runFileDialog drops empty results.
std::string pathOfItem(IShellItem* item)
{
    wchar_t* name = nullptr;
    if (item == nullptr || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) ||
        name == nullptr)
        return {};
    // The shell allocates the name with CoTaskMemAlloc, so it is freed with CoTaskMemFree once
    // converted.
    std::string path = narrow(name);
    ::CoTaskMemFree(name);
    return path;
}

}  // namespace

std::vector<FileDialogFilter> fileDialogFilters(const FileSelectorRequest& request)
{
    std::vector<FileDialogFilter> filters;
    for (const CFileExtension& extension : request.extensions) {
        const std::string ext = usableExtension(extension.getExtension());
        if (ext.empty())
            continue;
        // Extension ".mid" with description "MIDI file" gives name "MIDI file (*.mid)" and pattern
        // "*.mid"; with no description the name becomes "mid (*.mid)".
        const std::wstring pattern = L"*." + widen(ext);
        std::wstring name = widen(extension.getDescription());
        if (name.empty())
            name = widen(ext);
        filters.push_back({name + L" (" + pattern + L")", pattern});
    }
    return filters;
}

unsigned defaultFilterIndex(const FileSelectorRequest& request)
{
    const std::string wanted = usableExtension(request.defaultExtension);
    if (wanted.empty())
        return 0;
    // Counts only usable extensions, as fileDialogFilters does: with extensions {"txt", "*bad",
    // "mid"} and default "mid" the index is 2, because "*bad" got no filter.
    unsigned index = 0;
    for (const CFileExtension& extension : request.extensions) {
        const std::string ext = usableExtension(extension.getExtension());
        if (ext.empty())
            continue;
        ++index;
        if (ext == wanted)
            return index;
    }
    return 0;
}

bool runFileDialog(HWND owner, const FileSelectorRequest& request, std::vector<std::string>& paths)
{
    paths.clear();
    // Only the save style gets the save dialog; file and directory selection both use the open
    // dialog.
    const bool save = request.style == FileSelectorRequest::kSelectSaveFile;
    ComRef<IFileDialog> dialog;
    HRESULT hr = save ? ::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IFileDialog, reinterpret_cast<void**>(dialog.out()))
                      : ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IFileDialog, reinterpret_cast<void**>(dialog.out()));
    if (FAILED(hr) || dialog.get() == nullptr)
        return false;

    FILEOPENDIALOGOPTIONS options = 0;
    // Starts from the dialog's own options so its defaults stay. FOS_FORCEFILESYSTEM limits the
    // choice to file-system items, which pathOfItem needs, and FOS_NOCHANGEDIR leaves the
    // process's current directory alone.
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
    if (request.style == FileSelectorRequest::kSelectDirectory)
        options |= FOS_PICKFOLDERS;
    if (request.style == FileSelectorRequest::kSelectFile && request.allowMultiple)
        options |= FOS_ALLOWMULTISELECT;
    if (save)
        options |= FOS_OVERWRITEPROMPT;
    dialog->SetOptions(options);

    if (!request.title.empty())
        dialog->SetTitle(widen(request.title).c_str());
    const std::vector<FileDialogFilter> filters = fileDialogFilters(request);
    // Folder pickers get no file types. The specs point into the strings of `filters`, which lives
    // until the function returns, past the Show call.
    if (request.style != FileSelectorRequest::kSelectDirectory && !filters.empty()) {
        std::vector<COMDLG_FILTERSPEC> specs;
        for (const FileDialogFilter& f : filters)
            specs.push_back({f.name.c_str(), f.pattern.c_str()});
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        // Index 0 means no filter matched, so the dialog keeps its first type.
        if (const unsigned index = defaultFilterIndex(request); index != 0)
            dialog->SetFileTypeIndex(index);
    }
    // Passed without its dot; the dialog appends it when the user types a name that has no
    // extension.
    if (const std::string ext = usableExtension(request.defaultExtension); !ext.empty())
        dialog->SetDefaultExtension(widen(ext).c_str());
    if (!request.defaultSaveName.empty())
        dialog->SetFileName(widen(request.defaultSaveName).c_str());
    if (!request.initialDirectory.empty()) {
        // An initial directory that cannot be parsed into a shell item is ignored, and the dialog
        // picks its own start folder.
        ComRef<IShellItem> folder;
        if (SUCCEEDED(::SHCreateItemFromParsingName(widen(request.initialDirectory).c_str(),
                                                    nullptr, IID_IShellItem,
                                                    reinterpret_cast<void**>(folder.out()))))
            dialog->SetFolder(folder.get());
    }

    hr = dialog->Show(owner);
    // A cancel counts as a shown dialog: true with `paths` left empty.
    if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return true;
    if (FAILED(hr))
        return false;

    // With multiple selection the items come from IFileOpenDialog::GetResults. If the query or
    // GetResults fails, the call still returns true, with no paths.
    if (options & FOS_ALLOWMULTISELECT) {
        ComRef<IFileOpenDialog> open;
        ComRef<IShellItemArray> items;
        if (SUCCEEDED(dialog->QueryInterface(IID_IFileOpenDialog,
                                             reinterpret_cast<void**>(open.out()))) &&
            SUCCEEDED(open->GetResults(items.out()))) {
            DWORD count = 0;
            items->GetCount(&count);
            for (DWORD i = 0; i < count; ++i) {
                ComRef<IShellItem> item;
                // Items without a file-system path are skipped rather than failing the whole
                // selection.
                if (SUCCEEDED(items->GetItemAt(i, item.out()))) {
                    std::string path = pathOfItem(item.get());
                    if (!path.empty())
                        paths.push_back(std::move(path));
                }
            }
        }
        return true;
    }
    ComRef<IShellItem> item;
    if (SUCCEEDED(dialog->GetResult(item.out()))) {
        std::string path = pathOfItem(item.get());
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return true;
}

}  // namespace bf::win32
