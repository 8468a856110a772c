// The host's in-memory document: layers, each with a root group, holding a
// tree of art objects. The art and layer handles given to the plug-in name a
// slot of the document's handle table and the document's generation (a
// number no other live document has), so that looking one up costs an index
// and a comparison, and a handle of another document, of one closed since,
// or of a layer where an object is wanted, is refused.
#pragma once

#include "HostInterface.h"
#include "host/document/StableStore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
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

struct Art {
    Art() = default;
    // Its list of children takes its memory from `arena`.
    explicit Art(std::pmr::memory_resource* arena) : children(arena) {}

    ArtType type = ArtType::Group;
    // Stable, unique name of the object in its document (an SVG id or path).
    // Empty where the document's namer makes it when asked: Document::locator.
    std::string locator;
    uint32_t serial = 0;  // the object's place in the order the document made its objects, from 0

    int32_t userAttrs = 0;  // kArtSelected | kArtLocked | kArtHidden

    // Paths only.
    bool closed = false;
    bool guide = false;
    AIPathStyle style{};

    Layer* layer = nullptr;   // the layer the object lies on; null only through a test hook
    Art* parent = nullptr;    // null for a layer's root group
    std::pmr::vector<Art*> children;  // in paint order; owned by the Document
    Art* nextSibling = nullptr;  // the next child of the same parent; null for the last one
    AIArtHandle handle = nullptr;  // what the plug-in is given for it

    bool selected() const { return (userAttrs & kArtSelected) != 0; }
    bool locked() const { return (userAttrs & kArtLocked) != 0; }
    bool hidden() const { return (userAttrs & kArtHidden) != 0; }
};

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
    // Iterative: safe at any nesting depth.
    std::vector<Art*> preorder() const;

    // The objects that match any of the criteria (type equal, and the user
    // attributes under whichAttr equal to attr's), in document order. An
    // object of a type with a repeat count appears that many times in a row.
    std::vector<Art*> matching(const AIMatchingArtSpec* criteria, int count) const;
    // Every selected object, in document order.
    std::vector<Art*> selection() const;

    // The object's locator: its own, or the one the namer makes for it.
    std::string locator(const Art& art) const;
    // Names the objects made without a locator of their own.
    void setNamer(std::shared_ptr<const ArtNamer> namer) { namer_ = std::move(namer); }
    // How many objects the document has made (root groups included).
    std::size_t artCount() const { return artStore_.size(); }

    // The object with that locator, or null.
    Art* find(const std::string& locator) const;

    // Handles as the plug-in sees them, and back. The reverse lookups give
    // null for a handle that is not an object (or layer) of this document.
    static AIArtHandle handle(const Art* art) { return art->handle; }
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
    // The lists of children, released all at once with the document.
    std::pmr::monotonic_buffer_resource arena_;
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
    std::map<ArtType, int> repeats_;
    std::shared_ptr<const ArtNamer> namer_;
};

}  // namespace dedover::host
