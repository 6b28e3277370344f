/*
 * Formats and parses the values stored in the scaling and language setting files.
 */
#include "settings/SettingFiles.h"

namespace bf {

std::string FormatScalingPercent(long percent)
{
    return std::to_string(percent) + " %";
}

std::optional<long> ParseScalingPercent(std::string_view line) noexcept
{
    constexpr size_t kMaxDigits = 9;
    long value = 0;
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
        // A tenth digit refuses the value instead of stopping the parse, which keeps every result
        // below 10^9 so it fits a 32-bit long.
        if (digits == kMaxDigits)
            return std::nullopt;
        value = value * 10 + (line[digits] - '0');
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

std::optional<std::string> ParseLanguageCode(std::string_view line)
{
    if (line.size() != 2)
        return std::nullopt;
    std::string code(line);
    for (char& c : code) {
        // Only ASCII capitals change; the two characters need not be letters.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return code;
}

}  // namespace bf
