// A PNG picture of the document in which the selection stands out as a
// drawing program shows it: the outline of each selected element drawn over
// the picture in a thin blue line, and a blue bounding box with handles at
// its corners around it.
#pragma once

#include "host/marking/PreviewLimits.h"
#include "host/mapping/SvgDocument.h"
#include "host/source/SourceDecoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dedover::host::svg {

struct PreviewOptions {
    // The picture has the document's own size in pixels (at 96 dpi), scaled
    // down to fit this many pixels on its longer side, and up to at least
    // minDimension (a 16 x 16 icon is drawn 512 x 512).
    int maxDimension = 4096;
    int minDimension = 512;
    // When above 0, the picture is this many pixels wide instead (and as high
    // as the document's proportions make it).
    int width = 0;
    // Every selected element gets a box while there is no more than one box
    // per this many pixels of the picture. Past that the boxes would hide the
    // drawing: the first that many get one, and the picture says so.
    std::size_t pixelsPerBox = 1024;
    // The selection is not drawn but measured (for a page that draws the
    // boxes itself): the picture is the drawing alone, and each selected
    // element's box and each selected guide's line are answered in
    // PreviewPicture::boxes. pixelsPerBox does not apply; maxBoxElementPairs does.
    bool boxesApart = false;
    PreviewLimits limits;
};

// Where a selected element is drawn in the picture, in its pixels from the
// top left: its ink, or where an element drawn without paint (no fill, no
// stroke) lies. A guide's is its line across the picture, one pixel wide.
struct PreviewBox {
    bool found = false;  // false: it draws nothing there, or it was past the bound
    double x = 0, y = 0, width = 0, height = 0;
};

struct PreviewResult {
    int width = 0;
    int height = 0;
    std::size_t outlined = 0;  // selected elements drawn over in outline
    std::size_t framed = 0;    // selected elements that got a box
    std::size_t guides = 0;    // selected guides drawn as lines across the page
    // When not every selected element could be given a box: what the picture
    // says about it ("boxed 1024 of 5000 selected elements"); empty otherwise.
    std::string note;
};

struct PreviewPicture {
    PreviewResult result;
    std::string png;  // the picture as a PNG file's bytes
    // With PreviewOptions::boxesApart: the scene's elements' boxes (in the
    // order of its ids), then its guides' (in theirs); framed counts those
    // measured, the note says how many were left out.
    std::vector<PreviewBox> boxes;
};

// What the renderer is given for a preview, made from the document without
// it (the checks of PreviewLimits.h included), so that it may be rendered
// in another process: plain text and numbers.
struct PreviewScene {
    std::string fileName;           // the name messages use
    std::string text;               // the drawing with the selected elements marked, in the file's encoding
    std::string overlayHead, overlayTail;  // the outline drawing around its stroke width (UTF-8)
    SourceForm form;                // the encoding the overlay is given
    std::vector<std::string> ids;   // of the selected elements, in order: the boxes
    std::vector<std::pair<std::string, std::string>> guides;  // selected guides' position and orientation
    std::size_t selected = 0;       // selected elements (outlined)
    std::size_t elements = 0;       // of the drawing
    PreviewOptions options;
};

// Whether this build renders previews (the Windows build has no renderer).
bool previewsSupported();

// The scene of doc. Throws SvgError when the document goes past options.limits.
PreviewScene previewScene(const SvgDocument& doc, const PreviewOptions& options = {});

// Renders a scene. Throws SvgError when the renderer refuses it or the
// picture would be larger than its limits allow, std::bad_alloc when the
// renderer could not have the memory it asked for.
PreviewPicture renderScene(const PreviewScene& scene);
// The same for a scene as PreviewCodec.h encodes it (as the renderer's
// process is given it), which the renderer reads as it is.
PreviewPicture renderEncodedScene(std::string_view encoded);

// Renders doc. Selected guides are drawn as lines across the page; selected
// elements that draw nothing are not shown. Clones and images show only
// their boxes. Throws SvgError when the document goes past options.limits or
// the renderer refuses it.
PreviewPicture renderPreviewPicture(const SvgDocument& doc, const PreviewOptions& options = {});

// Renders doc to pngPath (atomically). Throws SvgError when pngPath is the
// input file, when the renderer refuses the document, or when the file
// cannot be written.
PreviewResult renderPreview(const SvgDocument& doc, const std::string& pngPath, const PreviewOptions& options = {});

}  // namespace dedover::host::svg
