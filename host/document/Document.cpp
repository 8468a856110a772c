/*
 * Holds a document's layers and art objects and the handles that name them. A handle packs the
 * document's generation, a bit for layers and a slot number, so it can be checked without being
 * followed as a pointer. Objects live in the stores, while tables, parent and sibling links hold
 * plain pointers to them, so a stored object must not move. Adding a layer or an object marks the
 * cached drawing order as out of date, and preorder rebuilds it on the next request.
 */
#include "host/document/Document.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace dedover::host {

namespace {

// The bits left for the generation above the shift, in a handle as wide as a pointer.
constexpr uintptr_t kGenerationMask = (uintptr_t{1} << (sizeof(uintptr_t) * 8 - Document::kGenerationShift)) - 1;

// One counter serves all documents. Zero is skipped when the masked counter wraps, so no document
// has generation 0.
uintptr_t nextGeneration() {
    static std::atomic<uintptr_t> counter{0};
    uintptr_t generation = 0;
    while (generation == 0) generation = ++counter & kGenerationMask;
    return generation;
}

uintptr_t encode(uintptr_t generation, bool layer, std::size_t slot) {
    // The slot is stored plus one, so slot 0 becomes 1 and the field is never zero. The highest
    // slot accepted, kSlotMask - 1, fills the field exactly.
    if (slot >= Document::kSlotMask) throw std::length_error("the document holds more objects than handles can name");
    return (generation << Document::kGenerationShift) | (layer ? Document::kLayerBit : 0) | (slot + 1);
}

}  // namespace

static_assert(sizeof(void*) != 8 || sizeof(Art) <= 64, "an object's record stays small");

const AIPathStyle Art::kNoStyle{};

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
    // A layer takes a slot in both tables, as it brings its root group along. Both are checked
    // before anything is stored, so a full table throws with the document unchanged.
    const auto layerHandle = reinterpret_cast<AILayerHandle>(encode(generation_, true, layers_.size()));
    encode(generation_, false, artTable_.size());  // room for one more object
    Layer& layer = layerStore_.emplace_back();
    layer.name = std::move(name);
    layer.editable = editable;
    layer.visible = visible;
    Art& root = artStore_.emplace_back();
    // The position in artStore_, starting at 0; locators_ uses it as its key.
    root.serial = static_cast<uint32_t>(artStore_.size() - 1);
    root.generation = static_cast<uint32_t>(generation_);
    root.type = ArtType::Group;
    setLocator(root, "layer:" + layer.name);
    root.layer = &layer;
    layer.root = &root;
    layer.handle = layerHandle;
    layers_.push_back(&layer);
    artTable_.push_back(&root);
    orderKnown_ = false;
    return layer;
}

// Appends the object as the last child of `parent`, on the same layer. The last_ pointer spares a
// walk along the siblings.
Art& Document::addArt(Art& parent, ArtType type, std::string locator) {
    encode(generation_, false, artTable_.size());  // room for one more object
    Art& art = artStore_.emplace_back();
    art.serial = static_cast<uint32_t>(artStore_.size() - 1);
    art.generation = static_cast<uint32_t>(generation_);
    art.type = type;
    if (!locator.empty()) setLocator(art, std::move(locator));
    art.layer = parent.layer;
    art.parent = &parent;
    ChildList& siblings = parent.children;
    if (siblings.last_) siblings.last_->nextSibling = &art;
    else siblings.first_ = &art;
    siblings.last_ = &art;
    artTable_.push_back(&art);
    orderKnown_ = false;
    return art;
}

void Document::setLocator(Art& art, std::string locator) {
    // An empty locator removes the stored one, after which locator() asks the namer instead.
    if (locator.empty()) locators_.erase(art.serial);
    else locators_[art.serial] = std::move(locator);
}

// Returns one shared copy per distinct style. Styles are compared byte for byte, padding included,
// so the key is the raw memory of the struct.
const AIPathStyle& Document::shareStyle(const AIPathStyle& style) {
    std::string key(sizeof style, '\0');
    std::memcpy(key.data(), &style, sizeof style);
    const auto [it, made] = styleByBytes_.try_emplace(std::move(key), nullptr);
    if (made) it->second = &styles_.emplace_back(style);
    return *it->second;
}

// Parents come before their children, layer by layer: a root with children A (holding A1) and B
// gives root, A, A1, B. The returned list is reused, so adding objects and calling this again
// changes it.
const std::vector<Art*>& Document::preorder() const {
    if (orderKnown_) return order_;
    order_.clear();
    order_.reserve(artStore_.size());
    for (Layer* layer : layers_) {
        // Down to the first child, else on to the next sibling, climbing as far as needed.
        Art* art = layer->root;
        while (art) {
            order_.push_back(art);
            if (art->children.first_) {
                art = art->children.first_;
                continue;
            }
            while (art && art != layer->root && !art->nextSibling) art = art->parent;
            // After A1 the climb stops at A, whose next sibling is B. After B it reaches the root,
            // which ends this layer.
            art = art && art != layer->root ? art->nextSibling : nullptr;
        }
    }
    orderKnown_ = true;
    return order_;
}

std::vector<Art*> Document::matching(const AIMatchingArtSpec* criteria, int count) const {
    std::vector<Art*> out;
    forEachMatch(criteria, count, [&out](Art* art) { out.push_back(art); });
    return out;
}

std::vector<Art*> Document::selection() const {
    std::vector<Art*> out;
    forEachSelected([&out](Art* art) { out.push_back(art); });
    return out;
}

std::string Document::locator(const Art& art) const {
    // A stored locator wins over the namer's; without either the result is empty.
    if (!locators_.empty())
        if (const auto it = locators_.find(art.serial); it != locators_.end()) return it->second;
    return namer_ ? namer_->locatorOf(art) : std::string();
}

Art* Document::find(const std::string& locator) const {
    const Art* found = nullptr;
    artStore_.forEach([&](const Art& art) {
        // The walk doesn't stop early, so the test on `found` keeps the first match in store
        // order, which is not drawing order.
        if (!found && this->locator(art) == locator) found = &art;
    });
    return const_cast<Art*>(found);
}


void Document::setRepeatEntries(ArtType type, int times) { repeats_[type] = times < 0 ? 0 : times; }

// A type that was never set counts as 1, unlike one set to 0 or to a negative number, which gives
// 0.
int Document::repeatEntries(ArtType type) const {
    auto it = repeats_.find(type);
    return it == repeats_.end() ? 1 : it->second;
}

}  // namespace dedover::host
