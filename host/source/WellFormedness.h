// What the parser does not check of XML's well-formedness rules, checked in
// the text before it is parsed: the XML declaration (only at the very start,
// version 1.x, standalone "yes" or "no"), no other processing instruction
// named "xml" in any case, one DOCTYPE and only before the root element,
// nothing but comments, processing instructions and whitespace after it,
// references (no bare '&', no character reference to a code point XML
// forbids), no '<' in an attribute value, no "]]>" in text, no "--" inside
// a comment, an entity's text balanced markup; and duplicate attributes, in
// the parsed tree. The same scan reads the DOCTYPE's entity declarations and
// finds the references to them (Entities.h expands them). The characters
// themselves are checked by XmlCharacters.h.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

// A fault at an offset of the text scanned.
struct MarkupFault {
    std::size_t offset;
    std::string message;
};

struct EntityDeclaration {
    std::string name;
    std::string replacement;  // internal entities: the value, character references replaced
    bool external = false;    // SYSTEM or PUBLIC: never fetched or read
    std::size_t offset = 0;   // of its "<!ENTITY"
};

// A reference to a general entity other than the five XML predefines.
struct EntityReference {
    std::size_t begin, end;  // "&name;"
    std::string name;
    bool inAttribute;        // in an attribute value (else in content)
};

struct MarkupFacts {
    std::vector<EntityDeclaration> entities;  // general entities, in the order declared
    std::vector<EntityReference> references;
};

enum class ScanMode {
    Document,   // a whole file: prolog, DOCTYPE, elements
    Content,    // an entity's replacement text used in content
    Attribute,  // an entity's replacement text used in an attribute value
};

// Scans text. Throws MarkupFault at the first fault found. Text the scan
// cannot follow (not well-formed in ways the parser reports) ends the scan.
MarkupFacts scanMarkup(std::string_view text, ScanMode mode);

// The first element of the tree (in document order) with two attributes
// of one name, and the second of them; empty when there is none.
struct DuplicateAttribute {
    pugi::xml_node element;
    pugi::xml_attribute second;
};
DuplicateAttribute findDuplicateAttribute(pugi::xml_node root);

}  // namespace dedover::host::svg
