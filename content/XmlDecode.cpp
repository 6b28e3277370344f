// Decoding of character and entity references, and attribute-value normalisation.
#include "content/XmlParser.h"

#include <unordered_set>

namespace bf {
namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isEntityNameChar(char c)
{
    return !isSpace(c) && c != ';' && c != '&' && c != '%' && c != '<' && c != '>' && c != '"' &&
           c != '\'';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A character reference "&#123;" or "&#x7B;" at in[at]. Appends the character and returns the
// length of the reference, or 0 when it is not a complete, valid one (it then stays as
// written). Code point 0 is refused: it would cut the zero-terminated value short.
size_t decodeCharRef(std::string_view in, size_t at, std::string& out)
{
    size_t i = at + 2;
    const bool hex = i < in.size() && in[i] == 'x';
    if (hex)
        ++i;
    const size_t digitsStart = i;
    uint32_t value = 0;
    for (; i < in.size() && in[i] != ';'; ++i) {
        const int digit = hex ? hexValue(in[i]) : (in[i] >= '0' && in[i] <= '9' ? in[i] - '0' : -1);
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        if (value > kMaxCodePoint)
            return 0;
    }
    if (i == digitsStart || i >= in.size() || value == 0)
        return 0;
    appendUtf8(out, value);
    return i + 1 - at;
}

}  // namespace

const std::string* XmlParser::findEntity(std::string_view name, bool parameter) const
{
    // The predefined entities expand to character references, which are decoded in turn.
    static const std::string kPredefined[][2] = {
        {"lt", "&#60;"}, {"gt", "&#62;"}, {"quot", "&#34;"}, {"apos", "&#39;"}, {"amp", "&#38;"}};
    if (!parameter) {
        for (const auto& entity : kPredefined) {
            if (name == entity[0])
                return &entity[1];
        }
    }
    const auto& table = parameter ? doc_.parameterEntities_ : doc_.entities_;
    const auto found = table.find(name);
    return found != table.end() ? &found->second : nullptr;
}

bool XmlParser::expand(const std::string& value, std::string& out, Decode mode, int depth)
{
    if (depth + 1 > kMaxEntityDepth)
        return fail(p_, "entity references nested too deeply");
    expansionSpent_ += value.size() + 1;
    if (expansionSpent_ > kMaxExpansionBytes)
        return fail(p_, "entity expansion too large");
    return decode(value, out, mode, depth + 1);
}

bool XmlParser::decode(std::string_view in, std::string& out, Decode mode, int depth)
{
    const char refChar = mode == Decode::EntityValue ? '%' : '&';
    size_t i = 0;
    while (i < in.size()) {
        // Copy the run of plain characters in one go.
        size_t run = i;
        while (run < in.size() && in[run] != '&' && in[run] != '%' &&
               !(mode == Decode::Attribute && isSpace(in[run])))
            ++run;
        out.append(in.data() + i, run - i);
        i = run;
        if (i >= in.size())
            break;

        const char c = in[i];
        if (isSpace(c)) {  // attribute values: every white-space character becomes a space
            out += ' ';
            ++i;
            continue;
        }
        if (c == '&' && i + 1 < in.size() && in[i + 1] == '#') {
            const size_t used = decodeCharRef(in, i, out);
            if (used > 0) {
                i += used;
                continue;
            }
        } else if (c == refChar) {
            size_t j = i + 1;
            while (j < in.size() && isEntityNameChar(in[j]))
                ++j;
            if (j > i + 1 && j < in.size() && in[j] == ';') {
                if (const std::string* value = findEntity(in.substr(i + 1, j - i - 1), c == '%')) {
                    // The replacement is decoded again, so "&lt;" ends as the character '<'.
                    if (!expand(*value, out, mode, depth))
                        return false;
                    i = j + 1;
                    continue;
                }
            }
        }
        out += c;  // not a reference this mode expands: it stays as written
        ++i;
    }
    return true;
}

// True when `value` refers to general entity `target`, directly or through the entities it
// refers to. Each entity is visited once, so the walk is linear in the declarations.
bool XmlParser::refersTo(const std::string& value, std::string_view target) const
{
    std::vector<std::string_view> pending{value};
    std::unordered_set<std::string_view> visited;
    while (!pending.empty()) {
        const std::string_view text = pending.back();
        pending.pop_back();
        for (size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
            size_t j = i + 1;
            while (j < text.size() && isEntityNameChar(text[j]))
                ++j;
            if (j == i + 1 || j >= text.size() || text[j] != ';')
                continue;
            const std::string_view name = text.substr(i + 1, j - i - 1);
            if (name == target)
                return true;
            const std::string* entity = findEntity(name, false);
            if (entity != nullptr && visited.insert(name).second)
                pending.push_back(*entity);
        }
    }
    return false;
}

// Values of attributes declared with a type other than CDATA: no leading or trailing spaces,
// and no runs of spaces (every white-space character is already a space).
void XmlParser::normaliseSpaces(std::string& value) const
{
    size_t out = 0;
    bool pendingSpace = false;
    for (const char c : value) {
        if (c == ' ') {
            pendingSpace = out > 0;
            continue;
        }
        if (pendingSpace)
            value[out++] = ' ';
        pendingSpace = false;
        value[out++] = c;
    }
    value.resize(out);
}

bool XmlParser::isCData(std::string_view element, std::string_view attr) const
{
    if (doc_.attributeDecls_.empty())
        return true;
    const auto found = doc_.attributeDecls_.find(XmlDocument::DeclKeyView{element, attr});
    return found == doc_.attributeDecls_.end() || found->second.cdata;
}

}  // namespace bf
