/*
 * Builds a Document step by step. Each add() settles the object's locator, has the document make
 * the object, then writes the traits into it. The builder holds the document under construction,
 * the current layer and a running number; build() hands the first over and resets the other two,
 * so one builder can make several documents in turn.
 */
#include "host/document/DocumentBuilder.h"

namespace dedover::host {

void ArtTraits::applyTo(Art& art, Document& document) const {
    art.userAttrs = userAttrs_;
    if (art.type != ArtType::Path) return;
    art.closed = closed_;
    art.guide = guide_;
    AIPathStyle style{};
    style.fillPaint = fillPaint_;
    style.strokePaint = strokePaint_;
    style.fill.color.kind = kGrayColor;
    style.stroke.color.kind = kGrayColor;
    style.stroke.width = 1.0f;
    style.stroke.miterLimit = 4.0f;
    style.stroke.dash.length = dashLength_;
    // With dash(2) the first two entries become 2 and the others keep what style{} gave them.
    for (int i = 0; i < dashLength_ && i < kMaxDashComponents; ++i) style.stroke.dash.array[i] = 2.0f;
    document.setStyle(art, style);
}

DocumentBuilder::DocumentBuilder() : document_(std::make_unique<Document>()) {}

Layer& DocumentBuilder::layer(std::string name, bool editable, bool visible) {
    current_ = &document_->addLayer(std::move(name), editable, visible);
    return *current_;
}

Art& DocumentBuilder::root() {
    if (!current_) layer("Layer 1");
    return *current_->root;
}

Art& DocumentBuilder::add(Art& parent, ArtType type, ArtTraits traits) {
    ++counter_;
    // The number counts named objects too: after a path named "p1", an unnamed group becomes
    // "group-2".
    std::string locator = traits.locator().empty() ? std::string(artTypeName(type)) + "-" + std::to_string(counter_)
                                                 : traits.locator();
    Art& art = document_->addArt(parent, type, std::move(locator));
    traits.applyTo(art, *document_);
    return art;
}

DocumentBuilder::PluginArtParts DocumentBuilder::pluginArt(Art& parent, ArtTraits traits, ArtTraits resultTraits) {
    Art& art = add(parent, ArtType::PluginArt, std::move(traits));
    // Has to follow add(), which may have made up the name this one extends: "live" gives
    // "live/result".
    if (resultTraits.locator().empty()) resultTraits.named(document_->locator(art) + "/result");
    Art& result = add(art, ArtType::Group, std::move(resultTraits));
    return {art, result};
}

DocumentBuilder& DocumentBuilder::withoutLayer(Art& art) {
    document_->detachFromLayer(art);
    return *this;
}

DocumentBuilder& DocumentBuilder::withoutParent(Art& art) {
    document_->detachFromParent(art);
    return *this;
}

DocumentBuilder& DocumentBuilder::repeatEntries(ArtType type, int times) {
    document_->setRepeatEntries(type, times);
    return *this;
}

std::unique_ptr<Document> DocumentBuilder::build() {
    auto out = std::move(document_);
    document_ = std::make_unique<Document>();
    // The layer belongs to the document just handed over; left set, the next root() would return
    // that document's group.
    current_ = nullptr;
    counter_ = 0;
    return out;
}

}  // namespace dedover::host
