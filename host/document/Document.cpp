#include "host/document/Document.h"

#include <atomic>
#include <stdexcept>

namespace dedover::host {

namespace {

constexpr uintptr_t kGenerationMask = (uintptr_t{1} << (sizeof(uintptr_t) * 8 - Document::kGenerationShift)) - 1;

uintptr_t nextGeneration() {
    static std::atomic<uintptr_t> counter{0};
    uintptr_t generation = 0;
    while (generation == 0) generation = ++counter & kGenerationMask;
    return generation;
}

uintptr_t encode(uintptr_t generation, bool layer, std::size_t slot) {
    if (slot >= Document::kSlotMask) throw std::length_error("the document holds more objects than handles can name");
    return (generation << Document::kGenerationShift) | (layer ? Document::kLayerBit : 0) | (slot + 1);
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


void Document::setRepeatEntries(ArtType type, int times) { repeats_[type] = times < 0 ? 0 : times; }

int Document::repeatEntries(ArtType type) const {
    auto it = repeats_.find(type);
    return it == repeats_.end() ? 1 : it->second;
}

}  // namespace dedover::host
