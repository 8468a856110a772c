// What the renderer is given to draw a preview, kept within bounds of time
// and memory. Long runs of text (the renderer's line layout grows much faster
// than the text) and large style sheets over many elements (it matches every
// rule against every element) would otherwise run for minutes or take
// gigabytes; such a drawing is refused before the renderer sees it.
#pragma once

#include "host/mapping/SvgDocument.h"

#include <cstddef>
#include <cstdint>

namespace dedover::host::svg {

struct PreviewLimits {
    std::size_t maxTextElementCharacters = 10000;  // in one text element, its tspans included
    // Laying out a text element of n characters costs the renderer about
    // n * sqrt(n) (1,000 labels of 100 characters, or four texts of 10,000,
    // each take it about three seconds): the sum over all text elements.
    double maxTextLayout = 4000000;
    std::size_t maxRuleElementPairs = 25000000;    // style-sheet selectors times elements
    // Each box is measured by a pass of the renderer over the whole drawing:
    // past this many boxes times elements, the rest get no box.
    std::size_t maxBoxElementPairs = 20000000;
    int maxSide = 8192;                            // pixels on the picture's longer side (256 MiB at most)
    // The renderer loads at most 1,000,000 elements and refuses the drawing
    // past that only once it has spent minutes and gigabytes on them; the
    // outline sheet the preview adds is one more.
    std::size_t maxElements = 999999;
    // The renderer's work on an element's attributes grows with their number
    // squared (50,000 on one element take it 1.7 s, 500,000 minutes): the
    // sum of those squares over the elements (about 1.3 s), namespace
    // declarations included.
    double maxAttributeWork = 2e9;
    // Namespace declarations in scope at an element (its own and its
    // ancestors'): each name is looked up among them.
    std::size_t maxNamespacesInScope = 1000;
    // Parentheses nested in a style sheet: the renderer matches a selector
    // such as :not(:not(...)) by recursion, and one nested some 2,500 deep
    // overflows its stack.
    std::size_t maxStyleNesting = 100;
    // Pixels of the images embedded as data URIs, in all, read from their
    // headers: the renderer decodes each whole (a 20000 x 20000 PNG of
    // 0.5 MB took it 4.3 GB; 8000 x 8000, 0.7 GB and 2 s).
    std::uint64_t maxImagePixels = 100000000;
};

// What the renderer would be given.
struct DrawingSize {
    std::size_t elements = 0;
    std::size_t selectors = 0;       // of the style sheets, unsupported ones included
    std::size_t textElements = 0;
    std::size_t textCharacters = 0;  // in all text elements
    std::size_t longestText = 0;     // characters of the longest text element
    double textLayout = 0;           // the sum of n * sqrt(n) over the text elements of n characters
    std::size_t mostAttributes = 0;  // on one element
    double attributeWork = 0;        // the sum of the squares of the elements' attribute counts
    std::size_t namespacesInScope = 0;  // the most at one element
    std::size_t styleNesting = 0;       // the deepest parentheses of the style sheets
    std::uint64_t imagePixels = 0;      // of the embedded images, in all
    std::size_t images = 0;             // embedded images whose size was read
};

// The drawing's size. Throws SvgError naming the file and the bound the
// drawing goes past.
DrawingSize checkPreviewLimits(const SvgDocument& doc, const PreviewLimits& limits);

}  // namespace dedover::host::svg
