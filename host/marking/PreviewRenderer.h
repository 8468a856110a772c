/* The preview renderer's module, dedover-preview.so: librsvg and cairo,
 * with the forty-odd libraries they bring, are loaded only by a process that
 * draws a preview (dlopen, the first time SvgPreview_posix.cpp renders a
 * scene), not by every start of a program that links the host.
 *
 * Its interface is C alone. The module runs on the shared C++ runtime those
 * libraries bring; the tool carries a C++ runtime of its own inside: no C++
 * object, no allocation freed by the other side and no exception passes
 * between them. What crosses is bytes, in PreviewCodec.h's encoding, and
 * plain numbers.
 *
 * Every function below returns: none throws, ends the process or keeps a
 * pointer it was given past the call. */
#ifndef DEDOVER_HOST_MARKING_PREVIEW_RENDERER_H
#define DEDOVER_HOST_MARKING_PREVIEW_RENDERER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this interface, the encodings of PreviewCodec.h included:
 * raised with any change to either. A module is used only when its
 * dedoverPreviewInterfaceVersion() returns the version the loading program
 * was built with. */
#define DEDOVER_PREVIEW_INTERFACE_VERSION 1u

/* The module's file name, and the names of its functions. */
#define DEDOVER_PREVIEW_MODULE_FILE "dedover-preview.so"
#define DEDOVER_PREVIEW_VERSION_SYMBOL "dedoverPreviewInterfaceVersion"
#define DEDOVER_PREVIEW_RENDER_SYMBOL "dedoverPreviewRender"
#define DEDOVER_PREVIEW_RELEASE_SYMBOL "dedoverPreviewRelease"

/* What dedoverPreviewRender returns, and what it answers with it. */
#define DEDOVER_PREVIEW_RENDERED 0       /* the answer: the picture (encodePreviewPicture) */
#define DEDOVER_PREVIEW_REFUSED 1        /* the answer: why there is no picture, the message after the
                                            file's name (UTF-8): the renderer refused the scene, or the
                                            picture would be larger than the scene's limits allow */
#define DEDOVER_PREVIEW_OUT_OF_MEMORY 2  /* no answer: the module could not have the memory it asked for */
#define DEDOVER_PREVIEW_OVERLAY_FAILED 3 /* no answer: the overlay encoder returned nonzero */
#define DEDOVER_PREVIEW_FAILED 4         /* the answer: what went wrong (UTF-8), e.g. bytes that are no scene */

/* Takes `size` bytes at `bytes` (read during the call only) for the module:
 * returns 0, or nonzero when it could not take them. */
typedef int32_t (*DedoverPreviewSink)(void* sink, const uint8_t* bytes, uint64_t size);

/* The loading program's part: gives the overlay drawing, `size` bytes of
 * UTF-8 at `utf8` (read during the call only), in the scene's encoding to
 * `put(sink, ...)`, in one call or several, and returns 0; or returns
 * nonzero when it could not (a failure the program keeps for itself, or a
 * nonzero answer from `put`). `context` is what dedoverPreviewRender was
 * given with it. Called at most once a render, on the render's thread. */
typedef int32_t (*DedoverPreviewOverlayEncoder)(void* context, const uint8_t* utf8, uint64_t size,
                                                DedoverPreviewSink put, void* sink);

/* DEDOVER_PREVIEW_VERSION_SYMBOL: the version the module was built with. */
typedef uint32_t (*DedoverPreviewVersionFunction)(void);

/* DEDOVER_PREVIEW_RENDER_SYMBOL: renders the scene, `sceneSize` bytes at
 * `scene` in encodePreviewScene's encoding (read during the call only),
 * calling `encodeOverlay(overlayContext, ...)` for the overlay drawing when
 * the scene has one. Returns one of DEDOVER_PREVIEW_*, and sets *answer and
 * *answerSize (neither pointer may be null) to what it answers: bytes the
 * module allocated, which the caller owns from then on and gives back with
 * DEDOVER_PREVIEW_RELEASE_SYMBOL, once; null and 0 when it answers nothing. */
typedef int32_t (*DedoverPreviewRenderFunction)(const uint8_t* scene, uint64_t sceneSize,
                                                DedoverPreviewOverlayEncoder encodeOverlay, void* overlayContext,
                                                uint8_t** answer, uint64_t* answerSize);

/* DEDOVER_PREVIEW_RELEASE_SYMBOL: frees an answer of the render function;
 * null does nothing. */
typedef void (*DedoverPreviewReleaseFunction)(uint8_t* answer);

#ifdef __cplusplus
}
#endif

#endif /* DEDOVER_HOST_MARKING_PREVIEW_RENDERER_H */
