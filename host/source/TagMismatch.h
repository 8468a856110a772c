// What an end tag that closes the wrong element says: both tags, and where
// the open one began (as xmllint names them).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace dedover::host::svg {

struct TagMismatch {
    std::string endTag;     // "svg", of </svg>; empty where the text ends with the element open
    std::string startTag;   // "g", of the <g> still open
    std::size_t startOffset = 0;  // where that <g> begins in the text
};

// The end tag at or before `errorOffset` in `text` and the element open
// there, read by a scan of the text before it (comments, CDATA sections,
// processing instructions, the DOCTYPE and quoted attribute values skipped);
// at the end of the text, the element left open.
// None when no element is open there or no end tag is found.
std::optional<TagMismatch> findTagMismatch(const std::string& text, std::size_t errorOffset);

}  // namespace dedover::host::svg
