// Bytes as CSS: read as a style sheet and as a style attribute, matched
// against a few elements, cascaded and computed, and every declaration's
// value given to the value parsers. Nothing may crash or throw.
#include "host/style/CssStyleSheet.h"
#include "host/style/StyleCascade.h"
#include "host/style/StyleValues.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace dedover::host::svg;

void parseValues(std::string_view value, const LengthContext& context) {
    (void)parseColor(value);
    (void)parsePaint(value);
    (void)parseLength(value, context);
    (void)parseDashArray(value, context);
    (void)parseMiterLimit(value);
    (void)parseLineCap(value);
    (void)parseLineJoin(value);
    (void)parseFillRuleEvenOdd(value);
    (void)parseDisplayNone(value);
    (void)parseVisibilityHidden(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LengthContext context;

    CssStyleSheet sheet;
    sheet.append(text);
    for (const CssRule& rule : sheet.rules()) {
        (void)rule.selector.specificity();
        for (const CssDeclaration& d : rule.declarations) parseValues(d.value, context);
    }

    // The declarations again as presentation attributes of the element.
    const std::vector<CssDeclaration> declarations = parseCssDeclarations(text);
    StyleSources sources;
    sources.styleAttribute = text;
    for (const CssDeclaration& d : declarations) {
        sources.attributes.emplace_back(d.property, d.value);
        parseValues(d.value, context);
        if (auto property = propertyNamed(d.property)) (void)isValidValue(*property, d.value, context);
    }

    const CssElement elements[] = {
        {"path", "a", "b c"},
        {"rect", "", ""},
        {"g", "layer1", "a a a"},
        {text.substr(0, 8), text.substr(0, 4), text},
    };
    ComputedStyle parent;
    for (const CssElement& element : elements) {
        (void)sheet.matching(element);
        sources.element = element;
        const SpecifiedStyle specified = cascade(sources, sheet, context);
        const ComputedStyle computed = computeStyle(specified, &parent, context);
        (void)hidesItself(specified, computed);
        parent = computed;
    }
    return 0;
}
