// The scene and the picture as bytes (host/core/MessageFields.h), as they
// pass to the renderer's module (PreviewRenderer.h) and to and from the
// tool's renderer process: one encoding for both, compiled into the host and
// into the module. A change to it is a change to the module's interface
// (DEDOVER_PREVIEW_INTERFACE_VERSION).
#pragma once

#include "host/core/MessageFields.h"
#include "host/marking/SvgPreview.h"

#include <string>
#include <string_view>

namespace dedover::host::svg {

std::string encodePreviewScene(const PreviewScene& scene);
// Throws MessageError when the bytes are no scene.
PreviewScene decodePreviewScene(std::string_view bytes);

// What a scene's first fields say, read without the rest: the file's name
// (for messages) and its form (the overlay's encoding).
struct PreviewSceneHead {
    std::string fileName;
    SourceForm form;
};
PreviewSceneHead decodePreviewSceneHead(std::string_view bytes);

// The picture as fields of a message that may hold others before and after.
void writePreviewPicture(FieldWriter& w, const PreviewPicture& picture);
PreviewPicture readPreviewPicture(FieldReader& r);

// The picture alone as a message.
std::string encodePreviewPicture(const PreviewPicture& picture);
PreviewPicture decodePreviewPicture(std::string_view bytes);

}  // namespace dedover::host::svg
