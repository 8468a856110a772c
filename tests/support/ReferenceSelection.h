// The reference: what each of the fifteen filters selects, evaluated straight
// on the host's document model, with no suite call. The random-documents test
// compares the plug-in with it, and the selection benchmark sets each pass
// beside it. The plug-in's own rule is what is being checked, so nothing here
// is taken from it.
//
// A pass gathers the objects of its filter's type in match-list order, passes
// over the ineligible ones (host::eligible), and then:
//   - text and meshes and live object groups: selects the entry;
//   - paths: selects the entry when it has the slot's property (pathQualifies);
//   - compound paths and groups: selects everything below the entry, the entry
//     itself not (a layer's root group is no entry of the group pass).
// The container and object passes act on an entry once in a row: an entry
// equal to the last one acted on is passed over.
#pragma once

#include "HostInterface.h"
#include "host/document/Document.h"
#include "host/document/SelectionQueries.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dedover::test {

// The slots, in the menu's order (ShippedFilters.h).
constexpr int kSelectText = 0;
constexpr int kSelectGuides = 1;
constexpr int kSelectPaths = 2;
constexpr int kLastPathFilter = 10;
constexpr int kSelectCompoundPaths = 11;
constexpr int kSelectGroups = 12;
constexpr int kSelectPluginGroups = 13;
constexpr int kSelectMeshes = 14;

// The type of art the filter of `slot` gathers.
inline host::ArtType gatheredType(int slot) {
    if (slot == kSelectText) return host::ArtType::Text;
    if (slot <= kLastPathFilter) return host::ArtType::Path;
    if (slot == kSelectCompoundPaths) return host::ArtType::CompoundPath;
    if (slot == kSelectGroups) return host::ArtType::Group;
    if (slot == kSelectPluginGroups) return host::ArtType::PluginArt;
    return host::ArtType::Mesh;
}

// A path whose parent is a group lying directly in plug-in art (a live
// object group's result): no path filter selects it.
inline bool inResultGroup(const host::Art& path) {
    const host::Art* parent = path.parent;
    return parent && parent->type == host::ArtType::Group && parent->parent &&
           parent->parent->type == host::ArtType::PluginArt;
}

// Whether the path filter of `slot` (1 to 10) selects an eligible path. A
// guide is selected by the guides filter only, and that filter selects guides
// only.
inline bool pathQualifies(const host::Art& path, int slot) {
    if (path.guide) return slot == kSelectGuides;
    if (slot == kSelectGuides || inResultGroup(path)) return false;
    const AIPathStyle& style = path.style();
    const bool dashed = style.strokePaint == 1 && style.stroke.dash.length != 0;
    switch (slot) {
    case 2: return true;
    case 3: return !path.closed;
    case 4: return path.closed;
    case 5: return style.fillPaint == 1;
    case 6: return style.fillPaint == 0;
    case 7: return style.strokePaint == 1;
    case 8: return style.strokePaint == 0;
    case 9: return dashed;
    case 10: return !dashed;
    default: return false;
    }
}

// Runs the rule of the filter in `slot` over `document`, handing what it
// selects to `marks`: `marks.marked(art)` says whether an object is marked
// already (the selection begins empty: the filters clear it first), and
// `marks.mark(art)` marks one. Everything below a marked container is marked
// already, so a container found marked is not walked again. Returns the
// number of marks made. Iterative: safe at any nesting depth.
template <class Marks>
std::size_t referenceSelection(const host::Document& document, int slot, Marks& marks) {
    const AIMatchingArtSpec spec{static_cast<int16_t>(gatheredType(slot)), 0, 0};
    const bool once = slot >= kSelectCompoundPaths;
    const host::Art* lastArt = nullptr;
    std::vector<host::Art*> stack;
    std::size_t made = 0;
    for (host::Art* art : document.matching(&spec, 1)) {
        if (!host::eligible(*art)) continue;
        if (once && art == lastArt) continue;
        if (slot == kSelectText || (slot <= kLastPathFilter && pathQualifies(*art, slot))) {
            marks.mark(*art);
            ++made;
        } else if (slot == kSelectCompoundPaths || slot == kSelectGroups) {
            if (slot == kSelectGroups && !art->parent) continue;  // a layer's root group
            if (!marks.marked(*art)) {
                // Children go on the stack last first, so that they come off in order.
                const auto push = [&stack](const host::Art& parent) {
                    const std::size_t first = stack.size();
                    stack.insert(stack.end(), parent.children.begin(), parent.children.end());
                    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
                };
                stack.clear();
                push(*art);
                while (!stack.empty()) {
                    host::Art* below = stack.back();
                    stack.pop_back();
                    marks.mark(*below);
                    ++made;
                    push(*below);
                }
            }
            lastArt = art;
        } else if (slot > kLastPathFilter) {
            marks.mark(*art);
            ++made;
            lastArt = art;
        }
    }
    return made;
}

}  // namespace dedover::test
