// Windows backend of RendererProcess.h: the Windows build renders no
// previews (no librsvg), so no renderer is ever started; the scene gets the
// renderer's own refusal, which says so.
#include "RendererProcess.h"

namespace dedover::cli {

host::svg::PreviewPicture renderInRendererProcess(const host::svg::PreviewScene& scene, const RendererBounds&) {
    return host::svg::renderScene(scene);
}

void limitRendererProcess(const RendererBounds&) {}

}  // namespace dedover::cli
