#pragma once
// Hands a web address or a file to the desktop's default application: xdg-open started from an
// argument vector (never through a shell) on Linux, the shell's "open" verb on Windows.
// Thread: MT.
#include <string>

namespace bf {

// Whether `target` may be handed to the desktop's opener: a file:, http:, https: or mailto:
// URI without spaces or control characters. Anything else (an option such as "--help", a bare
// word the opener would take as a file name, a line break) is refused.
bool isOpenableTarget(const std::string& target);

// False when the target is refused or the opener could not be started.
bool openWithDesktop(const std::string& target);

}  // namespace bf
