/*
 * Groups the selected art by the element it is marked on, one entry per element in the order first
 * met.
 */
#include "host/marking/SelectedElements.h"

#include "host/mapping/ArtOrigins.h"
#include "host/source/SvgSource.h"

namespace dedover::host::svg {

std::vector<SelectedElement> selectedElements(const SvgDocument& doc) {
    std::vector<SelectedElement> out;
    if (!doc.document || !doc.origins) return out;
    // Holds each element's position in out, kNone until met: art on elements 7, 3, 7 gives slot[7]
    // = 0, slot[3] = 1 and two entries.
    std::vector<uint32_t> slot(doc.source->index->size(), ElementIndex::kNone);  // by element ordinal
    doc.document->forEachSelected([&](const Art* art) {
        const uint32_t element = doc.origins->markedElement(*art);
        if (element == ElementIndex::kNone) return;
        if (slot[element] == ElementIndex::kNone) {
            slot[element] = static_cast<uint32_t>(out.size());
            out.push_back({doc.source->index->element(element), false, {}, element});
        }
        // Taken only after the push_back, which may move the entries.
        SelectedElement& e = out[slot[element]];
        std::string part = doc.origins->originOf(*art)->part;
        if (part.empty()) e.whole = true;
        else e.parts.push_back(std::move(part));
    });
    return out;
}

}  // namespace dedover::host::svg
