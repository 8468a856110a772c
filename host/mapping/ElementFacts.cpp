#include "host/mapping/ElementFacts.h"

#include <cstring>

namespace dedover::host::svg {

namespace {

// Whether the zero-terminated name is that spelling; the first letter rules most names out.
bool spelledAs(const char* name, const std::string& spelling) {
    return !spelling.empty() && name[0] == spelling[0] && std::strcmp(name, spelling.c_str()) == 0;
}

// Whether the attribute may name a kept property (they begin with one of these letters).
bool mayNameProperty(char first) {
    return first == 'f' || first == 's' || first == 'c' || first == 'd' || first == 'v';
}

}  // namespace

ElementReader::ElementReader(const XmlNames& names, const CssStyleSheet& sheet, const PreparedSheet& prepared)
    : sheet_(sheet),
      prepared_(prepared),
      qInsensitive_(names.qname(Ns::Sodipodi, "insensitive")),
      qPathEffect_(names.qname(Ns::Inkscape, "path-effect")) {}

void ElementReader::OwnAttributes::note(const char* name, const char* value, const QName& insensitive,
                                        const QName& pathEffectName) {
    if (name[0] == 'd' && name[1] == '\0') {
        if (!d) d = value;
        return;
    }
    for (std::size_t k = 0; k < insensitive.spellings.size() && k < insensitiveSpelling; ++k)
        if (spelledAs(name, insensitive.spellings[k])) insensitiveSpelling = k;
    for (std::size_t k = 0; k < pathEffectName.spellings.size() && k < pathEffectSpelling; ++k) {
        if (spelledAs(name, pathEffectName.spellings[k])) {
            pathEffectSpelling = k;
            pathEffect = value;
        }
    }
}

std::shared_ptr<const SpecifiedStyle> ElementReader::specify(pugi::xml_node element, OwnAttributes* own) {
    // One pass over the attributes; the first of a name counts, as the parser's look-up finds it.
    StyleSources& sources = sources_;
    sources.attributes.clear();
    const char *id = nullptr, *classes = nullptr, *style = nullptr;
    // Of the other attributes, the cascade reads those of the kept properties (presentation attributes).
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        const char* value = a.value();
        if (own) own->note(name, value, qInsensitive_, qPathEffect_);
        if (name[0] == 'i' && name[1] == 'd' && name[2] == '\0') {
            if (!id) id = value;
        } else if (name[0] == 'c' && !classes && std::strcmp(name, "class") == 0) {
            classes = value;
        } else if (name[0] == 's' && std::strcmp(name, "style") == 0) {
            if (!style) style = value;
        } else if (mayNameProperty(name[0])) {
            const std::string_view named = name;
            if (propertyNamed(named)) sources.attributes.emplace_back(named, value);
        }
    }
    sources.element = {XmlNames::localName(element), id ? id : "", classes ? classes : ""};
    sources.styleAttribute = style ? style : "";

    // Elements of one name, class and style give the same: the cascade runs
    // once for each (the id counts only under a sheet with id rules, and
    // of the attributes only those of the properties kept).
    constexpr std::size_t kMostSpecified = 1 << 14;  // then the memory starts over
    std::string& key = key_;
    key.assign(sources.element.localName);
    key += '\1';
    if (sheet_.hasIdRules()) key += sources.element.id;
    key += '\1';
    key += sources.element.classList;
    key += '\1';
    key += sources.styleAttribute;
    for (const auto& [name, value] : sources.attributes) {
        key += '\1';
        key += name;
        key += '\2';
        key += value;
    }
    if (const auto it = specified_.find(key); it != specified_.end()) return it->second;
    if (specified_.size() >= kMostSpecified) specified_.clear();
    return specified_.emplace(key, std::make_shared<const SpecifiedStyle>(cascade(sources, prepared_))).first->second;
}

ElementFacts ElementReader::factsOf(pugi::xml_node element, bool shape) {
    OwnAttributes own;
    ElementFacts facts{specify(element, &own), {}};
    const std::string_view n = XmlNames::localName(element);
    if (n == "path") facts.subpaths = parseSubpaths(own.d ? own.d : "");
    else if (shape) facts.subpaths.push_back({n != "line" && n != "polyline"});
    facts.insensitive = own.insensitiveSpelling != SIZE_MAX;
    facts.pathEffect = n == "path" && *own.pathEffect != '\0';
    return facts;
}

}  // namespace dedover::host::svg
