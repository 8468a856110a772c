/*
 * Estimates what a drawing would cost to render by walking its element tree once, then throws if a
 * cost exceeds its limit. The walk adds up elements, attributes and embedded images as it goes,
 * while text lengths and style rules are collected on the side and totalled after it. The
 * comparisons come last and run in a fixed order, so a drawing past several limits is refused for
 * the first of them. Nothing is rendered here.
 */
#include "host/marking/PreviewLimits.h"

#include "host/marking/EmbeddedImage.h"
#include "host/style/CssStyleSheet.h"
#include "host/source/SvgError.h"
#include "host/source/SvgSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace dedover::host::svg {

namespace {

// Characters (not bytes) of UTF-8 text.
std::size_t characters(const char* text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9, of which
    // only C3 counts, giving 1.
    std::size_t n = 0;
    for (const char* p = text; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    return n;
}

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// A tspan is not listed, so its characters are added to the text element around it rather than to
// a count of its own.
bool startsText(const SvgSource& source, pugi::xml_node element) {
    return source.names->is(element, Ns::Svg, "text") || source.names->is(element, Ns::Svg, "flowRoot");
}

// The deepest nesting of parentheses in CSS text, comments and strings left out.
class CssNesting {
public:
    // The state lives in the members, so a comment, a string or an open parenthesis may begin in
    // one call's text and end in a later one's.
    void scan(const char* text) {
        for (const char* p = text; *p; ++p) {
            const char c = *p, before = last_;
            last_ = c;
            if (inComment_) {
                if (c == '/' && before == '*') inComment_ = false, last_ = 0;
            } else if (quote_) {
                // An escaped quote must not end the string, so the character after a backslash is
                // stepped over, unless it is the terminator, which the loop has to see.
                if (c == '\\' && p[1]) ++p;
                else if (c == quote_) quote_ = 0;
            } else if (c == '*' && before == '/') {
                inComment_ = true, last_ = 0;  // "/*/" does not close the comment it opens
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '(') {
                // The depth is raised before it is compared: ":not(:not(a))" gives 2. A closing
                // parenthesis without an open one is ignored below, since the unsigned depth would
                // wrap around at zero.
                deepest_ = std::max(deepest_, ++depth_);
            } else if (c == ')' && depth_ > 0) {
                --depth_;
            }
        }
    }
    std::size_t deepest() const { return deepest_; }

private:
    std::size_t depth_ = 0, deepest_ = 0;
    bool inComment_ = false;
    char quote_ = 0, last_ = 0;
};

bool isNamespaceDeclaration(const char* name) {
    return std::strcmp(name, "xmlns") == 0 || std::strncmp(name, "xmlns:", 6) == 0;
}

bool isReference(const char* name) {
    const std::size_t n = std::strlen(name);
    // Accepts "href" and "xlink:href" but not "xhref". The length of exactly 4 is tested first
    // because there is then no character before "href" to look at.
    return n >= 4 && std::strcmp(name + n - 4, "href") == 0 && (n == 4 || name[n - 5] == ':');
}

// What an element's attributes cost: their number, namespace declarations,
// embedded images.
void measureAttributes(pugi::xml_node element, DrawingSize& size, std::size_t& declarations) {
    std::size_t count = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        ++count;
        // The count arrives holding the ancestors' declarations and is raised in place, so the
        // caller can hand the new total to the children. A prefix declared again counts again.
        if (isNamespaceDeclaration(a.name())) ++declarations;
        else if (isReference(a.name()))
            if (const std::optional<ImageSize> image = embeddedImageSize(a.value())) {
                size.imagePixels += image->pixels();
                ++size.images;
            }
    }
    size.mostAttributes = std::max(size.mostAttributes, count);
    // Squared as doubles, so that a large count cannot overflow. With the default limit of 2e9,
    // one element of 44,721 attributes still passes and one of 44,722 does not.
    size.attributeWork += static_cast<double>(count) * static_cast<double>(count);
    size.namespacesInScope = std::max(size.namespacesInScope, declarations);
}

// The text of a style element in document order, through any elements in it.
void scanStyle(pugi::xml_node style, CssNesting& nesting) {
    // Goes down to the first child where there is one, otherwise on to the next sibling, climbing
    // until one is found. The climb stops at the style element itself; without that test the walk
    // would run on into whatever follows it.
    for (pugi::xml_node n = style.first_child(); n && n != style;) {
        if (isText(n)) nesting.scan(n.value());
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != style && !n.next_sibling()) n = n.parent();
        if (n != style) n = n.next_sibling();
    }
}

// One walk over the tree, without recursion (files can be nested deep).
DrawingSize measure(const SvgSource& source) {
    // An element still to be visited, with what it inherits. Each entry has its own copy, so what
    // one branch declares does not reach its siblings.
    struct Pending {
        pugi::xml_node element;
        std::size_t text;  // 1 + the index in `texts` of the text element it is in; 0 outside text
        bool style;        // inside a style element
        std::size_t declarations;  // namespace declarations in scope above it
    };
    DrawingSize size;
    CssStyleSheet sheet;
    std::vector<std::size_t> texts;  // the characters of each text element
    std::size_t deepestSheet = 0;
    std::vector<Pending> pending{{source.root(), 0, false, 0}};
    while (!pending.empty()) {
        // A copy, since pop_back destroys the entry and the fields are changed below before they
        // pass to the children.
        Pending at = pending.back();
        pending.pop_back();
        ++size.elements;
        measureAttributes(at.element, size, at.declarations);
        // Runs before at.style is set for this element, so only the outermost style element is
        // scanned; scanStyle already covers those inside it. A new CssNesting for each keeps an
        // unclosed comment or parenthesis from affecting the next sheet.
        if (!at.style && source.names->is(at.element, Ns::Svg, "style")) {
            CssNesting nesting;
            scanStyle(at.element, nesting);
            deepestSheet = std::max(deepestSheet, nesting.deepest());
        }
        // A text element inside another keeps the outer one's index, so its characters count
        // towards the outer one. The size after push_back is the index plus 1, which leaves 0 to
        // mean outside text.
        if (!at.text && startsText(source, at.element)) {
            texts.push_back(0);
            at.text = texts.size();
        }
        at.style = at.style || source.names->is(at.element, Ns::Svg, "style");
        // Last child first, because the stack returns the latest entry first: the elements are
        // then visited in document order.
        for (pugi::xml_node child = at.element.last_child(); child; child = child.previous_sibling()) {
            if (isText(child)) {
                if (at.style) sheet.append(child.value());
                if (at.text) texts[at.text - 1] += characters(child.value());
            } else if (child.type() == pugi::node_element) {
                pending.push_back({child, at.text, at.style, at.declarations});
            }
        }
    }
    size.textElements = texts.size();
    for (std::size_t n : texts) {
        size.textCharacters += n;
        // Grows faster than the length, so one long text weighs more than many short ones: 10,000
        // characters in one element give 1,000,000, but in 100 elements of 100 they give 100,000.
        size.textLayout += static_cast<double>(n) * std::sqrt(static_cast<double>(n));
        if (n > size.longestText) size.longestText = n;
    }
    size.selectors = sheet.rules().size() + sheet.skippedSelectors();
    size.styleNesting = deepestSheet;
    return size;
}

}  // namespace

// A document without a source or a root gives all zeros and is not refused. Otherwise a value
// equal to its limit passes, and refuse leaves by throwing, so the size is returned only when
// every comparison has passed.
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
    if (size.elements > limits.maxElements)
        refuse(std::to_string(size.elements) + " elements; the renderer loads at most " +
               std::to_string(limits.maxElements + 1) + " (with the outline it adds)");
    if (size.namespacesInScope > limits.maxNamespacesInScope)
        refuse(std::to_string(size.namespacesInScope) + " namespace declarations in scope at one element; at most " +
               std::to_string(limits.maxNamespacesInScope));
    if (size.attributeWork > limits.maxAttributeWork)
        refuse("elements with too many attributes: " + std::to_string(size.mostAttributes) +
               " on one element (at most " + std::to_string(static_cast<long long>(limits.maxAttributeWork)) +
               " in the sum of the squares of each element's attributes)");
    if (size.styleNesting > limits.maxStyleNesting)
        refuse("a style sheet with parentheses nested " + std::to_string(size.styleNesting) + " deep; at most " +
               std::to_string(limits.maxStyleNesting));
    if (size.imagePixels > limits.maxImagePixels)
        refuse(std::to_string(size.images) + (size.images == 1 ? " embedded image" : " embedded images") + " of " +
               std::to_string(size.imagePixels) + " pixels in all; at most " + std::to_string(limits.maxImagePixels));
    // Compared by division, so that the product cannot overflow.
    if (size.selectors > 0 && size.elements > limits.maxRuleElementPairs / size.selectors)
        refuse(std::to_string(size.selectors) + " style rules over " + std::to_string(size.elements) +
               " elements; at most " + std::to_string(limits.maxRuleElementPairs) + " rule-element pairs are drawn");
    return size;
}

}  // namespace dedover::host::svg
