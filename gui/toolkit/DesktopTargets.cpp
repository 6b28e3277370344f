// Which targets may go to the desktop's opener: the same rule on every system.
#include "gui/toolkit/Desktop.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace bf {

bool isOpenableTarget(const std::string& target)
{
    static constexpr std::string_view kSchemes[] = {"file://", "http://", "https://", "mailto:"};
    bool known = false;
    for (std::string_view scheme : kSchemes) {
        if (target.size() > scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), target.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            known = true;
    }
    if (!known)
        return false;
    for (char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

}  // namespace bf
