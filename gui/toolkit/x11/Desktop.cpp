#include "gui/toolkit/Desktop.h"

#include "gui/toolkit/x11/ChildProcess.h"

namespace bf {

bool openWithDesktop(const std::string& target)
{
    if (target.empty())
        return false;
    return spawnDetached({"xdg-open", target});
}

}  // namespace bf
