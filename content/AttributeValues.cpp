/*
 * Parses decimal integers and reals from attribute text independently of the locale. A shared
 * white-space skipper and a saturating digit reader feed both integer parsers, which then apply
 * the sign and clamp, while reals go to std::from_chars.
 */
#include "content/AttributeValues.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace bf {
namespace {

const char* skipSpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    return p;
}

// Digits after sign handling; saturates at `limit`.
uint64_t readDigits(const char* p, uint64_t limit, bool& any)
{
    uint64_t value = 0;
    any = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        any = true;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // Holding limit + 1 keeps the value above every clamp bound without overflow, since value
        // * 10 always fits in 64 bits.
        if (value > limit)
            value = limit + 1;  // stays above the limit without overflowing
    }
    return value;
}

}  // namespace

int32_t parseDecimal(const char* text) noexcept
{
    if (text == nullptr)
        return 0;
    const char* p = skipSpace(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    bool any = false;
    const uint64_t value = readDigits(p, uint64_t{1} << 31, any);
    if (negative)
        return value >= (uint64_t{1} << 31) ? INT32_MIN : -static_cast<int32_t>(value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

uint32_t parseUnsignedDecimal(const char* text) noexcept
{
    if (text == nullptr)
        return 0;
    const char* p = skipSpace(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    bool any = false;
    const uint64_t value = readDigits(p, UINT32_MAX, any);
    if (!any)
        return 0;
    if (negative)
        return value == 0 ? 0 : UINT32_MAX;
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

float parseReal(const char* text, float fallback) noexcept
{
    if (text == nullptr)
        return fallback;
    const char* p = skipSpace(text);
    // std::from_chars rejects a leading '+', so it is skipped here.
    if (*p == '+')
        ++p;
    float value = fallback;
    const auto [end, error] = std::from_chars(p, p + std::strlen(p), value);
    // Out-of-range text and parsed "inf" or "nan" also return fallback.
    if (end == p || error != std::errc() || !std::isfinite(value))
        return fallback;
    return value;
}

}  // namespace bf
