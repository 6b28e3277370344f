#include "gui/toolkit/Desktop.h"

#include "gui/toolkit/x11/ChildProcess.h"

namespace bf {

bool openWithDesktop(const std::string& target)
{
    // The target starts with its scheme, so the opener cannot read it as an option.
    if (!isOpenableTarget(target))
        return false;
    return spawnDetached({"xdg-open", target});
}

}  // namespace bf
