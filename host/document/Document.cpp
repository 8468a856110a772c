#include "host/document/Document.h"

#include <atomic>
#include <stdexcept>

namespace dedover::host {

namespace {

// A handle's bits, from the lowest: the slot number plus one, a bit set for
// layers, and the document's generation in what is left (31 bits, 7 where
// handles are 32 bits wide: a handle of a document closed that many
// documents ago could be taken for one of the current document's).
constexpr int kSlotBits = sizeof(uintptr_t) >= 8 ? 32 : 24;
constexpr uintptr_t kSlotMask = (uintptr_t{1} << kSlotBits) - 1;
constexpr uintptr_t kLayerBit = uintptr_t{1} << kSlotBits;
constexpr int kGenerationShift = kSlotBits + 1;
constexpr uintptr_t kGenerationMask = (uintptr_t{1} << (sizeof(uintptr_t) * 8 - kGenerationShift)) - 1;

uintptr_t nextGeneration() {
    static std::atomic<uintptr_t> counter{0};
    uintptr_t generation = 0;
    while (generation == 0) generation = ++counter & kGenerationMask;
    return generation;
}

uintptr_t encode(uintptr_t generation, bool layer, std::size_t slot) {
    if (slot >= kSlotMask) throw std::length_error("the document holds more objects than handles can name");
    return (generation << kGenerationShift) | (layer ? kLayerBit : 0) | (slot + 1);
}

// The slot a handle of this generation names (plus one), or 0.
uintptr_t slotOf(const void* handle, uintptr_t generation, bool layer) {
    const auto bits = reinterpret_cast<uintptr_t>(handle);
    if ((bits >> kGenerationShift) != generation || ((bits & kLayerBit) != 0) != layer) return 0;
    return bits & kSlotMask;
}

}  // namespace

Document::Document() : generation_(nextGeneration()) {}

const char* artTypeName(ArtType type) {
    switch (type) {
        case ArtType::Group: return "group";
        case ArtType::Path: return "path";
        case ArtType::CompoundPath: return "compound";
        case ArtType::Text: return "text";
        case ArtType::Placed: return "placed";
        case ArtType::PluginArt: return "plugin";
        case ArtType::Mesh: return "mesh";
    }
    return "art";
}

Layer& Document::addLayer(std::string name, bool editable, bool visible) {
    const auto layerHandle = reinterpret_cast<AILayerHandle>(encode(generation_, true, layers_.size()));
    const auto rootHandle = reinterpret_cast<AIArtHandle>(encode(generation_, false, artTable_.size()));
    Layer& layer = layerStore_.emplace_back();
    layer.name = std::move(name);
    layer.editable = editable;
    layer.visible = visible;
    Art& root = artStore_.emplace_back(&arena_);
    root.serial = static_cast<uint32_t>(artStore_.size() - 1);
    root.type = ArtType::Group;
    root.locator = "layer:" + layer.name;
    root.layer = &layer;
    layer.root = &root;
    layer.handle = layerHandle;
    root.handle = rootHandle;
    layers_.push_back(&layer);
    artTable_.push_back(&root);
    return layer;
}

Art& Document::addArt(Art& parent, ArtType type, std::string locator) {
    const auto handle = reinterpret_cast<AIArtHandle>(encode(generation_, false, artTable_.size()));
    Art& art = artStore_.emplace_back(&arena_);
    art.serial = static_cast<uint32_t>(artStore_.size() - 1);
    art.handle = handle;
    art.type = type;
    art.locator = std::move(locator);
    art.layer = parent.layer;
    art.parent = &parent;
    if (!parent.children.empty()) parent.children.back()->nextSibling = &art;
    parent.children.push_back(&art);
    artTable_.push_back(&art);
    return art;
}

std::vector<Art*> Document::preorder() const {
    std::vector<Art*> out;
    out.reserve(artStore_.size());
    std::vector<Art*> stack;
    for (Layer* layer : layers_) {
        stack.push_back(layer->root);
        while (!stack.empty()) {
            Art* art = stack.back();
            stack.pop_back();
            out.push_back(art);
            for (auto it = art->children.rbegin(); it != art->children.rend(); ++it) stack.push_back(*it);
        }
    }
    return out;
}

std::vector<Art*> Document::matching(const AIMatchingArtSpec* criteria, int count) const {
    std::vector<Art*> out;
    for (Art* art : preorder()) {
        bool matches = false;
        for (int i = 0; i < count && !matches; ++i) {
            const AIMatchingArtSpec& criterion = criteria[i];
            matches = static_cast<int16_t>(art->type) == criterion.type &&
                      (art->userAttrs & criterion.whichAttr) == (criterion.attr & criterion.whichAttr);
        }
        if (!matches) continue;
        for (int n = repeatEntries(art->type); n > 0; --n) out.push_back(art);
    }
    return out;
}

std::vector<Art*> Document::selection() const {
    std::vector<Art*> out;
    for (Art* art : preorder())
        if (art->selected()) out.push_back(art);
    return out;
}

std::string Document::locator(const Art& art) const {
    return art.locator.empty() && namer_ ? namer_->locatorOf(art) : art.locator;
}

Art* Document::find(const std::string& locator) const {
    const Art* found = nullptr;
    artStore_.forEach([&](const Art& art) {
        if (!found && this->locator(art) == locator) found = &art;
    });
    return const_cast<Art*>(found);
}

Art* Document::art(AIArtHandle handle) const {
    const uintptr_t slot = slotOf(handle, generation_, false);
    return slot != 0 && slot <= artTable_.size() ? artTable_[slot - 1] : nullptr;
}

Layer* Document::layer(AILayerHandle handle) const {
    const uintptr_t slot = slotOf(handle, generation_, true);
    return slot != 0 && slot <= layers_.size() ? layers_[slot - 1] : nullptr;
}

void Document::setRepeatEntries(ArtType type, int times) { repeats_[type] = times < 0 ? 0 : times; }

int Document::repeatEntries(ArtType type) const {
    auto it = repeats_.find(type);
    return it == repeats_.end() ? 1 : it->second;
}

}  // namespace dedover::host
