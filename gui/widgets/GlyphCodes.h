#pragma once
// The 8-bit character codes of the bitmap fonts and how text reaches them.
//
// A bitmap font holds one glyph per code 32..255: ASCII, then the Windows-1252 extras at
// 128..159 (typographic quotes, dashes, the ellipsis "…" at 133, "Œ œ Š š Ž ž Ÿ €") and
// Latin-1 at 160..255 (every accented letter of the six interface languages, "ß", "¿ ¡ « »").
// Text is UTF-8; a byte that does not start a valid UTF-8 sequence is taken as a code of its
// own (Latin-1 text keeps working).
//
// Thread: any (pure functions). Shared by the editor's fonts and the generator that draws
// their glyph strips, so that both agree on every code.
#include <cstddef>
#include <cstdint>

namespace bf::glyphs {

inline constexpr int32_t kFirstCode = 32;
inline constexpr int32_t kLastCode = 255;
inline constexpr int32_t kCodeCount = kLastCode - kFirstCode + 1;  // 224
// The code of "…", which the lists end a cut name with.
inline constexpr unsigned char kEllipsis = 0x85;

// Unicode of the codes 128..159 (0: no character at that code).
inline constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character a code stands for; 0 for the codes without one (below 32, 127 and the five
// unassigned codes of 128..159).
constexpr char32_t codePointOf(unsigned char code)
{
    if (code < kFirstCode || code == 127)
        return 0;
    if (code >= 128 && code < 160)
        return kWindows1252[code - 128];
    return code;
}

// The code of a character, or -1 when the fonts have none for it.
constexpr int32_t codeOf(char32_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<int32_t>(c);
    if (c >= static_cast<char32_t>(kFirstCode) && c < 127)
        return static_cast<int32_t>(c);
    for (int32_t i = 0; i < 32; ++i) {
        if (kWindows1252[i] != 0 && kWindows1252[i] == c)
            return 128 + i;
    }
    return -1;
}

// Reads one UTF-8 sequence of 2 to 4 bytes at text[0] (n bytes available). Returns its length
// and sets `c`, or returns 0 when the bytes are no valid sequence (overlong forms, surrogates
// and values beyond U+10FFFF included).
constexpr size_t decodeUtf8(const unsigned char* text, size_t n, char32_t& c)
{
    if (n == 0)
        return 0;
    const unsigned char b = text[0];
    size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        value = b & 0x1Fu;
        least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        value = b & 0x0Fu;
        least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        value = b & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (length > n)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0u) != 0x80u)
            return 0;
        value = (value << 6) | (text[i] & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    c = value;
    return length;
}

// The UTF-8 bytes of a character (at most 4, not terminated); returns their count.
constexpr size_t encodeUtf8(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace bf::glyphs
