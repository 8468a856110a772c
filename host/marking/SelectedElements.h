// The elements whose art is selected, each with what of it is.
#pragma once

#include "host/mapping/SvgDocument.h"

#include <string>
#include <vector>

namespace dedover::host::svg {

struct SelectedElement {
    pugi::xml_node element;
    bool whole = false;               // the element's own art is selected
    std::vector<std::string> parts;   // selected parts, in document order
    uint32_t ordinal = 0;             // the element's place in the index
};

// In document order of the art.
std::vector<SelectedElement> selectedElements(const SvgDocument& doc);

}  // namespace dedover::host::svg
