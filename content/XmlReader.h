#pragma once
// A small non-validating XML reader: turns an 8-bit (ASCII or UTF-8) document into a tree of
// elements. Used for the kit's instrument definitions and the groove catalogue.
//
// Thread: parsing allocates (MT, or any thread that is not RT). A parsed document is
// immutable, so its read-only accessors may be called from any thread, RT included: they
// neither allocate nor lock.
//
// Walking children: `firstChild()` then `nextSameName()` visits the children that share the
// first child's name; `nextSibling()` jumps from one name group to the next; `nextInOrder()`
// visits every child in document order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class XmlDocument;

struct XmlAttribute
{
    const char* name;   // zero-terminated, owned by the document
    const char* value;  // decoded, zero-terminated, owned by the document
};

class XmlElement
{
public:
    // Element name; empty ("") only for a document whose root tag is missing.
    const char* name() const noexcept { return name_; }
    // Character data directly inside this element (CDATA included), decoded; "" when none.
    const char* text() const noexcept { return text_; }

    // The decoded value of attribute `attrName`; else the default that the document's
    // <!ATTLIST declarations give this element name and attribute; else nullptr.
    const char* attribute(std::string_view attrName) const noexcept;
    // The first child element called `childName`, or nullptr.
    const XmlElement* child(std::string_view childName) const noexcept;

    const XmlElement* firstChild() const noexcept { return child_; }
    const XmlElement* nextSameName() const noexcept { return next_; }
    // Head of the next group of children with a different name (set on group heads only).
    const XmlElement* nextSibling() const noexcept { return sibling_; }
    const XmlElement* nextInOrder() const noexcept { return ordered_; }
    const XmlElement* parent() const noexcept { return parent_; }

    // Attributes as written on the element, in document order (no declared defaults).
    size_t attributeCount() const noexcept { return attrCount_; }
    const XmlAttribute& attributeAt(size_t index) const noexcept;

private:
    friend class XmlParser;
    friend class XmlDocument;
    const XmlDocument* doc_ = nullptr;
    const char* name_ = "";
    const char* text_ = "";
    uint32_t attrFirst_ = 0;
    uint32_t attrCount_ = 0;
    XmlElement* child_ = nullptr;
    XmlElement* next_ = nullptr;
    XmlElement* sibling_ = nullptr;
    XmlElement* ordered_ = nullptr;
    XmlElement* parent_ = nullptr;
};

// A processing instruction <?target data?> met anywhere in the document.
struct XmlProcessingInstruction
{
    const char* target;
    const char* data;  // the text after the target, leading white space removed
};

class XmlDocument
{
public:
    // Parses `length` bytes of `text`, taking the buffer over (it is rewritten in place while
    // line ends are normalised). A malformed document still yields a document: its tree holds
    // what was read up to the error and error() tells what went wrong. nullptr only when not
    // even the document could be allocated.
    static std::unique_ptr<XmlDocument> parseBuffer(std::unique_ptr<char[]> text,
                                                    size_t length) noexcept;
    // Same, on a copy of `text`.
    static std::unique_ptr<XmlDocument> parseText(std::string_view text) noexcept;
    // Reads the whole file at `path` (UTF-8) and parses it; nullptr when it cannot be opened
    // or read, or is larger than kMaxFileBytes.
    static std::unique_ptr<XmlDocument> parseFile(const char* path) noexcept;

    static constexpr size_t kMaxFileBytes = size_t{256} * 1024 * 1024;

    // Never nullptr. Its name is "" when the document has no root element.
    const XmlElement* root() const noexcept { return &root_; }
    // "" after a clean parse, else "[error near line N]: message".
    const std::string& error() const noexcept { return error_; }
    const std::vector<XmlProcessingInstruction>& processingInstructions() const noexcept
    {
        return instructions_;
    }

    // The default declared by <!ATTLIST for this element and attribute name, or nullptr.
    const char* declaredDefault(std::string_view element, std::string_view attr) const noexcept;

    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument();

private:
    friend class XmlParser;
    friend class XmlElement;
    XmlDocument();

    struct AttributeDecl
    {
        bool cdata = true;
        const char* defaultValue = nullptr;  // owned by the document; nullptr: none
    };
    // Key of an <!ATTLIST entry, compared as (element, attribute) without allocating.
    struct DeclKey
    {
        std::string element;
        std::string attr;
    };
    struct DeclKeyView
    {
        std::string_view element;
        std::string_view attr;
    };
    struct DeclLess
    {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept
        {
            const std::string_view ae(a.element), be(b.element);
            return ae < be || (ae == be && std::string_view(a.attr) < std::string_view(b.attr));
        }
    };

    // Zero-terminated copies of names and values, in blocks that never move.
    const char* store(std::string_view s);
    // A new element in blocks that never move.
    XmlElement* newElement();

    std::unique_ptr<char[]> buffer_;
    XmlElement root_;
    std::vector<std::unique_ptr<XmlElement[]>> elementBlocks_;
    size_t elementsUsed_ = 0;  // in the last element block
    size_t elementBlockSize_ = 0;
    std::vector<XmlAttribute> attributes_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockUsed_ = 0;
    size_t blockSize_ = 0;
    // Entities declared in the document, by name; the first declaration of a name is
    // binding, and the five predefined ones come before all of them.
    std::map<std::string, std::string, std::less<>> entities_;
    std::map<std::string, std::string, std::less<>> parameterEntities_;
    std::map<DeclKey, AttributeDecl, DeclLess> attributeDecls_;
    std::vector<XmlProcessingInstruction> instructions_;
    std::string error_;
};

}  // namespace bf
