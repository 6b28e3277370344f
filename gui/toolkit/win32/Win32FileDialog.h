#pragma once
// The system's file chooser on Windows: the common item dialog (IFileOpenDialog for files and
// folders, IFileSaveDialog for saving), run modally over a window.
//
// Thread: MT only, with COM initialised as a single-threaded apartment (OleInitialize).
#include "gui/toolkit/FileSelector.h"

#include <string>
#include <vector>
#include <windows.h>

namespace bf::win32 {

struct FileDialogFilter
{
    std::wstring name;     // "MIDI file (*.mid)"
    std::wstring pattern;  // "*.mid"
};

// The dialog's file types for `request`: one per extension (the extension without its dot,
// any leading dots dropped; entries without an extension are left out). Characters a pattern
// cannot hold (';', '*', '?', separators, control characters) make an extension unusable.
std::vector<FileDialogFilter> fileDialogFilters(const FileSelectorRequest& request);

// The 1-based index of the filter for `request.defaultExtension`, 0 when it has none.
unsigned defaultFilterIndex(const FileSelectorRequest& request);

// Shows the chooser over `owner` until the user closes it. `paths` gets the chosen paths
// (UTF-8), empty when cancelled. False when no dialog could be shown.
bool runFileDialog(HWND owner, const FileSelectorRequest& request, std::vector<std::string>& paths);

}  // namespace bf::win32
