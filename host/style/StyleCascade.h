// The CSS cascade for the style properties the host keeps, and their
// inheritance. An element's specified style comes from, lowest first: its
// presentation attributes, the document's style sheets (by specificity, then
// order), its style attribute, style-sheet !important declarations, and
// !important declarations of its style attribute. A declaration whose value is
// not valid for its property takes no part. The computed style then fills what
// the element does not specify: inherited properties from the parent, the
// others from their initial values; "inherit", "initial" and "unset" are
// honoured.
#pragma once

#include "host/style/CssStyleSheet.h"
#include "host/style/StyleValues.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dedover::host::svg {

enum class Property {
    Fill,
    Stroke,
    StrokeWidth,
    StrokeDasharray,
    StrokeDashoffset,
    StrokeLinecap,
    StrokeLinejoin,
    StrokeMiterlimit,
    FillRule,
    Color,
    Display,
    Visibility,
};
constexpr std::size_t kPropertyCount = 12;

// The property of that CSS name (lower case), or nothing for names not kept.
std::optional<Property> propertyNamed(std::string_view name);
bool isInherited(Property property);  // every kept property but display

// Whether value is a valid value of property (the CSS-wide keywords are).
bool isValidValue(Property property, std::string_view value, const LengthContext& context);

// The winning value of each property an element specifies itself.
class SpecifiedStyle {
public:
    const std::optional<std::string>& operator[](Property p) const { return values_[static_cast<std::size_t>(p)]; }
    std::optional<std::string>& operator[](Property p) { return values_[static_cast<std::size_t>(p)]; }
    // Whether the element specifies nothing itself.
    bool empty() const {
        for (const auto& v : values_)
            if (v) return false;
        return true;
    }

private:
    std::array<std::optional<std::string>, kPropertyCount> values_;
};

// What the cascade reads of one element.
struct StyleSources {
    CssElement element;                                                     // for the selectors
    std::vector<std::pair<std::string_view, std::string_view>> attributes;  // presentation attributes: name, value (others are passed over)
    std::string_view styleAttribute;
};

// A style sheet made ready for the cascade of many elements: the winning
// declarations of each group of rules (CssRuleGroup), worked out once, so
// that an element costs the groups that may match it, not their rules.
class PreparedSheet {
public:
    // Both must outlive this.
    PreparedSheet(const CssStyleSheet& sheet, const LengthContext& context);

    struct Winner {
        const CssDeclaration* declaration = nullptr;  // none: the group sets the property in no valid way
        std::size_t order = 0;                        // of its rule
    };
    struct GroupWinners {
        std::array<Winner, kPropertyCount> normal, important;
        CssSpecificity specificity;
    };

    const CssStyleSheet& sheet() const { return sheet_; }
    const LengthContext& context() const { return context_; }
    const GroupWinners& winners(std::size_t group) const { return winners_[group]; }

private:
    const CssStyleSheet& sheet_;
    const LengthContext& context_;
    std::vector<GroupWinners> winners_;  // by group
};

SpecifiedStyle cascade(const StyleSources& sources, const PreparedSheet& sheet);
// The same, weighing the sheet's matching rules one by one (for a few elements).
SpecifiedStyle cascade(const StyleSources& sources, const CssStyleSheet& sheet, const LengthContext& context);

struct ComputedStyle {
    Paint fill = Paint::color({0, 0, 0});
    Paint stroke = Paint::none();
    Rgb color{0, 0, 0};
    double strokeWidth = 1;
    std::vector<double> dashArray;  // empty for none
    double dashOffset = 0;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    double miterLimit = 4;
    bool evenOdd = false;
    bool displayNone = false;       // display is not inherited: this is the element's own
    bool visibilityHidden = false;  // inherited
};

// The computed style of an element that specifies `specified`, under a parent
// with the computed style `parent` (null for the root).
ComputedStyle computeStyle(const SpecifiedStyle& specified, const ComputedStyle* parent, const LengthContext& context);

// Whether the element hides itself: its own display is none, or it specifies
// visibility hidden/collapse itself (an inherited visibility does not count).
bool hidesItself(const SpecifiedStyle& specified, const ComputedStyle& computed);

}  // namespace dedover::host::svg
