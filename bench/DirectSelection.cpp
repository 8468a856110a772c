#include "DirectSelection.h"

#include <algorithm>

namespace dedover::bench {

using host::Art;
using host::ArtType;

namespace {

constexpr int kSelectText = 0;
constexpr int kSelectGuides = 1;
constexpr int kLastPathFilter = 10;
constexpr int kSelectCompoundPaths = 11;
constexpr int kSelectGroups = 12;
constexpr int kSelectPluginGroups = 13;

int16_t gatheredType(int slot) {
    if (slot == kSelectText) return kTextArt;
    if (slot <= kLastPathFilter) return kPathArt;
    if (slot == kSelectCompoundPaths) return kCompoundPathArt;
    if (slot == kSelectGroups) return kGroupArt;
    if (slot == kSelectPluginGroups) return kPluginArt;
    return kMeshArt;
}

void mark(Art& art) { art.userAttrs |= kArtSelected; }

}  // namespace

bool DirectSelection::eligible(const Art& art) const {
    return art.layer && art.layer->editable && art.layer->visible && (art.userAttrs & (kArtLocked | kArtHidden)) == 0;
}

bool DirectSelection::pathQualifies(const Art& path, int selType) const {
    if (path.guide) return selType == kSelectGuides;
    if (selType == kSelectGuides) return false;
    const Art* parent = path.parent;
    if (parent && parent->type == ArtType::Group && parent->parent && parent->parent->type == ArtType::PluginArt)
        return false;
    const AIPathStyle& style = path.style();
    const bool dashed = style.strokePaint == 1 && style.stroke.dash.length != 0;
    switch (selType) {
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

std::size_t DirectSelection::markContents(const Art& container) {
    std::size_t marked = 0;
    // Children go on the stack last first, so that they come off in order.
    const auto push = [this](const Art& parent) {
        const std::size_t first = stack_.size();
        stack_.insert(stack_.end(), parent.children.begin(), parent.children.end());
        std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(first), stack_.end());
    };
    stack_.clear();
    push(container);
    while (!stack_.empty()) {
        Art* art = stack_.back();
        stack_.pop_back();
        mark(*art);
        ++marked;
        push(*art);
    }
    return marked;
}

std::size_t DirectSelection::run(int slot) {
    for (Art* art : document_.selection()) art->userAttrs &= ~kArtSelected;

    const AIMatchingArtSpec spec{gatheredType(slot), 0, 0};
    const bool once = slot >= kSelectCompoundPaths;  // an entry equal to the last one acted on is passed over
    const Art* lastArt = nullptr;
    std::size_t marked = 0;
    for (Art* art : document_.matching(&spec, 1)) {
        if (!eligible(*art)) continue;
        if (once && art == lastArt) continue;
        if (slot == kSelectText) {
            mark(*art);
            ++marked;
        } else if (slot <= kLastPathFilter) {
            if (pathQualifies(*art, slot)) {
                mark(*art);
                ++marked;
            }
        } else if (slot == kSelectCompoundPaths || slot == kSelectGroups) {
            if (slot == kSelectGroups && !art->parent) continue;
            // A group an earlier walk marked has all its contents marked.
            if (!art->selected()) marked += markContents(*art);
            lastArt = art;
        } else {
            mark(*art);
            ++marked;
            lastArt = art;
        }
    }
    return marked;
}

}  // namespace dedover::bench
