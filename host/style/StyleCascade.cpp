/*
 * Decides which declaration wins for each property of an element and turns the winners into a
 * computed style. Presentation attributes, sheet rules and the style attribute are offered in turn
 * to one set of candidates, which ranks them by origin, then specificity, then order. Values are
 * checked before they compete, so an unreadable one never displaces a readable one, and
 * computeStyle can parse the winners without checking again. A sheet may be prepared once, with
 * its values checked and reduced to winners per group, or weighed rule by rule for each element.
 * Parents must be computed before their children, which inherit from them.
 */
#include "host/style/StyleCascade.h"

#include "host/source/Text.h"

#include <tuple>

namespace dedover::host::svg {

namespace {

// Indexed by the numeric value of Property, so the order here has to follow that enum;
// propertyNamed compares against the entry at that index.
constexpr std::string_view kNames[kPropertyCount] = {
    "fill",       "stroke",          "stroke-width", "stroke-dasharray", "stroke-dashoffset", "stroke-linecap",
    "stroke-linejoin", "stroke-miterlimit", "fill-rule", "color",       "display",           "visibility",
};

// Accepted for every property and resolved only in computeStyle, where the parent is known.
bool isWideKeyword(std::string_view value) {
    const std::string_view v = trim(value);
    return equalsIgnoreCase(v, "inherit") || equalsIgnoreCase(v, "initial") || equalsIgnoreCase(v, "unset");
}

// Where a declaration comes from, lowest priority first.
enum class Origin { Attribute = 0, Sheet = 1, StyleAttribute = 2, SheetImportant = 3, StyleAttributeImportant = 4 };

// The numbers in Origin are compared as they stand, so its enumerators must stay in rising
// priority.
struct Candidate {
    Origin origin = Origin::Attribute;
    CssSpecificity specificity;
    std::size_t order = 0;
    bool set = false;
    std::string_view value;

    // Compares origin first, then specificity, then order. A held sheet value of specificity 0,1,0
    // and order 2 survives an offer of 0,0,1 and order 9, because order counts only when the rest
    // is equal. The <= lets a full tie go to the newcomer, so the later of two declarations in one
    // rule wins.
    bool beatenBy(Origin o, const CssSpecificity& s, std::size_t n) const {
        if (!set) return true;
        return std::make_tuple(static_cast<int>(origin), specificity, order) <=
               std::make_tuple(static_cast<int>(o), s, n);
    }
};

}  // namespace

// Expects lower case, as readCssDeclarations delivers it; the comparison is exact.
std::optional<Property> propertyNamed(std::string_view name) {
    // The kept names differ in length, but for the two of 17 letters, which
    // differ in their eighth: the length and that letter name the candidate.
    std::size_t i = kPropertyCount;
    switch (name.size()) {
        case 4: i = static_cast<std::size_t>(Property::Fill); break;
        case 5: i = static_cast<std::size_t>(Property::Color); break;
        case 6: i = static_cast<std::size_t>(Property::Stroke); break;
        case 7: i = static_cast<std::size_t>(Property::Display); break;
        case 9: i = static_cast<std::size_t>(Property::FillRule); break;
        case 10: i = static_cast<std::size_t>(Property::Visibility); break;
        case 12: i = static_cast<std::size_t>(Property::StrokeWidth); break;
        case 14: i = static_cast<std::size_t>(Property::StrokeLinecap); break;
        case 15: i = static_cast<std::size_t>(Property::StrokeLinejoin); break;
        case 16: i = static_cast<std::size_t>(Property::StrokeDasharray); break;
        case 17:
            // "stroke-" fills indices 0 to 6, so index 7 holds the m of miterlimit or the d of
            // dashoffset.
            i = static_cast<std::size_t>(name[7] == 'm' ? Property::StrokeMiterlimit : Property::StrokeDashoffset);
            break;
        default: return std::nullopt;
    }
    // The length only nominates a candidate: "font" has four letters like "fill" and is turned
    // away here.
    if (name != kNames[i]) return std::nullopt;
    return static_cast<Property>(i);
}

// Display stands apart: a child does not take over its parent's value, so a hidden ancestor does
// not show in the child's computed style.
bool isInherited(Property property) { return property != Property::Display; }

// Uses the same parsers as computeStyle, which dereferences their results unchecked. A change to
// what is accepted here must keep every accepted value parseable there.
bool isValidValue(Property property, std::string_view value, const LengthContext& context) {
    if (isWideKeyword(value)) return true;
    switch (property) {
        case Property::Fill:
        case Property::Stroke: return parsePaint(value).has_value();
        case Property::StrokeWidth: {
            const auto v = parseLength(value, context);
            // A negative width is refused, leaving a lower-ranked declaration to win; a negative
            // dash offset has no such test.
            return v && *v >= 0;
        }
        case Property::StrokeDasharray: return parseDashArray(value, context).has_value();
        case Property::StrokeDashoffset: return parseLength(value, context).has_value();
        case Property::StrokeLinecap: return parseLineCap(value).has_value();
        case Property::StrokeLinejoin: return parseLineJoin(value).has_value();
        case Property::StrokeMiterlimit: return parseMiterLimit(value).has_value();
        case Property::FillRule: return parseFillRuleEvenOdd(value).has_value();
        case Property::Color: return equalsIgnoreCase(trim(value), "currentcolor") || parseColor(value).has_value();
        case Property::Display: return parseDisplayNone(value).has_value();
        case Property::Visibility: return parseVisibilityHidden(value).has_value();
    }
    return false;
}

namespace {

// The best declaration so far of each property, as the cascade weighs them.
class Candidates {
public:
    // Keeps a reference, so the context must outlive this object.
    explicit Candidates(const LengthContext& context) : context_(context) {}

    void offer(std::string_view name, std::string_view value, Origin origin, const CssSpecificity& specificity,
               std::size_t order) {
        // Unknown properties and invalid values drop out before ranking. In
        // "stroke-width:2;stroke-width:-1" the second is refused and 2 stays.
        const auto property = propertyNamed(name);
        if (property && isValidValue(*property, value, context_)) offerValid(*property, value, origin, specificity, order);
    }
    // A value already known valid for the property.
    void offerValid(Property property, std::string_view value, Origin origin, const CssSpecificity& specificity,
                    std::size_t order) {
        Candidate& c = best_[static_cast<std::size_t>(property)];
        if (!c.beatenBy(origin, specificity, order)) return;
        // The value is stored as a view, so the text behind it must last until finish has copied
        // the winners.
        c = {origin, specificity, order, true, value};
    }

    void offerAttributes(const StyleSources& sources) {
        // All attributes share the lowest origin, so even a universal rule with specificity 0
        // beats them.
        for (const auto& [name, value] : sources.attributes) offer(name, value, Origin::Attribute, {}, 0);
    }

    // The style attribute's declarations, then the winners. The declarations
    // live until the result is built, as `best_` may point into them.
    SpecifiedStyle finish(const StyleSources& sources) {
        // Declared outside the block because winning values may point into it until the copies
        // below are made.
        std::string storage;
        if (!sources.styleAttribute.empty()) {
            // Numbers the declarations in order, so that of two with equal importance the later
            // wins. An important one has the highest origin and beats even important sheet rules.
            std::size_t i = 0;
            readCssDeclarations(sources.styleAttribute, storage,
                                [&](std::string_view name, std::string_view value, bool important) {
                                    offer(name, value,
                                          important ? Origin::StyleAttributeImportant : Origin::StyleAttribute, {}, i++);
                                });
        }
        SpecifiedStyle out;
        // Trims and copies each winner, so the result depends on no source text. A property
        // without a winner stays unset, which computeStyle reads as inherited or initial.
        for (std::size_t i = 0; i < kPropertyCount; ++i)
            if (best_[i].set) out[static_cast<Property>(i)] = std::string(trim(best_[i].value));
        return out;
    }

private:
    const LengthContext& context_;
    std::array<Candidate, kPropertyCount> best_;
};

}  // namespace

// Does the name look-ups and value checks once per sheet instead of once per element. The sheet
// must outlive this object and must not grow meanwhile: winners point at its declarations, and
// their list has one entry per group existing now, in the same order.
PreparedSheet::PreparedSheet(const CssStyleSheet& sheet, const LengthContext& context)
    : sheet_(sheet), context_(context) {
    winners_.reserve(sheet.groups().size());
    for (const CssRuleGroup& group : sheet.groups()) {
        GroupWinners& w = winners_.emplace_back();
        // One specificity serves the whole group, since its selectors have equal parts.
        w.specificity = group.selector.specificity();
        // Later rules, and later declarations of one rule, win within the group.
        for (std::size_t index : group.rules) {
            const CssRule& rule = sheet.rules()[index];
            for (const CssDeclaration& d : rule.declarations) {
                const auto property = propertyNamed(d.property);
                if (!property || !isValidValue(*property, d.value, context)) continue;
                (d.important ? w.important : w.normal)[static_cast<std::size_t>(*property)] = {&d, rule.order};
            }
        }
    }
}

// Offers at most two values per property and matching group, already checked, so offerValid is
// used. Groups may come in any order, since each winner brings its specificity and rule order. The
// style attribute is read last, inside finish.
SpecifiedStyle cascade(const StyleSources& sources, const PreparedSheet& sheet) {
    Candidates candidates(sheet.context());
    candidates.offerAttributes(sources);
    for (std::size_t group : sheet.sheet().matchingGroups(sources.element)) {
        const PreparedSheet::GroupWinners& w = sheet.winners(group);
        for (std::size_t i = 0; i < kPropertyCount; ++i) {
            const auto property = static_cast<Property>(i);
            if (const PreparedSheet::Winner& n = w.normal[i]; n.declaration)
                candidates.offerValid(property, n.declaration->value, Origin::Sheet, w.specificity, n.order);
            if (const PreparedSheet::Winner& m = w.important[i]; m.declaration)
                candidates.offerValid(property, m.declaration->value, Origin::SheetImportant, w.specificity, m.order);
        }
    }
    return candidates.finish(sources);
}

// Reaches its result from the raw rules, checking each declaration again for every element, with
// no prepared sheet needed.
SpecifiedStyle cascade(const StyleSources& sources, const CssStyleSheet& sheet, const LengthContext& context) {
    Candidates candidates(context);
    candidates.offerAttributes(sources);
    // The candidates come in no particular order: (specificity, order) ranks them.
    for (const CssRule* rule : sheet.matching(sources.element)) {
        const CssSpecificity specificity = rule->selector.specificity();
        for (const CssDeclaration& d : rule->declarations)
            candidates.offer(d.property, d.value, d.important ? Origin::SheetImportant : Origin::Sheet, specificity,
                             rule->order);
    }
    return candidates.finish(sources);
}

// Resolves each property from the element's own value, the parent or the initial style. The
// specified values must have passed isValidValue, and context must let them parse as they did
// then. A null parent means the root.
ComputedStyle computeStyle(const SpecifiedStyle& specified, const ComputedStyle* parent, const LengthContext& context) {
    const ComputedStyle initial;
    ComputedStyle out = initial;
    for (std::size_t i = 0; i < kPropertyCount; ++i) {
        const auto property = static_cast<Property>(i);
        const std::optional<std::string>& value = specified[property];
        // Which style the property's value comes from when the element gives none of its own.
        const ComputedStyle* source = nullptr;
        if (!value) {
            // The parent may be null here, which leaves source null; the fallback further down
            // then gives the initial value.
            source = isInherited(property) ? parent : &initial;
        } else {
            const std::string keyword = toLower(*value);
            if (keyword == "inherit") source = parent;
            else if (keyword == "initial") source = &initial;
            else if (keyword == "unset") source = isInherited(property) ? parent : &initial;
        }
        // A wide keyword with a null source is "inherit" or "unset" at the root. It must not reach
        // the parsers, whose results are dereferenced unchecked, so it falls through to the
        // initial style.
        if (value && !source && !isWideKeyword(*value)) {
            const std::string& v = *value;
            switch (property) {
                // Lengths and paints are parsed here rather than stored parsed, as the cascade
                // hands over text only.
                case Property::Fill: out.fill = *parsePaint(v); break;
                case Property::Stroke: out.stroke = *parsePaint(v); break;
                case Property::StrokeWidth: out.strokeWidth = *parseLength(v, context); break;
                case Property::StrokeDasharray: out.dashArray = *parseDashArray(v, context); break;
                case Property::StrokeDashoffset: out.dashOffset = *parseLength(v, context); break;
                case Property::StrokeLinecap: out.lineCap = *parseLineCap(v); break;
                case Property::StrokeLinejoin: out.lineJoin = *parseLineJoin(v); break;
                case Property::StrokeMiterlimit: out.miterLimit = *parseMiterLimit(v); break;
                case Property::FillRule: out.evenOdd = *parseFillRuleEvenOdd(v); break;
                case Property::Color:
                    // color: currentColor means the inherited colour.
                    if (equalsIgnoreCase(v, "currentcolor")) out.color = parent ? parent->color : initial.color;
                    else out.color = *parseColor(v);
                    break;
                case Property::Display: out.displayNone = *parseDisplayNone(v); break;
                case Property::Visibility: out.visibilityHidden = *parseVisibilityHidden(v); break;
            }
            continue;
        }
        if (!source) source = &initial;  // inherit at the root
        switch (property) {
            case Property::Fill: out.fill = source->fill; break;
            case Property::Stroke: out.stroke = source->stroke; break;
            case Property::StrokeWidth: out.strokeWidth = source->strokeWidth; break;
            case Property::StrokeDasharray: out.dashArray = source->dashArray; break;
            case Property::StrokeDashoffset: out.dashOffset = source->dashOffset; break;
            case Property::StrokeLinecap: out.lineCap = source->lineCap; break;
            case Property::StrokeLinejoin: out.lineJoin = source->lineJoin; break;
            case Property::StrokeMiterlimit: out.miterLimit = source->miterLimit; break;
            case Property::FillRule: out.evenOdd = source->evenOdd; break;
            case Property::Color: out.color = source->color; break;
            case Property::Display: out.displayNone = source->displayNone; break;
            case Property::Visibility: out.visibilityHidden = source->visibilityHidden; break;
        }
    }
    return out;
}

// Hidden visibility counts only when the element specifies visibility itself, even as "inherit".
// One that merely inherits it is not reported, though its computed style says hidden.
bool hidesItself(const SpecifiedStyle& specified, const ComputedStyle& computed) {
    return computed.displayNone || (specified[Property::Visibility].has_value() && computed.visibilityHidden);
}

}  // namespace dedover::host::svg
