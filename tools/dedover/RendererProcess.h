// The preview renderer (librsvg and cairo) in a process of its own: the tool
// started again in a hidden mode, given the scene (host/svg/SvgPreview.h) on
// its standard input and answering the picture on its standard output,
// within bounds of time and memory. What the checks before it cannot count
// (a crash in the renderer, minutes over a drawing, gigabytes) fails that
// preview alone: the tool and the batch go on. One backend a platform:
// RendererProcess_posix.cpp (RLIMIT_AS and RLIMIT_CPU in the child, a
// deadline and SIGKILL in the parent); RendererProcess_win32.cpp (the
// Windows build renders no previews).
#pragma once

#include "host/mapping/SvgDocument.h"
#include "host/marking/SvgPreview.h"

#include <cstdint>

namespace dedover::cli {

// The first argument that starts the tool as a renderer (not shown in --help).
extern const char* const kRendererArgument;

struct RendererBounds {
    // 60 s: at each of the checks' bounds a preview takes about 3 s, at all
    // of them together some 15 s; what gets past them runs for minutes.
    // DEDOVER_PREVIEW_SECONDS sets it.
    unsigned seconds = 60;
    // 2 GiB and four times the drawing's text: the renderer holds the text
    // twice (the drawing and its outlines) and a tree of about as much
    // again, beside the picture (256 MiB at most) and the embedded images
    // (100 million pixels at most, about 1.1 GB decoded). DEDOVER_PREVIEW_MIB
    // sets it.
    std::uint64_t mebibytes = 2048;
};

// The bounds for a scene: the defaults above, or what the environment says.
RendererBounds rendererBounds(const host::svg::PreviewScene& scene);

// The preview of doc, rendered in a renderer process. Throws SvgError naming
// the file when the drawing goes past the preview's limits, when the
// renderer refuses it, and when the renderer crashed ("the renderer crashed
// (signal 11 ...)"), took longer than its time ("the renderer took longer
// than 60 s") or needed more than its memory ("the renderer needed more than
// 2048 MiB").
host::svg::PreviewPicture renderPreviewApart(const host::svg::SvgDocument& doc,
                                             const host::svg::PreviewOptions& options);

// The renderer's side (kRendererArgument MEBIBYTES SECONDS): the scene from
// standard input, the answer to standard output. Returns the exit status.
int runRendererProcess(int argc, char** argv);

// The backends' part.
host::svg::PreviewPicture renderInRendererProcess(const host::svg::PreviewScene& scene, const RendererBounds& bounds);
void limitRendererProcess(const RendererBounds& bounds);

}  // namespace dedover::cli
