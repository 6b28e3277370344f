#pragma once
// The one-pass parser behind XmlDocument. Internal to bf_content.
//
// Thread: any non-RT thread; one parser per document.
#include "content/XmlReader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bf {

class XmlParser
{
public:
    // `text` (length bytes) is the document's own buffer; line ends are normalised in place.
    XmlParser(XmlDocument& doc, char* text, size_t length);
    // Builds the tree into the document; on a malformed document stops at the error and
    // records it. May throw std::bad_alloc; XmlDocument catches it and keeps what was built.
    void run();
    // Completes the texts of the elements still open (after an error or running out of
    // memory), so that every element read so far is usable.
    void finishOpenElements() noexcept;
    // Records "out of memory" as the error, if that message can still be stored.
    void failOutOfMemory() noexcept;

    // Entity expansion is bounded, so that a crafted document (nested or mutually expanding
    // entities, the "billion laughs" pattern) cannot exhaust memory or time: replacement
    // texts may nest at most kMaxEntityDepth deep, and all replacement texts expanded in one
    // document together may cost at most kMaxExpansionBytes (each expansion costs the length
    // of its replacement text plus one). Beyond either bound parsing stops with an error.
    static constexpr int kMaxEntityDepth = 16;
    static constexpr size_t kMaxExpansionBytes = size_t{8} * 1024 * 1024;

private:
    enum class Decode
    {
        Text,         // character references and general entities
        Attribute,    // as Text, and every white-space character becomes a space
        EntityValue,  // character references and parameter entities
    };

    struct Group
    {
        XmlElement* tail;  // the group's newest element; its name is the group's name
    };
    struct OpenElement
    {
        XmlElement* element;
        XmlElement* lastChild = nullptr;
        XmlElement* lastGroupHead = nullptr;
        size_t lastGroup = 0;
        std::string text;
        std::vector<Group> groups;
        // Group by name, built once an element has more than kLinearGroups of them, so that
        // a crafted document with many distinct names cannot make linking quadratic.
        std::unordered_map<std::string_view, size_t> index;
    };
    static constexpr size_t kLinearGroups = 8;

    // Markup handlers; each starts at '<' and returns false after recording an error.
    bool parseStartTag();
    bool parseEndTag();
    bool parseComment();
    bool parseCData();
    bool parseInstruction();
    bool parseDoctype();
    bool parseEntityDecl();
    bool parseAttlistDecl();
    // Moves past the '>' that ends a declaration, stepping over quoted text that may hold
    // one; false when the document ends first.
    bool skipDeclaration();
    void parseCharacterData();

    // Decodes `in` onto the end of `out`; false after recording an error (bounds exceeded).
    bool decode(std::string_view in, std::string& out, Decode mode, int depth);
    bool expand(const std::string& value, std::string& out, Decode mode, int depth);
    const std::string* findEntity(std::string_view name, bool parameter) const;
    bool refersTo(const std::string& value, std::string_view target) const;
    void normaliseSpaces(std::string& value) const;
    bool isCData(std::string_view element, std::string_view attr) const;

    XmlElement* addElement(std::string_view name);
    size_t findGroup(OpenElement& parent, std::string_view name);
    void closeElement();
    bool fail(const char* at, std::string message);

    bool startsWith(std::string_view s) const;
    void skipSpace();
    std::string_view readName();  // up to white space, '/', '>', '=' or the end
    // Reads a quoted string at p_ (p_ on the quote); false when it is not closed.
    bool readQuoted(std::string_view& value);

    XmlDocument& doc_;
    const char* begin_;
    const char* p_;
    const char* end_;
    std::vector<OpenElement> open_;
    bool rootSeen_ = false;
    bool failed_ = false;
    size_t expansionSpent_ = 0;
};

}  // namespace bf
