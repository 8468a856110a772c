// Where elements are drawn in a preview picture: the box of each one's ink,
// in the picture's pixels, measured by the renderer that draws previews, so
// that a page can draw the boxes over a plain preview (the report) with
// markup of its own. An element drawn without paint (no fill, no stroke)
// has the box of its shape. A selected guide is a line across the page: its box is
// one pixel wide (or high), across the whole picture.
#pragma once

#include "host/marking/PreviewLimits.h"
#include "host/mapping/SvgDocument.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dedover::host::svg {

struct PictureBox {
    double x = 0, y = 0, width = 0, height = 0;  // pixels of the picture, from its top left
};

struct ElementBoxes {
    // By the ordinals asked for; none for an element that draws nothing
    // there (hidden, in defs, empty), a guide that is neither vertical nor
    // horizontal, and one past the bound.
    std::vector<std::optional<PictureBox>> boxes;
    std::size_t measured = 0;    // distinct elements measured
    std::size_t leftOut = 0;     // distinct elements not measured: past limits.maxBoxElementPairs
};

// The boxes of the elements (ordinals of doc's index) in a picture of
// width x height pixels of the whole drawing, as renderPreviewPicture draws
// it at that size. Each element is measured by a pass of the renderer over
// the drawing: the first limits.maxBoxElementPairs / (the drawing's
// elements) distinct elements are, the rest left out. Throws SvgError when
// the renderer refuses the drawing; none at all in a build without previews.
ElementBoxes measureElementBoxes(const SvgDocument& doc, const std::vector<uint32_t>& ordinals, int width, int height,
                                 const PreviewLimits& limits = {});

}  // namespace dedover::host::svg
