/* In place of the renderer's module (dedover-preview.so), one the tool must
 * refuse: built with STALE_INTERFACE_VERSION, a module of the interface's
 * next version; without it, one of before the interface had a version, with
 * the one function such a module exported. Neither is ever called to render. */
#include "host/marking/PreviewRenderer.h"

#ifdef STALE_INTERFACE_VERSION
__attribute__((visibility("default"))) uint32_t dedoverPreviewInterfaceVersion(void) {
    return DEDOVER_PREVIEW_INTERFACE_VERSION + 1;
}
#else
__attribute__((visibility("default"))) int dedoverRenderScene(void) { return 0; }
#endif
