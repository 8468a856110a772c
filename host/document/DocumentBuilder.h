// Short-hand for making documents in tests and tools:
//
//   DocumentBuilder b;
//   b.layer("Back", /*editable=*/false);
//   b.path(ArtSpec("p1").closed().fill());
//   Art& g = b.group("g");
//   b.path(g, ArtSpec("dashed").stroke().dash(2));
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
class ArtSpec {
public:
    ArtSpec() = default;
    ArtSpec(const char* locator) : locator_(locator) {}  // NOLINT: implicit on purpose
    ArtSpec(std::string locator) : locator_(std::move(locator)) {}  // NOLINT

    ArtSpec& named(std::string locator) { locator_ = std::move(locator); return *this; }
    ArtSpec& selected(bool on = true) { return flag(kArtSelected, on); }
    ArtSpec& locked(bool on = true) { return flag(kArtLocked, on); }
    ArtSpec& hidden(bool on = true) { return flag(kArtHidden, on); }

    ArtSpec& closed(bool on = true) { closed_ = on; return *this; }
    ArtSpec& guide(bool on = true) { guide_ = on; return *this; }
    // fillPaint / strokePaint as the style record holds them (1 painted, 0 not;
    // other values are kept as they are).
    ArtSpec& fill(int32_t fillPaint = 1) { fillPaint_ = fillPaint; return *this; }
    ArtSpec& stroke(int32_t strokePaint = 1) { strokePaint_ = strokePaint; return *this; }
    // Entries of the dash array in use (0: solid).
    ArtSpec& dash(int16_t length = 2) { dashLength_ = length; return *this; }

    const std::string& locator() const { return locator_; }
    // Writes the spec's flags (and, for a path, its shape and style) into art.
    void applyTo(Art& art) const;

private:
    ArtSpec& flag(int32_t bit, bool on) {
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

    Art& path(ArtSpec spec = {}) { return path(root(), std::move(spec)); }
    Art& path(Art& parent, ArtSpec spec = {}) { return add(parent, ArtType::Path, std::move(spec)); }
    Art& group(ArtSpec spec = {}) { return group(root(), std::move(spec)); }
    Art& group(Art& parent, ArtSpec spec = {}) { return add(parent, ArtType::Group, std::move(spec)); }
    // Its member paths are added with path(compound, ...).
    Art& compoundPath(ArtSpec spec = {}) { return compoundPath(root(), std::move(spec)); }
    Art& compoundPath(Art& parent, ArtSpec spec = {}) { return add(parent, ArtType::CompoundPath, std::move(spec)); }
    Art& text(ArtSpec spec = {}) { return text(root(), std::move(spec)); }
    Art& text(Art& parent, ArtSpec spec = {}) { return add(parent, ArtType::Text, std::move(spec)); }
    Art& mesh(ArtSpec spec = {}) { return mesh(root(), std::move(spec)); }
    Art& mesh(Art& parent, ArtSpec spec = {}) { return add(parent, ArtType::Mesh, std::move(spec)); }
    Art& placed(ArtSpec spec = {}) { return placed(root(), std::move(spec)); }
    Art& placed(Art& parent, ArtSpec spec = {}) { return add(parent, ArtType::Placed, std::move(spec)); }

    // Plug-in art (a live object group) and its result group, the group that
    // holds what it draws; add the contents with path(parts.result, ...).
    struct PluginArtParts {
        Art& art;
        Art& result;
    };
    PluginArtParts pluginArt(ArtSpec spec = {}, ArtSpec resultSpec = {}) {
        return pluginArt(root(), std::move(spec), std::move(resultSpec));
    }
    PluginArtParts pluginArt(Art& parent, ArtSpec spec = {}, ArtSpec resultSpec = {});

    Art& add(Art& parent, ArtType type, ArtSpec spec);

    // Test hooks of the document (see Document).
    DocumentBuilder& withoutLayer(Art& art);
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
