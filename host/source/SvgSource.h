// A parsed SVG file as the loader keeps it: its text as read (which the
// marked output and the preview edit), the parse tree over an in-place copy
// of that text (with entities expanded), and the index of its elements.
#pragma once

#include "host/source/ElementIndex.h"
#include "host/source/Entities.h"
#include "host/source/SourceDecoding.h"
#include "host/source/SvgError.h"
#include "host/source/XmlNames.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dedover::host::svg {

struct SvgSource {
    std::string fileName;       // the name messages use
    std::string text;           // the file's text (UTF-8, decompressed), as read
    SourceForm form;            // how the file held it
    std::string compressed;     // a .svgz file's own bytes (empty for any other)
    std::vector<char> buffer;   // the parse buffer: names and values in the tree point into it
    SourceMap map;              // from places in the buffer to places in text
    pugi::xml_document xml;
    std::unique_ptr<XmlNames> names;
    std::unique_ptr<ElementIndex> index;

    pugi::xml_node root() const { return xml.document_element(); }
    // Offset in text of a pointer into the parse buffer; npos when it points
    // elsewhere or into an entity's expansion.
    std::size_t offsetOf(const char* p) const;
    // The place in text of an offset in the buffer (inside an entity's expansion: its reference's).
    TextPosition positionOfOffset(std::size_t bufferOffset) const;
};

}  // namespace dedover::host::svg
