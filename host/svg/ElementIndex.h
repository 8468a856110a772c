// One pass over every element of a parsed document, in document order and
// without recursion: depths, ids, the style sheets, and the locator of each
// element.
//
// Locators: an element's id where the id is unique in the document and a
// plain name (letters, digits, "_", "-", "."; no ":", "/", "#"); otherwise
// the path from the root with each step's position among the siblings of the
// same name, /svg/g[2]/path[1]. For an element nested deeper than
// kMaxPathSteps the path would grow with the depth (and all of them with its
// square), so such an element is named by its place among all elements of its
// name in document order instead: (//path)[12345]. Both forms are XPath.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dedover::host::svg {

class ElementIndex {
public:
    static constexpr std::size_t kMaxPathSteps = 64;

    // Indexes every element under (and including) root. Stops at the first
    // element nested deeper than maxDepth (the root has depth 1): see tooDeep().
    ElementIndex(pugi::xml_node root, std::size_t maxDepth);

    // The first element nested deeper than the bound, or null.
    pugi::xml_node tooDeep() const { return tooDeep_; }

    // Every element in document order.
    const std::vector<pugi::xml_node>& elements() const { return elements_; }

    // The first element in document order with that id, or null.
    pugi::xml_node byId(std::string_view id) const;
    bool idIsUnique(std::string_view id) const;
    bool idIsTaken(std::string_view id) const { return ids_.count(std::string(id)) != 0; }

    // The element's locator (see above).
    std::string locator(pugi::xml_node element) const;

    // Whether the text is an id that locators may use (a plain name).
    static bool isPlainId(std::string_view id);

private:
    struct Info {
        uint32_t depth = 0;
        uint32_t step = 0;     // position among preceding siblings of the same name, from 1
        uint32_t ordinal = 0;  // position among all elements of the same name, from 1
    };
    struct IdEntry {
        pugi::xml_node first;
        std::size_t count = 0;
    };

    const Info& info(pugi::xml_node element) const;

    pugi::xml_node root_;
    pugi::xml_node tooDeep_;
    std::vector<pugi::xml_node> elements_;
    std::unordered_map<const void*, Info> info_;
    std::unordered_map<std::string, IdEntry> ids_;
};

}  // namespace dedover::host::svg
