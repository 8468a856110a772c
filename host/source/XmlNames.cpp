#include "host/source/XmlNames.h"

#include <cstring>
#include <iterator>

namespace dedover::host::svg {

namespace {

struct Known {
    Ns ns;
    const char* uri;  // null: the namespace is the one its customary prefix is bound to
    const char* customaryPrefix;
};

// The layered exports' namespace is known by its prefix: those exports
// always write its attributes as i:layer, i:visible, i:editable, and its URI
// is the exporter's own.
const Known kKnown[] = {
    {Ns::Svg, kSvgNamespace, "svg"},
    {Ns::XLink, "http://www.w3.org/1999/xlink", "xlink"},
    {Ns::Inkscape, "http://www.inkscape.org/namespaces/inkscape", "inkscape"},
    {Ns::Sodipodi, "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd", "sodipodi"},
    {Ns::Ai, nullptr, "i"},
};

// The URI of each namespace known by its prefix, as the root binds it; empty where it does not.
std::string uriOfPrefix(pugi::xml_node root, const char* prefix) {
    const std::string attribute = std::string("xmlns:") + prefix;
    return root.attribute(attribute.c_str()).value();
}

std::string_view prefixOf(std::string_view qualified) {
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qualified.substr(0, colon);
}

}  // namespace

pugi::xml_attribute XmlNames::attribute(pugi::xml_node element, const char* name) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (n[0] == name[0] && std::strcmp(n, name) == 0) return a;
    }
    return {};
}

XmlNames::XmlNames(pugi::xml_node root) {
    std::string uris[std::size(kKnown)];
    for (std::size_t k = 0; k < std::size(kKnown); ++k)
        uris[k] = kKnown[k].uri ? kKnown[k].uri : uriOfPrefix(root, kKnown[k].customaryPrefix);
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        std::string prefix;
        if (name == "xmlns") {
            rootDefaultIsSvg_ = std::strcmp(a.value(), kSvgNamespace) == 0;
        } else if (name.substr(0, 6) == "xmlns:") {
            prefix = std::string(name.substr(6));
        } else {
            continue;
        }
        for (std::size_t k = 0; k < std::size(kKnown); ++k)
            if (!uris[k].empty() && uris[k] == a.value()) prefixes_[static_cast<int>(kKnown[k].ns)].push_back(prefix);
    }
    for (const Known& k : kKnown) {
        auto& list = prefixes_[static_cast<int>(k.ns)];
        if (list.empty() && k.ns != Ns::Svg) list.push_back(k.customaryPrefix);
    }
}

QName XmlNames::qname(Ns ns, std::string_view local) const {
    QName out;
    for (const std::string& prefix : prefixes_[static_cast<int>(ns)])
        out.spellings.push_back(prefix.empty() ? std::string(local) : prefix + ":" + std::string(local));
    return out;
}

pugi::xml_attribute XmlNames::find(pugi::xml_node element, const QName& name) {
    for (const std::string& spelling : name.spellings)
        if (pugi::xml_attribute a = element.attribute(spelling.c_str())) return a;
    return {};
}

bool XmlNames::isSvg(pugi::xml_node element) const {
    if (element.type() != pugi::node_element) return false;
    const std::string_view prefix = prefixOf(element.name());
    if (prefix.empty()) {
        // Most elements have no xmlns of their own: the first letter rules nearly every attribute out.
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            if (name[0] == 'x' && std::strcmp(name, "xmlns") == 0) return std::strcmp(a.value(), kSvgNamespace) == 0;
        }
        return rootDefaultIsSvg_;
    }
    for (const std::string& p : prefixes_[static_cast<int>(Ns::Svg)])
        if (!p.empty() && p == prefix) return true;
    return false;
}

bool XmlNames::isSvg(pugi::xml_node element, bool declaresDefault) const {
    if (declaresDefault || element.type() != pugi::node_element || std::strchr(element.name(), ':')) return isSvg(element);
    return rootDefaultIsSvg_;
}

std::string_view XmlNames::localName(pugi::xml_node element) {
    // One pass over a name of a few letters: what follows its first colon.
    const char* name = element.name();
    const char* local = name;
    const char* end = name;
    for (bool prefixed = false; *end; ++end)
        if (*end == ':' && !prefixed) {
            prefixed = true;
            local = end + 1;
        }
    return {local, static_cast<std::size_t>(end - local)};
}

bool XmlNames::is(pugi::xml_node element, Ns ns, std::string_view local) const {
    if (element.type() != pugi::node_element || localName(element) != local) return false;
    if (ns == Ns::Svg) return isSvg(element);
    const std::string_view prefix = prefixOf(element.name());
    for (const std::string& p : prefixes_[static_cast<int>(ns)])
        if (p == prefix) return true;
    return false;
}

}  // namespace dedover::host::svg
