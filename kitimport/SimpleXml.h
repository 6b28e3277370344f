#pragma once
// A minimal XML tree reader for the kit descriptions the tool reads (Hydrogen's
// drumkit.xml): elements, attributes and character data, with the predefined entities and
// character references decoded. Comments, processing instructions, CDATA and a DOCTYPE
// (without internal subset) are accepted; namespace prefixes are kept in names.
//
// Thread: any; the tree is plain data.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bf::kitimport {

struct XmlNode
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // character data directly inside, decoded
    std::vector<std::unique_ptr<XmlNode>> children;

    // Value of attribute `key`, or nullptr.
    const std::string* attribute(std::string_view key) const;
    // First child with local name `local` (the part after any "prefix:"), or nullptr.
    const XmlNode* child(std::string_view local) const;
    // Text of that child, or `fallback` when there is none.
    std::string childText(std::string_view local, std::string_view fallback = {}) const;
};

// Local part of an element name ("h:layer" -> "layer").
std::string_view localName(std::string_view name);

// Parses a whole document; nullptr with "line N: message" in `error` when it is malformed.
std::unique_ptr<XmlNode> parseXml(std::string_view text, std::string& error);

}  // namespace bf::kitimport
