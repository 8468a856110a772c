// Short-hand for making documents in tests and tools:
//
//   DocumentBuilder b;
//   b.layer("Back", /*editable=*/false);
//   b.path(ArtTraits("p1").closed().fill());
//   Art& g = b.group("g");
//   b.path(g, ArtTraits("dashed").stroke().dash(2));
//   auto live = b.pluginArt("live");          // live.art, live.result
//   b.path(live.result, "inside");
//   std::unique_ptr<Document> doc = b.build();
//
// Objects without a parent go into the current layer's root group; the
// first object made before any layer() gets a layer "Layer 1". Objects
// without a name get one ("path-3"), so every object has a locator.
#pragma once

#include "host/document/Document.h"

#include <memory>
#include <string>

namespace dedover::host {

// How one object is made. Path fields are ignored for other types. By
// default a path is open, not a guide, neither filled nor stroked.
class ArtTraits {
public:
    ArtTraits() = default;
    ArtTraits(const char* locator) : locator_(locator) {}  // NOLINT: implicit on purpose
    ArtTraits(std::string locator) : locator_(std::move(locator)) {}  // NOLINT

    ArtTraits& named(std::string locator) { locator_ = std::move(locator); return *this; }
    ArtTraits& selected(bool on = true) { return flag(kArtSelected, on); }
    ArtTraits& locked(bool on = true) { return flag(kArtLocked, on); }
    ArtTraits& hidden(bool on = true) { return flag(kArtHidden, on); }

    ArtTraits& closed(bool on = true) { closed_ = on; return *this; }
    ArtTraits& guide(bool on = true) { guide_ = on; return *this; }
    // fillPaint / strokePaint as the style record holds them (1 painted, 0 not;
    // other values are kept as they are).
    ArtTraits& fill(int32_t fillPaint = 1) { fillPaint_ = fillPaint; return *this; }
    ArtTraits& stroke(int32_t strokePaint = 1) { strokePaint_ = strokePaint; return *this; }
    // Entries of the dash array in use (0: solid).
    ArtTraits& dash(int16_t length = 2) { dashLength_ = length; return *this; }

    const std::string& locator() const { return locator_; }
    // Writes these flags (and, for a path, its shape and style) into art, an object of document.
    void applyTo(Art& art, Document& document) const;

private:
    ArtTraits& flag(int32_t bit, bool on) {
        userAttrs_ = on ? (userAttrs_ | bit) : (userAttrs_ & ~bit);
        return *this;
    }

    std::string locator_;
    int32_t userAttrs_ = 0;
    bool closed_ = false;
    bool guide_ = false;
    int32_t fillPaint_ = 0;
    int32_t strokePaint_ = 0;
    int16_t dashLength_ = 0;
};

class DocumentBuilder {
public:
    DocumentBuilder();

    // Adds a layer on top and makes it the current one.
    Layer& layer(std::string name, bool editable = true, bool visible = true);
    // The current layer's root group.
    Art& root();

    Art& path(ArtTraits traits = {}) { return path(root(), std::move(traits)); }
    Art& path(Art& parent, ArtTraits traits = {}) { return add(parent, ArtType::Path, std::move(traits)); }
    Art& group(ArtTraits traits = {}) { return group(root(), std::move(traits)); }
    Art& group(Art& parent, ArtTraits traits = {}) { return add(parent, ArtType::Group, std::move(traits)); }
    // Its member paths are added with path(compound, ...).
    Art& compoundPath(ArtTraits traits = {}) { return compoundPath(root(), std::move(traits)); }
    Art& compoundPath(Art& parent, ArtTraits traits = {}) { return add(parent, ArtType::CompoundPath, std::move(traits)); }
    Art& text(ArtTraits traits = {}) { return text(root(), std::move(traits)); }
    Art& text(Art& parent, ArtTraits traits = {}) { return add(parent, ArtType::Text, std::move(traits)); }
    Art& mesh(ArtTraits traits = {}) { return mesh(root(), std::move(traits)); }
    Art& mesh(Art& parent, ArtTraits traits = {}) { return add(parent, ArtType::Mesh, std::move(traits)); }
    Art& placed(ArtTraits traits = {}) { return placed(root(), std::move(traits)); }
    Art& placed(Art& parent, ArtTraits traits = {}) { return add(parent, ArtType::Placed, std::move(traits)); }

    // Plug-in art (a live object group) and its result group, the group that
    // holds what it draws; add the contents with path(parts.result, ...).
    struct PluginArtParts {
        Art& art;
        Art& result;
    };
    PluginArtParts pluginArt(ArtTraits traits = {}, ArtTraits resultTraits = {}) {
        return pluginArt(root(), std::move(traits), std::move(resultTraits));
    }
    PluginArtParts pluginArt(Art& parent, ArtTraits traits = {}, ArtTraits resultTraits = {});

    Art& add(Art& parent, ArtType type, ArtTraits traits);

    // Test hooks of the document (see Document).
    DocumentBuilder& withoutLayer(Art& art);
    DocumentBuilder& withoutParent(Art& art);
    DocumentBuilder& repeatEntries(ArtType type, int times);

    Document& document() { return *document_; }
    // Hands the document over; the builder starts an empty one.
    std::unique_ptr<Document> build();

private:
    std::unique_ptr<Document> document_;
    Layer* current_ = nullptr;
    int counter_ = 0;
};

}  // namespace dedover::host
