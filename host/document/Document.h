// The host's in-memory document: layers, each with a root group, holding a
// tree of art objects. The art and layer handles given to the plug-in name a
// slot of the document's handle table and the document's generation (a
// number no other live document has), so that looking one up costs an index
// and a comparison, and a handle of another document, of one closed since,
// or of a layer where an object is wanted, is refused.
#pragma once

#include "HostInterface.h"
#include "host/document/StableStore.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dedover::host {

enum class ArtType : int16_t {
    Group = kGroupArt,
    Path = kPathArt,
    CompoundPath = kCompoundPathArt,
    Text = kTextArt,
    Placed = kPlacedArt,
    PluginArt = kPluginArt,
    Mesh = kMeshArt,
};

// A short lower-case name of the type: "group", "path", "compound", "text",
// "placed", "plugin", "mesh" ("art" for a value outside the enumeration).
const char* artTypeName(ArtType type);

struct Layer;
struct Art;

// Makes the locators of a document's objects when they are asked for, so that
// a large document keeps no string per object.
class ArtNamer {
public:
    virtual ~ArtNamer() = default;
    virtual std::string locatorOf(const Art& art) const = 0;
};

// The children of an object, in paint order: the first and the last, the
// others linked through their nextSibling.
class ChildList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Art*;
        using difference_type = std::ptrdiff_t;
        using pointer = Art* const*;
        using reference = Art* const&;
        explicit iterator(Art* at = nullptr) : at_(at) {}
        Art* const& operator*() const { return at_; }
        iterator& operator++();
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }
        bool operator!=(const iterator& o) const { return at_ != o.at_; }

    private:
        Art* at_;
    };

    bool empty() const { return first_ == nullptr; }
    Art* front() const { return first_; }
    Art* back() const { return last_; }
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(); }

private:
    friend class Document;
    Art* first_ = nullptr;
    Art* last_ = nullptr;
};

// One object: 64 bytes where pointers are 64 bits. What many objects share
// (a path style) is held once by the document; a locator of its own, which
// only the layers' root groups and made-up test documents have, too. Its
// handle is made from its serial number and the document's generation.
struct Art {
    ArtType type = ArtType::Group;
    // Paths only.
    bool closed = false;
    bool guide = false;

    int32_t userAttrs = 0;  // kArtSelected | kArtLocked | kArtHidden

    uint32_t serial = 0;  // the object's place in the order the document made its objects, from 0
    uint32_t generation = 0;  // its document's (see Document::handle)

    // The path style (all zero where it has none); shared by the objects of one style.
    const AIPathStyle& style() const { return pathStyle ? *pathStyle : kNoStyle; }
    const AIPathStyle* pathStyle = nullptr;  // owned by the Document; null: none

    Layer* layer = nullptr;   // the layer the object lies on; null only through a test hook
    Art* parent = nullptr;    // null for a layer's root group
    ChildList children;       // owned by the Document
    Art* nextSibling = nullptr;  // the next child of the same parent; null for the last one

    bool selected() const { return (userAttrs & kArtSelected) != 0; }
    bool locked() const { return (userAttrs & kArtLocked) != 0; }
    bool hidden() const { return (userAttrs & kArtHidden) != 0; }

    static const AIPathStyle kNoStyle;
};

inline ChildList::iterator& ChildList::iterator::operator++() {
    at_ = at_->nextSibling;
    return *this;
}

struct Layer {
    std::string name;
    bool editable = true;
    bool visible = true;
    Art* root = nullptr;  // a group whose parent is none
    AILayerHandle handle = nullptr;  // what the plug-in is given for it
};

// Owns every layer and art object. Objects live in stable storage (no
// recursion on destruction), so documents nested any depth are safe.
class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Adds a layer (on top of those already there) with an empty root group.
    Layer& addLayer(std::string name, bool editable = true, bool visible = true);

    // Adds a new object as the last child of parent, on parent's layer.
    // Throws std::length_error past the handle table's room (4,294,967,294
    // objects, 16,777,214 where handles are 32 bits wide).
    Art& addArt(Art& parent, ArtType type, std::string locator = {});

    const std::vector<Layer*>& layers() const { return layers_; }

    // Every object of every layer in document order (pre-order: a parent
    // before its children, children in order), root groups included.
    // Worked out once (without recursion: safe at any nesting depth) and kept
    // until an object or a layer is added.
    const std::vector<Art*>& preorder() const;

    // The objects that match any of the criteria (type equal, and the user
    // attributes under whichAttr equal to attr's), in document order. An
    // object of a type with a repeat count appears that many times in a row.
    std::vector<Art*> matching(const AIMatchingArtSpec* criteria, int count) const;
    // Every selected object, in document order.
    std::vector<Art*> selection() const;
    // The same, each object handed to `visit` as the walk meets it (a match
    // list made of handles reads each object once).
    template <class Visit>
    void forEachMatch(const AIMatchingArtSpec* criteria, int count, Visit&& visit) const;
    template <class Visit>
    void forEachSelected(Visit&& visit) const {
        for (Art* art : preorder())
            if (art->selected()) visit(art);
    }

    // The object's locator: its own, or the one the namer makes for it.
    std::string locator(const Art& art) const;
    // Gives the object a locator of its own (empty: none, the namer's).
    void setLocator(Art& art, std::string locator);
    bool hasOwnLocator(const Art& art) const { return locators_.count(art.serial) != 0; }
    // Gives the object that path style, held once for all objects that have it.
    void setStyle(Art& art, const AIPathStyle& style) { art.pathStyle = &shareStyle(style); }
    // The document's copy of that style: one for each distinct style.
    const AIPathStyle& shareStyle(const AIPathStyle& style);
    // Names the objects made without a locator of their own.
    void setNamer(std::shared_ptr<const ArtNamer> namer) { namer_ = std::move(namer); }
    // How many objects the document has made (root groups included).
    std::size_t artCount() const { return artStore_.size(); }

    // The object with that locator, or null.
    Art* find(const std::string& locator) const;

    // Handles as the plug-in sees them, and back. The reverse lookups give
    // null for a handle that is not an object (or layer) of this document.
    static AIArtHandle handle(const Art* art) {
        return reinterpret_cast<AIArtHandle>((uintptr_t{art->generation} << kGenerationShift) | (art->serial + 1));
    }
    static AILayerHandle handle(const Layer* layer) { return layer->handle; }
    Art* art(AIArtHandle handle) const {
        const uintptr_t slot = slotOf(handle, false);
        return slot != 0 && slot <= artTable_.size() ? artTable_[slot - 1] : nullptr;
    }
    Layer* layer(AILayerHandle handle) const {
        const uintptr_t slot = slotOf(handle, true);
        return slot != 0 && slot <= layers_.size() ? layers_[slot - 1] : nullptr;
    }

    // A handle's bits, from the lowest: the slot number plus one, a bit set
    // for layers, and the document's generation in what is left (31 bits, 7
    // where handles are 32 bits wide: a handle of a document closed that many
    // documents ago could be taken for one of the current document's).
    static constexpr int kSlotBits = sizeof(uintptr_t) >= 8 ? 32 : 24;
    static constexpr uintptr_t kSlotMask = (uintptr_t{1} << kSlotBits) - 1;
    static constexpr uintptr_t kLayerBit = uintptr_t{1} << kSlotBits;
    static constexpr int kGenerationShift = kSlotBits + 1;

    // --- Test hooks
    // The object lies on no layer: GetLayerOfArt answers null for it.
    void detachFromLayer(Art& art) { art.layer = nullptr; }
    // The object has no parent: GetArtParent answers null for it, as for a
    // layer's root group (it stays among its parent's children).
    void detachFromParent(Art& art) { art.parent = nullptr; }
    // Every object of `type` appears `times` times in a row in match lists
    // (1, the default, is once).
    void setRepeatEntries(ArtType type, int times);
    int repeatEntries(ArtType type) const;

private:
    StableStore<Layer> layerStore_;
    StableStore<Art> artStore_;
    std::vector<Layer*> layers_;  // also the layers' handle table
    std::vector<Art*> artTable_;  // the objects' handle table
    // The slot a handle of this document names (plus one), or 0.
    uintptr_t slotOf(const void* handle, bool layer) const {
        const auto bits = reinterpret_cast<uintptr_t>(handle);
        if ((bits >> kGenerationShift) != generation_ || ((bits & kLayerBit) != 0) != layer) return 0;
        return bits & kSlotMask;
    }

    uintptr_t generation_;
    std::unordered_map<uint32_t, std::string> locators_;  // the objects' own, by serial
    StableStore<AIPathStyle> styles_;
    std::unordered_map<std::string, const AIPathStyle*> styleByBytes_;
    mutable std::vector<Art*> order_;  // preorder(), when orderKnown_
    mutable bool orderKnown_ = false;
    std::map<ArtType, int> repeats_;
    std::shared_ptr<const ArtNamer> namer_;
};

template <class Visit>
void Document::forEachMatch(const AIMatchingArtSpec* criteria, int count, Visit&& visit) const {
    const bool repeats = !repeats_.empty();
    for (Art* art : preorder()) {
        bool matches = false;
        for (int i = 0; i < count && !matches; ++i) {
            const AIMatchingArtSpec& criterion = criteria[i];
            matches = static_cast<int16_t>(art->type) == criterion.type &&
                      (art->userAttrs & criterion.whichAttr) == (criterion.attr & criterion.whichAttr);
        }
        if (!matches) continue;
        for (int n = repeats ? repeatEntries(art->type) : 1; n > 0; --n) visit(art);
    }
}

}  // namespace dedover::host
