/*
 * Gathers the selected art objects into one entry per source element, in the order the walk first
 * meets them, noting whether the element itself, parts of it or both are selected.
 */
#include "host/svg/SelectedElements.h"

#include <unordered_map>

namespace dedover::host::svg {

std::vector<SelectedElement> selectedElements(const SvgDocument& doc) {
    std::vector<SelectedElement> out;
    std::unordered_map<const void*, std::size_t> slot;
    if (!doc.document) return out;
    for (const Art* art : doc.document->preorder()) {
        if (!art->selected()) continue;
        const ArtOrigin* origin = doc.originOf(*art);
        // Layers made without an element, such as "Guides", have an empty origin and are passed
        // over.
        if (!origin || !origin->element) continue;
        const auto [it, fresh] = slot.emplace(origin->element.internal_object(), out.size());
        if (fresh) out.push_back({origin->element, false, {}});
        SelectedElement& e = out[it->second];
        if (origin->part.empty()) e.whole = true;
        else e.parts.push_back(origin->part);
    }
    return out;
}

}  // namespace dedover::host::svg
