// The preview renderer's module, dedover-preview.so: librsvg and cairo, with
// the forty-odd libraries they bring, are loaded only by a process that
// draws a preview (dlopen, the first time SvgPreview_posix.cpp renders a
// scene), not by every start of a program that links the host. The module
// is built with the host, from the same compiler, and exports one function
// that takes the host's own records.
#pragma once

#include "host/marking/SvgPreview.h"

#include <functional>
#include <string>

namespace dedover::host::svg {

// The overlay drawing, given in UTF-8, in the scene's encoding.
using OverlayEncoder = std::function<std::string(const std::string& utf8)>;

// Renders the scene into `picture`; false, with what to say after the file's
// name in `refusal`, when the renderer refuses the scene or the picture would
// be larger than the scene's limits allow.
using RenderSceneFunction = bool (*)(const PreviewScene& scene, const OverlayEncoder& encodeOverlay,
                                     PreviewPicture& picture, std::string& refusal);

// The module's file name, and the name of its function.
inline constexpr const char* kPreviewModuleFileName = "dedover-preview.so";
inline constexpr const char* kRenderSceneSymbol = "dedoverRenderScene";

// The module's function, the module loaded the first time: from beside the
// running program, else where an installation puts it (lib/dedover beside
// bin), else where the build made it (for the test programs). Throws SvgError
// naming `fileName` when it cannot be loaded.
RenderSceneFunction previewRenderer(const std::string& fileName);

}  // namespace dedover::host::svg
