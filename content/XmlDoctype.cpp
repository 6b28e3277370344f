// The <!DOCTYPE declaration and the declarations of its internal subset that matter to the
// reader: entities and attribute-list defaults. Other declarations are skipped.
#include "content/XmlParser.h"

#include <cstring>

namespace bf {
namespace {

// A local copy of the white-space test: the four characters XML treats as white space, and no
// others.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// Moves past the rest of a declaration, up to and including its closing '>'. A '>' inside a quoted
// literal does not end it, so SYSTEM "a>b" is skipped whole. Returns false when no closing '>' or
// quote is found; p_ is then at the end, or at the unclosed quote.
bool XmlParser::skipDeclaration()
{
    while (p_ < end_ && *p_ != '>') {
        std::string_view ignored;
        if (*p_ == '"' || *p_ == '\'') {
            if (!readQuoted(ignored))
                return false;
        } else {
            ++p_;
        }
    }
    if (p_ >= end_)
        return false;
    ++p_;
    return true;
}

bool XmlParser::parseDoctype()
{
    const char* start = p_;
    // Skips the 9 characters of "<!DOCTYPE", which run() has already matched.
    p_ += 9;
    // The name and an external id may precede the internal subset; quoted ids may hold '['.
    while (p_ < end_ && *p_ != '[' && *p_ != '>') {
        if (*p_ == '"' || *p_ == '\'') {
            std::string_view ignored;
            if (!readQuoted(ignored))
                return fail(start, "unclosed <!DOCTYPE");
        } else {
            ++p_;
        }
    }
    if (p_ >= end_)
        return fail(start, "unclosed <!DOCTYPE");
    // A '>' here means there is no internal subset. A '[' opens one and is consumed, so the loop
    // below starts inside it.
    if (*p_++ == '>')
        return true;

    for (;;) {
        skipSpace();
        if (p_ >= end_)
            return fail(start, "unclosed <!DOCTYPE");
        bool ok = true;
        if (*p_ == ']') {
            // The subset ends at ']'. Anything between it and the next '>' is passed over unread.
            const void* gt = std::memchr(p_, '>', static_cast<size_t>(end_ - p_));
            if (gt == nullptr)
                return fail(start, "unclosed <!DOCTYPE");
            p_ = static_cast<const char*>(gt) + 1;
            return true;
        }
        if (startsWith("<!ENTITY")) {
            ok = parseEntityDecl();
        } else if (startsWith("<!ATTLIST")) {
            ok = parseAttlistDecl();
        } else if (startsWith("<!--")) {
            ok = parseComment();
        } else if (startsWith("<?")) {
            ok = parseInstruction();
        } else if (startsWith("<!")) {
            // <!ELEMENT, <!NOTATION: skipped.
            if (!skipDeclaration())
                return fail(start, "unclosed <!DOCTYPE");
        } else {
            ++p_;  // parameter-entity references between declarations, stray text
        }
        if (!ok)
            return false;
    }
}

bool XmlParser::parseEntityDecl()
{
    const char* start = p_;
    // Skips the 8 characters of "<!ENTITY". An optional '%' marks a parameter entity, which goes
    // into its own table and is expanded only where decode() runs in EntityValue mode.
    p_ += 8;
    skipSpace();
    bool parameter = false;
    if (p_ < end_ && *p_ == '%') {
        parameter = true;
        ++p_;
        skipSpace();
    }
    const char* nameStart = p_;
    // The name ends at white space, '>' or a quote. An empty name still has its value decoded and
    // checked, but nothing is stored.
    while (p_ < end_ && !isSpace(*p_) && *p_ != '>' && *p_ != '"' && *p_ != '\'')
        ++p_;
    const std::string_view name(nameStart, static_cast<size_t>(p_ - nameStart));
    skipSpace();

    if (p_ < end_ && (*p_ == '"' || *p_ == '\'')) {
        std::string_view raw;
        if (!readQuoted(raw))
            return fail(start, "unclosed <!DOCTYPE");
        // Character references and parameter entities are replaced now; general entity
        // references stay and are expanded where the entity is used.
        std::string value;
        // In EntityValue mode '%' is the reference character, so parameter entities declared
        // earlier are expanded here, while "&name;" is kept as text.
        if (!decode(raw, value, Decode::EntityValue, 0))
            return false;
        // Only general entities are checked for cycles. For example, after <!ENTITY b '&a;'>,
        // declaring <!ENTITY a '&b;'> reaches a through b and fails.
        if (!parameter && refersTo(value, name))
            return fail(start, "circular entity declaration &" + std::string(name));
        if (!name.empty()) {
            auto& table = parameter ? doc_.parameterEntities_ : doc_.entities_;
            table.emplace(std::string(name), std::move(value));
        }
    }
    // External entities (SYSTEM, PUBLIC, NDATA) are not read.
    if (!skipDeclaration())
        return fail(start, "unclosed <!DOCTYPE");
    return true;
}

bool XmlParser::parseAttlistDecl()
{
    const char* start = p_;
    // Skips "<!ATTLIST". Each pass of the loop reads one definition (name, then type, then
    // default) and records it under the pair (element, attribute), until the closing '>'.
    p_ += 9;
    // Reads up to white space, '>', '(' or a quote. '#' is not a stop character, so keywords are
    // read together with their '#'.
    const auto token = [this]() {
        const char* tokenStart = p_;
        while (p_ < end_ && !isSpace(*p_) && *p_ != '>' && *p_ != '(' && *p_ != '"' && *p_ != '\'')
            ++p_;
        return std::string_view(tokenStart, static_cast<size_t>(p_ - tokenStart));
    };
    const auto skipGroup = [this]() {  // an enumeration "(a|b|c)"
        // Jumps past the next ')' without looking at what the group holds.
        const void* close = std::memchr(p_, ')', static_cast<size_t>(end_ - p_));
        if (close == nullptr)
            return false;
        p_ = static_cast<const char*>(close) + 1;
        return true;
    };

    skipSpace();
    const std::string_view element = token();
    if (element.empty())
        return fail(start, p_ >= end_ ? "unclosed <!ATTLIST" : "malformed <!ATTLIST");
    for (;;) {
        skipSpace();
        if (p_ >= end_)
            return fail(start, "unclosed <!ATTLIST");
        if (*p_ == '>') {
            ++p_;
            return true;
        }
        const std::string_view attr = token();
        if (attr.empty())
            return fail(start, "malformed <!ATTLIST");

        skipSpace();
        if (p_ >= end_)
            return fail(start, "unclosed <!ATTLIST");
        bool cdata = false;
        if (*p_ == '(') {
            if (!skipGroup())
                return fail(start, "unclosed <!ATTLIST");
        } else {
            const std::string_view type = token();
            if (type.empty())
                return fail(start, "malformed <!ATTLIST");
            // Only the CDATA type keeps its default as written. Enumerations and every other type
            // leave cdata false, so their values get their spaces normalised.
            cdata = type == "CDATA";
            if (type == "NOTATION") {
                skipSpace();
                if (p_ >= end_ || *p_ != '(' || !skipGroup())
                    return fail(start, "malformed <!ATTLIST");
            }
        }

        skipSpace();
        if (p_ >= end_)
            return fail(start, "unclosed <!ATTLIST");
        bool hasDefault = false;
        if (*p_ == '#') {
            const std::string_view keyword = token();
            // #FIXED must be followed by a quoted value, which becomes the default. #REQUIRED and
            // #IMPLIED give none.
            if (keyword == "#FIXED") {
                skipSpace();
                if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
                    return fail(start, "malformed <!ATTLIST");
                hasDefault = true;
            } else if (keyword != "#REQUIRED" && keyword != "#IMPLIED") {
                return fail(start, "malformed <!ATTLIST");
            }
        } else if (*p_ == '"' || *p_ == '\'') {
            hasDefault = true;
        } else {
            return fail(start, "malformed <!ATTLIST");
        }

        XmlDocument::AttributeDecl decl;
        decl.cdata = cdata;
        if (hasDefault) {
            std::string_view raw;
            if (!readQuoted(raw))
                return fail(start, "malformed <!ATTLIST");
            std::string value;
            // The default is decoded the way an attribute value is: white space turns into spaces
            // and entities are expanded. For a non-CDATA attribute, " a  b " is then stored as "a
            // b".
            if (!decode(raw, value, Decode::Attribute, 0))
                return false;
            if (!cdata)
                normaliseSpaces(value);
            decl.defaultValue = doc_.store(value);
        }
        // Each definition is recorded as soon as it is read. Once any ATTLIST has been seen,
        // isCData() looks attributes up instead of treating them all as CDATA.
        doc_.attributeDecls_.emplace(XmlDocument::DeclKey{std::string(element), std::string(attr)},
                                     decl);
    }
}

}  // namespace bf
