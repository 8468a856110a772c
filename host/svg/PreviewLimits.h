// What the renderer is given to draw a preview, kept within bounds of time
// and memory. Long runs of text (the renderer's line layout grows much faster
// than the text) and large style sheets over many elements (it matches every
// rule against every element) would otherwise run for minutes or take
// gigabytes; such a drawing is refused before the renderer sees it.
#pragma once

#include "host/svg/SvgDocument.h"

#include <cstddef>

namespace dedover::host::svg {

struct PreviewLimits {
    std::size_t maxTextElementCharacters = 10000;  // in one text element, its tspans included
    std::size_t maxTextCharacters = 200000;        // in all text elements together
    std::size_t maxRuleElementPairs = 25000000;    // style-sheet selectors times elements
    // Each box is measured by a pass of the renderer over the whole drawing:
    // past this many boxes times elements, the rest get no box.
    std::size_t maxBoxElementPairs = 20000000;
    int maxSide = 16384;                           // pixels on the picture's longer side
};

// What the renderer would be given.
struct DrawingSize {
    std::size_t elements = 0;
    std::size_t selectors = 0;       // of the style sheets, unsupported ones included
    std::size_t textCharacters = 0;  // in all text elements
    std::size_t longestText = 0;     // characters of the longest text element
};

// The drawing's size. Throws SvgError naming the file and the bound the
// drawing goes past.
DrawingSize checkPreviewLimits(const SvgDocument& doc, const PreviewLimits& limits);

}  // namespace dedover::host::svg
