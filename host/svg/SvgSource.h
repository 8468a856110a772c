// A parsed SVG file as the loader keeps it: the original bytes (which the
// marked output and the preview edit), the parse tree over an in-place copy
// of them, and the index of its elements.
#pragma once

#include "host/svg/ElementIndex.h"
#include "host/svg/XmlNames.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dedover::host::svg {

struct SvgSource {
    std::string text;           // the bytes as read
    std::vector<char> buffer;   // the parse buffer: names and values in the tree point into it
    pugi::xml_document xml;
    std::unique_ptr<XmlNames> names;
    std::unique_ptr<ElementIndex> index;

    pugi::xml_node root() const { return xml.document_element(); }
    // Offset in text of a pointer into the parse buffer; npos when it points elsewhere.
    std::size_t offsetOf(const char* p) const;
};

}  // namespace dedover::host::svg
