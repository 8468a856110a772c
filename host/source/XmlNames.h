// How one document spells the namespaces the loader reads. Drawing programs
// declare their namespaces on the root element; the prefixes bound there are
// used, and where a namespace is not declared, its customary prefix
// (inkscape:, sodipodi:, i:, xlink:) is taken. The i: namespace of layered
// exports is the one the root binds i: to (whatever its URI), with every
// other prefix bound to the same URI.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

enum class Ns { Svg, XLink, Inkscape, Sodipodi, Ai };  // Ai: the i: namespace of layered exports

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

// The spellings of one namespaced attribute name in this document.
struct QName {
    std::vector<std::string> spellings;
};

class XmlNames {
public:
    explicit XmlNames(pugi::xml_node root);

    QName qname(Ns ns, std::string_view local) const;
    // The attribute of element under any spelling of name; empty when absent.
    static pugi::xml_attribute find(pugi::xml_node element, const QName& name);

    // Whether element is in the SVG namespace: unprefixed (and not moved to
    // another namespace by an xmlns of its own) or with a prefix bound to SVG.
    bool isSvg(pugi::xml_node element) const;
    // The same, told whether the element has an attribute "xmlns" (as an
    // index knows): an element without one and without a prefix is not looked at.
    bool isSvg(pugi::xml_node element, bool declaresDefault) const;
    // The element's first attribute named exactly so, as pugixml's own
    // look-up finds it, with names that differ in their first letter told
    // apart without a call; empty when absent.
    static pugi::xml_attribute attribute(pugi::xml_node element, const char* name);
    // The name without its prefix.
    static std::string_view localName(pugi::xml_node element);
    // Whether element is in namespace ns with that local name.
    bool is(pugi::xml_node element, Ns ns, std::string_view local) const;

private:
    std::array<std::vector<std::string>, 5> prefixes_;  // by Ns; "" for the default namespace
    bool rootDefaultIsSvg_ = true;  // the root declares no default namespace, or SVG
};

}  // namespace dedover::host::svg
