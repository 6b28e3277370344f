/*
 * Turns a writable text buffer into an XmlDocument in one forward pass. The constructor first
 * rewrites the line ends in place. run() then dispatches on the markup at p_ and keeps a stack of
 * open elements. Each open element gathers its decoded text and the groups of same-name children
 * used to link the element tree. Elements, attributes and processing instructions are written into
 * the document as they are met. The first error records a message with its line number in the
 * document and stops the pass. finishOpenElements() and failOutOfMemory() are noexcept helpers for
 * ending a pass that was cut short.
 */
#include "content/XmlParser.h"

#include <cstring>

namespace bf {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A '<' starts an element only when followed by an ASCII letter, '_', ':' or any byte of 0x80 or
// more. Multi-byte UTF-8 names therefore pass unchecked, while "<1" or "< " is an error in run().
bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

// Rewrites every CR and every CR LF pair as one LF; returns the new length.
size_t normaliseLineEnds(char* text, size_t length)
{
    // Works in place, since the output never gets ahead of the input. For example, "a\r\nb\rc" (6
    // bytes) becomes "a\nb\nc" (5 bytes).
    size_t out = 0;
    for (size_t in = 0; in < length; ++in) {
        if (text[in] == '\r') {
            text[out++] = '\n';
            if (in + 1 < length && text[in + 1] == '\n')
                ++in;
        } else {
            text[out++] = text[in];
        }
    }
    return out;
}

}  // namespace

// The buffer is rewritten before end_ is set, so every later scan sees only LF line ends and stops
// at the shortened length. begin_ stays for the line count in fail().
XmlParser::XmlParser(XmlDocument& doc, char* text, size_t length)
    : doc_(doc), begin_(text), p_(text), end_(text + normaliseLineEnds(text, length))
{}

bool XmlParser::startsWith(std::string_view s) const
{
    return static_cast<size_t>(end_ - p_) >= s.size() && std::memcmp(p_, s.data(), s.size()) == 0;
}

void XmlParser::skipSpace()
{
    while (p_ < end_ && isSpace(*p_))
        ++p_;
}

std::string_view XmlParser::readName()
{
    const char* start = p_;
    // Stops at white space, '/', '>' or '=' and checks nothing else. An empty view therefore means
    // p_ is already on one of those characters.
    while (p_ < end_ && !isSpace(*p_) && *p_ != '/' && *p_ != '>' && *p_ != '=')
        ++p_;
    return {start, static_cast<size_t>(p_ - start)};
}

// Precondition: p_ is on the opening quote. The result is a view into the buffer, not decoded, and
// p_ moves past the closing quote. With no closing quote, p_ stays put and the result is false.
bool XmlParser::readQuoted(std::string_view& value)
{
    const char quote = *p_;
    const char* start = p_ + 1;
    const void* close = std::memchr(start, quote, static_cast<size_t>(end_ - start));
    if (close == nullptr)
        return false;
    const char* stop = static_cast<const char*>(close);
    value = {start, static_cast<size_t>(stop - start)};
    p_ = stop + 1;
    return true;
}

bool XmlParser::fail(const char* at, std::string message)
{
    int line = 1;
    // Counts LFs from the start of the buffer up to `at`, so the first line is 1. Every path
    // returns false, so callers can return fail()'s result directly.
    for (const char* c = begin_; c < at && c < end_; ++c) {
        if (*c == '\n')
            ++line;
    }
    doc_.error_ = "[error near line " + std::to_string(line) + "]: " + message;
    failed_ = true;
    return false;
}

void XmlParser::run()
{
    while (p_ < end_) {
        if (*p_ != '<') {
            parseCharacterData();
            continue;
        }
        bool ok = true;
        // "</" is tested before the other "<!" and "<?" forms. An element is tried last, and only
        // when a name-start character follows the '<'.
        if (startsWith("</"))
            ok = parseEndTag();
        else if (startsWith("<!--"))
            ok = parseComment();
        else if (startsWith("<![CDATA["))
            ok = parseCData();
        else if (startsWith("<!DOCTYPE"))
            ok = parseDoctype();
        else if (startsWith("<?"))
            ok = parseInstruction();
        else if (p_ + 1 < end_ && isNameStart(p_[1]))
            ok = parseStartTag();
        else
            ok = fail(p_, "unexpected <");
        if (!ok)
            return;
    }
    // Reaching the end with elements still open reports the innermost one. A buffer holding no
    // element at all is refused as well.
    if (!open_.empty()) {
        fail(end_, "unclosed tag <" + std::string(open_.back().element->name_) + ">");
        return;
    }
    if (!rootSeen_)
        fail(end_, "root tag missing");
}

void XmlParser::finishOpenElements() noexcept
{
    // Gives each element still open, innermost first, the text gathered so far. An allocation
    // failure leaves that element's text empty, and the unwinding continues.
    while (!open_.empty()) {
        try {
            open_.back().element->text_ = doc_.store(open_.back().text);
        } catch (...) {
            // Out of memory: the element keeps an empty text.
        }
        open_.pop_back();
    }
}

void XmlParser::failOutOfMemory() noexcept
{
    // fail() builds strings and may itself throw. In that case only failed_ is set, and error_
    // keeps whatever it held before.
    try {
        fail(p_, "out of memory");
    } catch (...) {
        failed_ = true;
    }
}

void XmlParser::parseCharacterData()
{
    const char* start = p_;
    const void* lt = std::memchr(p_, '<', static_cast<size_t>(end_ - p_));
    // Character data runs to the next '<' or to the end. An element's text that is split by
    // children, comments or CDATA is appended to the same string, so its stored text is the
    // concatenation of the pieces.
    p_ = lt != nullptr ? static_cast<const char*>(lt) : end_;
    // Text outside the root element carries no meaning and is dropped.
    if (!open_.empty())
        decode({start, static_cast<size_t>(p_ - start)}, open_.back().text, Decode::Text, 0);
}

bool XmlParser::parseComment()
{
    const char* start = p_;
    // Everything up to the first "-->" is skipped. The caller has matched "<!--", so the 4-byte
    // offset is in range.
    const std::string_view body(p_ + 4, static_cast<size_t>(end_ - p_ - 4));
    const size_t close = body.find("-->");
    if (close == std::string_view::npos)
        return fail(start, "unclosed <!--");
    p_ = body.data() + close + 3;
    return true;
}

bool XmlParser::parseCData()
{
    const char* start = p_;
    const std::string_view body(p_ + 9, static_cast<size_t>(end_ - p_ - 9));
    const size_t close = body.find("]]>");
    if (close == std::string_view::npos)
        return fail(start, "unclosed <![CDATA[");
    // CDATA text is taken raw, with no entity decoding, into the innermost open element. Outside
    // the root it is dropped.
    if (!open_.empty())
        open_.back().text.append(body.data(), close);
    p_ = body.data() + close + 3;
    return true;
}

bool XmlParser::parseInstruction()
{
    const char* start = p_;
    const std::string_view body(p_ + 2, static_cast<size_t>(end_ - p_ - 2));
    const size_t close = body.find("?>");
    if (close == std::string_view::npos)
        return fail(start, "unclosed <?");
    // The target runs to the first white space, and the data is the rest with leading spaces
    // removed. For example, <?xml version='1.0'?> gives target xml and data version='1.0'.
    // Instructions inside the DOCTYPE subset are recorded too.
    std::string_view content = body.substr(0, close);
    size_t targetEnd = 0;
    while (targetEnd < content.size() && !isSpace(content[targetEnd]))
        ++targetEnd;
    std::string_view data = content.substr(targetEnd);
    while (!data.empty() && isSpace(data.front()))
        data.remove_prefix(1);
    doc_.instructions_.push_back({doc_.store(content.substr(0, targetEnd)), doc_.store(data)});
    p_ = body.data() + close + 2;
    return true;
}

bool XmlParser::parseStartTag()
{
    const char* tagStart = p_;
    // Only one top-level element is allowed: a start tag after the root has closed fails.
    if (open_.empty() && rootSeen_)
        return fail(tagStart, "markup outside of root element");
    ++p_;
    XmlElement* element = addElement(readName());
    const char* elementName = element->name_;

    // An element's attributes are appended before any of its children is parsed, so they occupy
    // one contiguous run starting at attrFirst_.
    element->attrFirst_ = static_cast<uint32_t>(doc_.attributes_.size());
    std::string value;
    for (;;) {
        skipSpace();
        if (p_ >= end_)
            return fail(tagStart, "missing >");
        if (*p_ == '>') {
            ++p_;
            return true;
        }
        if (*p_ == '/') {
            if (p_ + 1 >= end_ || p_[1] != '>')
                return fail(p_, "missing >");
            // "/>" closes the element at once, storing its empty text and leaving the parent on
            // top of the stack.
            p_ += 2;
            closeElement();
            return true;
        }
        std::string_view attrName = readName();
        if (attrName.empty())  // a stray '=': skip it
            ++p_;
        value.clear();
        skipSpace();
        if (p_ < end_ && *p_ == '=') {
            ++p_;
            skipSpace();
            if (p_ < end_ && (*p_ == '"' || *p_ == '\'')) {
                const char quote = *p_;
                std::string_view raw;
                if (!readQuoted(raw))
                    return fail(p_, std::string("missing ") + quote);
                if (!decode(raw, value, Decode::Attribute, 0))
                    return false;
                if (!isCData(elementName, attrName))
                    normaliseSpaces(value);
            }
            // An unquoted value leaves the attribute empty; its text is read as the next name.
        }
        // A name without '=' is kept with an empty value. A repeated name is stored again, since
        // no duplicate check is made.
        if (!attrName.empty()) {
            doc_.attributes_.push_back({doc_.store(attrName), doc_.store(value)});
            ++element->attrCount_;
        }
    }
}

bool XmlParser::parseEndTag()
{
    const char* tagStart = p_;
    p_ += 2;
    const std::string_view name = readName();
    const void* gt = std::memchr(p_, '>', static_cast<size_t>(end_ - p_));
    if (gt == nullptr)
        return fail(tagStart, "missing >");
    // The end tag must name the innermost open element. Any text between the name and '>' is
    // skipped.
    if (open_.empty() || name != open_.back().element->name_)
        return fail(tagStart, "unexpected closing tag </" + std::string(name) + ">");
    p_ = static_cast<const char*>(gt) + 1;
    closeElement();
    return true;
}

XmlElement* XmlParser::addElement(std::string_view name)
{
    XmlElement* element;
    // The first element becomes the document's embedded root. Every later one is allocated by the
    // document.
    if (open_.empty()) {
        element = &doc_.root_;
        rootSeen_ = true;
    } else {
        element = doc_.newElement();
    }
    element->doc_ = &doc_;
    element->name_ = doc_.store(name);

    if (!open_.empty()) {
        OpenElement& parent = open_.back();
        // Links kept per parent: child_ is the first child, ordered_ chains the children in
        // document order, next_ chains children of the same name, and sibling_ chains the first
        // child of each name. For children a, a, b, a, the result is ordered_ a1-a2-b-a3, next_
        // a1-a2-a3, sibling_ a1-b.
        element->parent_ = parent.element;
        if (parent.lastChild == nullptr)
            parent.element->child_ = element;
        else
            parent.lastChild->ordered_ = element;
        parent.lastChild = element;

        // Same-name chains and the chain of group heads. Children mostly come in runs of one
        // name, so the group of the previous child is tried first.
        size_t group;
        if (!parent.groups.empty() &&
            std::strcmp(parent.groups[parent.lastGroup].tail->name_, element->name_) == 0)
            group = parent.lastGroup;
        else
            group = findGroup(parent, element->name_);
        if (group < parent.groups.size()) {
            parent.groups[group].tail->next_ = element;
            parent.groups[group].tail = element;
        } else {
            if (parent.lastGroupHead != nullptr)
                parent.lastGroupHead->sibling_ = element;
            parent.lastGroupHead = element;
            parent.groups.push_back(Group{element});
            // Once the index exists it must cover every group. For a new group, `group` equals
            // groups.size() before the push, which is exactly the new group's position.
            if (!parent.index.empty())
                parent.index.emplace(element->name_, group);
        }
        parent.lastGroup = group;
    }
    open_.emplace_back().element = element;
    return element;
}

size_t XmlParser::findGroup(OpenElement& parent, std::string_view name)
{
    // Up to kLinearGroups groups are scanned linearly. Past that, a name index is built once from
    // each group's tail, whose name is the group's name, and addElement keeps it up to date. A
    // result of groups.size() means no group matched.
    if (parent.index.empty() && parent.groups.size() > kLinearGroups) {
        for (size_t g = 0; g < parent.groups.size(); ++g)
            parent.index.emplace(parent.groups[g].tail->name_, g);
    }
    if (!parent.index.empty()) {
        const auto found = parent.index.find(name);
        return found != parent.index.end() ? found->second : parent.groups.size();
    }
    for (size_t g = 0; g < parent.groups.size(); ++g) {
        if (name == parent.groups[g].tail->name_)
            return g;
    }
    return parent.groups.size();
}

void XmlParser::closeElement()
{
    // Precondition: an element is open. Its gathered text is stored in the document before its
    // stack entry, and the entry's group tables, are discarded.
    open_.back().element->text_ = doc_.store(open_.back().text);
    open_.pop_back();
}

}  // namespace bf
