// A PNG picture of the document in which the selection stands out as a
// drawing program shows it: the outline of each selected element drawn over
// the picture in a thin blue line, and a blue bounding box with handles at
// its corners around it.
#pragma once

#include "host/svg/SvgDocument.h"

#include <cstddef>
#include <string>

namespace dedover::host::svg {

struct PreviewOptions {
    // The picture has the document's own size in pixels (at 96 dpi), scaled
    // down to fit this many pixels on its longer side.
    int maxDimension = 4096;
    // Bounding boxes cost the renderer a pass over the document each, so
    // only this many selected elements get one; every one gets its outline.
    std::size_t maxFramed = 500;
};

struct PreviewResult {
    int width = 0;
    int height = 0;
    std::size_t outlined = 0;  // selected elements drawn over in outline
    std::size_t framed = 0;    // selected elements that got a box
};

struct PreviewPicture {
    PreviewResult result;
    std::string png;  // the picture as a PNG file's bytes
};

// Renders doc. Selected guides, and selected elements that draw nothing, are
// not shown. Clones and images show only their boxes. Throws SvgError when
// the renderer refuses the document.
PreviewPicture renderPreviewPicture(const SvgDocument& doc, const PreviewOptions& options = {});

// Renders doc to pngPath (atomically). Throws SvgError when pngPath is the
// input file, when the renderer refuses the document, or when the file
// cannot be written.
PreviewResult renderPreview(const SvgDocument& doc, const std::string& pngPath, const PreviewOptions& options = {});

}  // namespace dedover::host::svg
