// Internal general entities of a DOCTYPE, expanded before the text is
// parsed: `<!ENTITY ns_svg "http://www.w3.org/2000/svg">` and then
// `xmlns="&ns_svg;"`. Values may refer to other entities. External and
// parameter entities are never fetched or read. The expansion is bounded:
// one entity expands to at most kMaxEntityBytes, the whole text to at most
// expandedBound(size of the file).
//
// The parser reads the expanded text; the marked output is made in the text
// as read. SourceMap leads from the one to the other.
#pragma once

#include "host/source/WellFormedness.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

constexpr std::size_t kMaxEntityBytes = std::size_t(1) << 20;
// 16 times the file's size, and at least 1 MiB (a small file may use an entity often).
inline std::size_t expandedBound(std::size_t fileBytes) { return fileBytes * 16 > kMaxEntityBytes ? fileBytes * 16 : kMaxEntityBytes; }

// Offsets of the expanded text in terms of the text as read. A place copied
// from the text maps to its own place; the start of an entity's expansion
// maps to the start of its reference; a place inside an expansion has no
// place of its own.
class SourceMap {
public:
    // Identity: nothing was expanded.
    SourceMap() = default;

    void copied(std::size_t expandedAt, std::size_t textAt, std::size_t length);
    void inserted(std::size_t expandedAt, std::size_t referenceAt, std::size_t length);

    // The place in the text; npos inside an expansion.
    std::size_t exact(std::size_t expanded) const;
    // The same, but a place inside an expansion gives the reference's.
    std::size_t nearest(std::size_t expanded) const;

private:
    struct Segment {
        std::size_t expandedAt, textAt, length;
        bool copied;
    };
    std::size_t map(std::size_t expanded, bool exactOnly) const;
    std::vector<Segment> segments_;
};

struct ExpandedText {
    std::string text;
    SourceMap map;
};

// text with the references of facts (scanMarkup of the whole text)
// replaced. Throws MarkupFault at the reference that cannot be expanded: an
// entity not declared is left as written; one that is external, refers to
// itself, or expands beyond the bounds is refused.
ExpandedText expandEntities(std::string_view text, const MarkupFacts& facts);

}  // namespace dedover::host::svg
