// The Windows build has no renderer for previews (librsvg exists for Linux
// only here): asking for one is an error that says so.
#include "host/marking/SvgPreview.h"

#include "host/marking/PreviewCodec.h"
#include "host/source/SvgError.h"

namespace dedover::host::svg {

namespace {

const char* const kNoPreviews = "previews are not supported by the Windows build (it has no librsvg)";

}  // namespace

bool previewsSupported() { return false; }

PreviewScene previewScene(const SvgDocument& doc, const PreviewOptions&) { throw SvgError(doc.fileName, kNoPreviews); }

PreviewPicture renderScene(const PreviewScene& scene) { throw SvgError(scene.fileName, kNoPreviews); }

PreviewPicture renderEncodedScene(std::string_view encoded) {
    throw SvgError(decodePreviewSceneHead(encoded).fileName, kNoPreviews);
}

PreviewPicture renderPreviewPicture(const SvgDocument& doc, const PreviewOptions&) {
    throw SvgError(doc.fileName, kNoPreviews);
}

PreviewResult renderPreview(const SvgDocument&, const std::string& pngPath, const PreviewOptions&) {
    throw SvgError(pngPath, kNoPreviews);
}

}  // namespace dedover::host::svg
