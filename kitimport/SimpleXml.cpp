/*
 * Reads XML in one pass into a tree of XmlNode without validating it. The Parser moves a single
 * cursor through the text. It keeps a stack of raw pointers to open elements while the unique_ptr
 * tree owns them. Text and CDATA are appended to the innermost open element, a start tag attaches
 * a new child to it, and an end tag must match its name exactly. The first problem goes through
 * `fail`, which turns the cursor into a line number and makes `run` return nullptr. The XmlNode
 * lookups scan their lists in order and return the first match.
 */
#include "kitimport/SimpleXml.h"

#include <cstdint>
#include <cstdlib>

namespace bf::kitimport {
namespace {

// The 201st nested start tag fails instead of being parsed.
constexpr size_t kMaxDepth = 200;

bool isSpace(char c)
{
    // Only these four characters count as whitespace, matching XML's own set.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Writes the code point as 1 to 4 UTF-8 bytes, e.g. 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes entity and character references; unknown references stay as written.
std::string decode(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Only an '&' looks for a ';'; every other character is copied as is.
        const size_t semi = in[i] == '&' ? in.find(';', i) : std::string_view::npos;
        // A reference with more than 12 characters between '&' and ';' is copied literally, so a
        // stray '&' cannot swallow text up to a distant semicolon.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += in[i];
            continue;
        }
        // The name between '&' and ';', without either delimiter.
        const std::string_view ref = in.substr(i + 1, semi - i - 1);
        if (ref == "lt") {
            out += '<';
        } else if (ref == "gt") {
            out += '>';
        } else if (ref == "amp") {
            out += '&';
        } else if (ref == "quot") {
            out += '"';
        } else if (ref == "apos") {
            out += '\'';
        } else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            // "&#x41;" yields digits "41" in base 16, and "&#65;" yields "65" in base 10; both
            // become 'A'.
            const std::string digits(ref.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // `*end` must be the terminator, so "&#12a;" fails. Empty digits ("&#x;") and values
            // above 0x10FFFF fail too.
            if (digits.empty() || *end != '\0' || code > 0x10FFFF) {
                // Only the '&' is copied here; the loop goes on at the next character, so the rest
                // of the reference appears as written.
                out += in[i];
                continue;
            }
            appendUtf8(out, static_cast<uint32_t>(code));
        } else {
            out += in[i];
            continue;
        }
        // Jumps to the ';'; the loop's increment then moves past it.
        i = semi;
    }
    return out;
}

// Parses one document once. It holds a view of the caller's text and a reference to the caller's
// error string, and both must outlive it.
class Parser
{
public:
    Parser(std::string_view text, std::string& error) : s_(text), error_(error) {}

    std::unique_ptr<XmlNode> run()
    {
        // These pointers stay valid because moving a unique_ptr into `root` or `children` does not
        // move the node itself.
        std::vector<XmlNode*> open;
        std::unique_ptr<XmlNode> root;
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') {
                const size_t next = s_.find('<', pos_);
                const size_t end = next == std::string_view::npos ? s_.size() : next;
                const std::string_view chars = s_.substr(pos_, end - pos_);
                if (!open.empty()) {
                    // Text split by comments or child elements is concatenated: "a<!--x-->b" gives
                    // "ab".
                    open.back()->text += decode(chars);
                } else if (chars.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                    return fail("text outside of the root element");
                }
                pos_ = end;
                continue;
            }
            if (startsWith("<!--")) {
                if (!skipPast("-->")) {
                    return fail("unclosed comment");
                }
            } else if (startsWith("<![CDATA[")) {
                const size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos || open.empty()) {
                    return fail("misplaced or unclosed CDATA section");
                }
                // 9 is the length of "<![CDATA["; the contents are appended without entity
                // decoding.
                open.back()->text += s_.substr(pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) {
                    return fail("unclosed processing instruction");
                }
            } else if (startsWith("<!")) {
                // A DOCTYPE or other declaration is skipped up to its first '>'.
                if (!skipPast(">")) {
                    return fail("unclosed declaration");
                }
            } else if (startsWith("</")) {
                const size_t end = s_.find('>', pos_);
                if (end == std::string_view::npos) {
                    return fail("missing >");
                }
                // Trailing whitespace is trimmed, and the full name, prefix included, must equal
                // the open element's name.
                std::string_view name = s_.substr(pos_ + 2, end - pos_ - 2);
                while (!name.empty() && isSpace(name.back())) {
                    name.remove_suffix(1);
                }
                if (open.empty() || open.back()->name != name) {
                    return fail("unexpected closing tag </" + std::string(name) + ">");
                }
                open.pop_back();
                pos_ = end + 1;
            } else {
                // A second top-level element is rejected once the first one has closed.
                if (root && open.empty()) {
                    return fail("markup after the root element");
                }
                // Bounded depth: the tree is freed recursively.
                if (open.size() >= kMaxDepth) {
                    return fail("elements nested too deeply");
                }
                auto node = std::make_unique<XmlNode>();
                bool selfClosing = false;
                // parseStartTag has already written the error message.
                if (!parseStartTag(*node, selfClosing)) {
                    return nullptr;
                }
                // The address is taken before `node` is moved into the tree.
                XmlNode* raw = node.get();
                if (open.empty()) {
                    root = std::move(node);
                } else {
                    open.back()->children.push_back(std::move(node));
                }
                // A self-closing element is never pushed, so no end tag is expected for it.
                if (!selfClosing) {
                    open.push_back(raw);
                }
            }
        }
        if (!root) {
            return fail("no root element");
        }
        if (!open.empty()) {
            return fail("unclosed element <" + open.back()->name + ">");
        }
        return root;
    }

private:
    bool startsWith(std::string_view prefix) const
    {
        // substr clamps at the end of the text, so a prefix that runs past the end compares
        // unequal.
        return s_.substr(pos_, prefix.size()) == prefix;
    }

    bool skipPast(std::string_view end)
    {
        const size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) {
            return false;
        }
        pos_ = at + end.size();
        return true;
    }

    void skipSpace()
    {
        while (pos_ < s_.size() && isSpace(s_[pos_])) {
            ++pos_;
        }
    }

    std::string_view readName()
    {
        const size_t start = pos_;
        // Stops at whitespace, '>', '/' or '='; other characters are not checked, and "<>" yields
        // an empty name.
        while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != '>' && s_[pos_] != '/' &&
               s_[pos_] != '=') {
            ++pos_;
        }
        return s_.substr(start, pos_ - start);
    }

    bool parseStartTag(XmlNode& node, bool& selfClosing)
    {
        ++pos_;  // '<'
        node.name = std::string(readName());
        if (node.name.empty()) {
            fail("element without a name");
            return false;
        }
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size()) {
                fail("missing >");
                return false;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                return true;
            }
            // A '/' not followed by '>' leaves an empty key below and is reported as a malformed
            // attribute.
            if (startsWith("/>")) {
                pos_ += 2;
                selfClosing = true;
                return true;
            }
            const std::string_view key = readName();
            skipSpace();
            // Every attribute needs '=' and a value; a bare attribute name fails.
            if (key.empty() || pos_ >= s_.size() || s_[pos_] != '=') {
                fail("malformed attribute in <" + node.name + ">");
                return false;
            }
            ++pos_;
            skipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
                fail("attribute value without quotes in <" + node.name + ">");
                return false;
            }
            const char quote = s_[pos_++];
            // The value ends at the next quote of the same kind, so the other kind may appear
            // inside it.
            const size_t end = s_.find(quote, pos_);
            if (end == std::string_view::npos) {
                fail(std::string("missing ") + quote);
                return false;
            }
            // Duplicate keys are all kept; attribute() returns the first of them.
            node.attributes.emplace_back(std::string(key), decode(s_.substr(pos_, end - pos_)));
            pos_ = end + 1;
        }
    }

    std::unique_ptr<XmlNode> fail(const std::string& message)
    {
        size_t line = 1;
        for (size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            line += s_[i] == '\n' ? 1 : 0;
        }
        error_ = "line " + std::to_string(line) + ": " + message;
        return nullptr;
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string& error_;
};

}  // namespace

std::string_view localName(std::string_view name)
{
    const size_t colon = name.find(':');
    // Only the first colon splits the name: "a:b:c" gives "b:c".
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const std::string* XmlNode::attribute(std::string_view key) const
{
    // Linear scan in document order.
    for (const auto& [k, v] : attributes) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

const XmlNode* XmlNode::child(std::string_view local) const
{
    for (const auto& c : children) {
        // Only the child's name is reduced to its local part, so a prefixed `local` matches
        // nothing.
        if (localName(c->name) == local) {
            return c.get();
        }
    }
    return nullptr;
}

std::string XmlNode::childText(std::string_view local, std::string_view fallback) const
{
    const XmlNode* c = child(local);
    // Returns a copy of the text, or `fallback` when no child matches.
    return c != nullptr ? c->text : std::string(fallback);
}

std::unique_ptr<XmlNode> parseXml(std::string_view text, std::string& error)
{
    // A temporary Parser; the tree copies its strings, so it does not depend on `text` afterwards.
    return Parser(text, error).run();
}

}  // namespace bf::kitimport
