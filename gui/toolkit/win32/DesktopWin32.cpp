// The shell's opener: ShellExecuteW with the "open" verb on a checked target.
#include "gui/toolkit/Desktop.h"
#include "platform/win32/TextConversion.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

namespace bf {

bool openWithDesktop(const std::string& target)
{
    // Only a URI with a known scheme: a bare name could start a program or open a document
    // chosen by whoever made the text.
    if (!isOpenableTarget(target))
        return false;
    const std::wstring wide = platform::win32::widen(target);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace bf
