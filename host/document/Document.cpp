#include "host/document/Document.h"

namespace dedover::host {

Layer& Document::addLayer(std::string name, bool editable, bool visible) {
    Layer& layer = layerStore_.emplace_back();
    layer.name = std::move(name);
    layer.editable = editable;
    layer.visible = visible;
    Art& root = artStore_.emplace_back();
    root.type = ArtType::Group;
    root.locator = "layer:" + layer.name;
    root.layer = &layer;
    layer.root = &root;
    layers_.push_back(&layer);
    return layer;
}

Art& Document::addArt(Art& parent, ArtType type, std::string locator) {
    Art& art = artStore_.emplace_back();
    art.type = type;
    art.locator = std::move(locator);
    art.layer = parent.layer;
    art.parent = &parent;
    parent.children.push_back(&art);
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

Art* Document::find(const std::string& locator) const {
    for (const Art& art : artStore_)
        if (art.locator == locator) return const_cast<Art*>(&art);
    return nullptr;
}

}  // namespace dedover::host
