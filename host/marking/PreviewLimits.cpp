#include "host/marking/PreviewLimits.h"

#include "host/style/CssStyleSheet.h"
#include "host/source/SvgError.h"
#include "host/source/SvgSource.h"

#include <cmath>
#include <string>
#include <vector>

namespace dedover::host::svg {

namespace {

// Characters (not bytes) of UTF-8 text.
std::size_t characters(const char* text) {
    std::size_t n = 0;
    for (const char* p = text; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    return n;
}

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool startsText(const SvgSource& source, pugi::xml_node element) {
    return source.names->is(element, Ns::Svg, "text") || source.names->is(element, Ns::Svg, "flowRoot");
}

// One walk over the tree, without recursion (files can be nested deep).
DrawingSize measure(const SvgSource& source) {
    struct Pending {
        pugi::xml_node element;
        std::size_t text;  // 1 + the index in `texts` of the text element it is in; 0 outside text
        bool style;        // inside a style element
    };
    DrawingSize size;
    CssStyleSheet sheet;
    std::vector<std::size_t> texts;  // the characters of each text element
    std::vector<Pending> pending{{source.root(), 0, false}};
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        ++size.elements;
        if (!at.text && startsText(source, at.element)) {
            texts.push_back(0);
            at.text = texts.size();
        }
        at.style = at.style || source.names->is(at.element, Ns::Svg, "style");
        for (pugi::xml_node child = at.element.last_child(); child; child = child.previous_sibling()) {
            if (isText(child)) {
                if (at.style) sheet.append(child.value());
                if (at.text) texts[at.text - 1] += characters(child.value());
            } else if (child.type() == pugi::node_element) {
                pending.push_back({child, at.text, at.style});
            }
        }
    }
    size.textElements = texts.size();
    for (std::size_t n : texts) {
        size.textCharacters += n;
        size.textLayout += static_cast<double>(n) * std::sqrt(static_cast<double>(n));
        if (n > size.longestText) size.longestText = n;
    }
    size.selectors = sheet.rules().size() + sheet.skippedSelectors();
    return size;
}

}  // namespace

DrawingSize checkPreviewLimits(const SvgDocument& doc, const PreviewLimits& limits) {
    if (!doc.source || !doc.source->root()) return {};
    const DrawingSize size = measure(*doc.source);
    auto refuse = [&](const std::string& what) {
        throw SvgError(doc.fileName, "no preview: " + what + " (the renderer would take too long or too much memory)");
    };
    if (size.longestText > limits.maxTextElementCharacters)
        refuse("a text element of " + std::to_string(size.longestText) + " characters; at most " +
               std::to_string(limits.maxTextElementCharacters) + " are drawn");
    if (size.textLayout > limits.maxTextLayout)
        refuse("too much text to lay out: " + std::to_string(size.textElements) + " text elements of " +
               std::to_string(size.textCharacters) + " characters in all (at most " +
               std::to_string(static_cast<long long>(limits.maxTextLayout)) +
               " in the sum of characters x sqrt(characters) over the text elements)");
    // Compared by division, so that the product cannot overflow.
    if (size.selectors > 0 && size.elements > limits.maxRuleElementPairs / size.selectors)
        refuse(std::to_string(size.selectors) + " style rules over " + std::to_string(size.elements) +
               " elements; at most " + std::to_string(limits.maxRuleElementPairs) + " rule-element pairs are drawn");
    return size;
}

}  // namespace dedover::host::svg
