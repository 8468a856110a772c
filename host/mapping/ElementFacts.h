// What the art of one element is made of besides its place in the tree: the
// style it specifies, its subpaths, whether it is locked, whether it is a
// live path effect. An ElementReader reads them from the element's
// attributes; it remembers the styles it specified, so that the elements of
// one name, class and style share one. A reader is used by one thread at a
// time; several readers may read one document at once.
#pragma once

#include "host/mapping/PathData.h"
#include "host/source/XmlNames.h"
#include "host/style/CssStyleSheet.h"
#include "host/style/StyleCascade.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dedover::host::svg {

struct ElementFacts {
    std::shared_ptr<const SpecifiedStyle> specified;  // shared by the elements the reader found to specify the same
    Subpaths subpaths;  // of a path's data; one for any other shape; none for the rest
    bool insensitive = false;       // sodipodi:insensitive is present
    bool pathEffect = false;        // a path with a non-empty inkscape:path-effect
};

class ElementReader {
public:
    // All three must outlive the reader.
    ElementReader(const XmlNames& names, const CssStyleSheet& sheet, const PreparedSheet& prepared);

    // The element's specified style: the cascade of the sheet, its
    // presentation attributes and its style attribute.
    std::shared_ptr<const SpecifiedStyle> specify(pugi::xml_node element) { return specify(element, nullptr); }
    // Everything above; `shape`: the element is drawn as a shape (path, rect, ...).
    ElementFacts factsOf(pugi::xml_node element, bool shape);

private:
    // The attributes the art is made of besides the style, found in the
    // style's own pass over the element's attributes. A namespaced name may
    // have several spellings: as XmlNames::find, the first spelling present counts.
    struct OwnAttributes {
        const char* d = nullptr;  // none: absent
        std::size_t insensitiveSpelling = SIZE_MAX;  // the spelling found; SIZE_MAX: none
        std::size_t pathEffectSpelling = SIZE_MAX;
        const char* pathEffect = "";
        void note(const char* name, const char* value, const QName& insensitive, const QName& pathEffect);
    };

    std::shared_ptr<const SpecifiedStyle> specify(pugi::xml_node element, OwnAttributes* own);

    const CssStyleSheet& sheet_;
    const PreparedSheet& prepared_;
    const QName qInsensitive_, qPathEffect_;
    StyleSources sources_;  // kept for its capacity
    std::unordered_map<std::string, std::shared_ptr<const SpecifiedStyle>> specified_;  // by what the cascade reads
    std::string key_;
};

}  // namespace dedover::host::svg
