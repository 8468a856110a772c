// What the renderer is given to draw a preview, kept within bounds of time
// and memory. Long runs of text (the renderer's line layout grows much faster
// than the text) and large style sheets over many elements (it matches every
// rule against every element) would otherwise run for minutes or take
// gigabytes; such a drawing is refused before the renderer sees it.
#pragma once

#include "host/mapping/SvgDocument.h"

#include <cstddef>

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
};

// What the renderer would be given.
struct DrawingSize {
    std::size_t elements = 0;
    std::size_t selectors = 0;       // of the style sheets, unsupported ones included
    std::size_t textElements = 0;
    std::size_t textCharacters = 0;  // in all text elements
    std::size_t longestText = 0;     // characters of the longest text element
    double textLayout = 0;           // the sum of n * sqrt(n) over the text elements of n characters
};

// The drawing's size. Throws SvgError naming the file and the bound the
// drawing goes past.
DrawingSize checkPreviewLimits(const SvgDocument& doc, const PreviewLimits& limits);

}  // namespace dedover::host::svg
