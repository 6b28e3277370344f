#pragma once
// Number parsing for attribute values of the instrument definitions, independent of the
// process locale.
//
// Thread: any, RT included (no allocation).
#include <cstdint>

namespace bf {

// Leading decimal integer after optional white space and sign, as the C library's atoi reads
// it, clamped to the int32 range; 0 when there are no digits or `text` is null.
int32_t parseDecimal(const char* text) noexcept;

// Leading unsigned decimal integer, clamped to 0..UINT32_MAX; a negative number gives
// UINT32_MAX (it can never be a valid offset); 0 when there are no digits.
uint32_t parseUnsignedDecimal(const char* text) noexcept;

// A decimal real with a point as decimal separator (exponent allowed); `fallback` when the
// text, after white space, does not begin with a number.
float parseReal(const char* text, float fallback) noexcept;

}  // namespace bf
