#pragma once
// The glyph metrics of a bitmap font: CTextResource holds the raw metrics text, CCharPos parses
// it into a table of glyph rectangles.
//
// Metrics text: a header line "numchr <count>", then one line per glyph
//   *<index> <x1> <y1> <x2> <y2> //<character>
// (ASCII but for the comment, which may hold the character in UTF-8)
// with the inclusive pixel corners of the glyph in the font picture. Glyph i describes the
// character code 32 + i. The parser takes what it can read and keeps the glyphs read before
// the first malformed or out-of-sequence line.
//
// Thread: MT only (owned by the editor's fonts).
#include <cstdint>
#include <memory>

namespace bf {

class CTextResource
{
public:
    CTextResource() = default;
    virtual ~CTextResource() = default;
    CTextResource(const CTextResource&) = delete;
    CTextResource& operator=(const CTextResource&) = delete;

    // Loads a resource of type "TEXT" (raw false: the copy ends at the first zero byte) or
    // "BIN" (raw true: exact copy). A name beginning with the path separator names a file
    // instead. maxLength in bytes, 0 = no maximum; a larger resource loads nothing (but its
    // size is still recorded). Returns true when text was loaded; the previous text is dropped
    // either way.
    bool loadText(const char* name, uint32_t maxLength, bool raw = false);
    // Takes a copy of `size` bytes (null data: nothing is loaded). The copy is followed by a
    // zero byte; zero bytes inside it end the text for the parser.
    void setText(const char* data, uint32_t size);

    // The owned text (size + 1 bytes, zero-terminated) or null when nothing was loaded.
    const char* getText() const { return text.get(); }
    // The resource's size in bytes (also when it was too large to load).
    uint32_t getLength() const { return length; }

protected:
    std::unique_ptr<char[]> text;
    uint32_t length = 0;
};

// One glyph of the font picture, in pixels: top-left corner, width and height (the height is
// one less than the glyph's pixel rows; drawing adds the row back).
struct CharRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class CCharPos : public CTextResource
{
public:
    static constexpr int32_t kMaxGlyphs = 256;
    static constexpr int32_t kFirstCode = 32;  // character code of glyph 0

    enum ParseResult : int32_t
    {
        kParseOk = 0,        // glyphs read (check isIncomplete() for a short table)
        kParseNoText = 1,    // nothing loaded
        kParseNoHeader = 2,  // the text does not begin with "numchr"
        kParseNoGlyphs = 3,  // the header declares 0 glyphs
    };

    // Parses the loaded text into the glyph table (see the file comment). Glyphs not read stay
    // zero-sized. Returns a ParseResult.
    int32_t parse();

    // Glyph i (0..255); a zero-sized glyph for any other index.
    const CharRect& glyph(int32_t index) const;
    // The glyph of a character: index (code − 32) modulo 256.
    const CharRect& glyphOf(unsigned char character) const
    {
        return glyphs[static_cast<uint8_t>(character - kFirstCode)];
    }
    int32_t getParsedCount() const { return parsedCount; }
    bool isIncomplete() const { return incomplete != 0; }

protected:
    CharRect glyphs[kMaxGlyphs] = {};
    int32_t parsedCount = 0;
    uint32_t parsePos = 0;
    uint8_t incomplete = 0;

private:
    bool atEnd() const;
    // Skips non-digits, then reads a decimal number (saturating at INT32_MAX); 0 when the text
    // ends before a digit.
    int32_t readNumber();
    // Moves past the next '*' that follows a line end; false at the end of the text.
    bool findEntry();
};

}  // namespace bf
