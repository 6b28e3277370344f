#pragma once
// Hands a web address or a file to the desktop's default application (xdg-open on Linux),
// started from an argument vector. Thread: MT.
#include <string>

namespace bf {

// False when the opener could not be started.
bool openWithDesktop(const std::string& target);

}  // namespace bf
