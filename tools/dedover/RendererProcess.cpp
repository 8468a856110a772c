/*
 * Holds both sides of a preview rendered apart. The calling side builds the scene, works out its
 * bounds and hands both to the platform's backend; the renderer's side limits itself, reads one
 * message and writes one framed answer. A refused drawing or a failed allocation travels inside
 * the answer with exit status 0. Status 2 means unusable arguments or an unusable message, and 1
 * an answer that could not be written.
 */
#include "RendererProcess.h"

#include "WorkerMessages.h"

#include "host/source/SvgError.h"


#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace dedover::cli {

namespace svg = host::svg;

const char* const kRendererArgument = "--preview-renderer";

namespace {

// A positive whole number from the environment; 0 when it has none.
std::uint64_t fromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    // Text after the digits voids the value: "60s" gives 0, and the default stands.
    return *end == '\0' ? n : 0;
}

// Standard streams as bytes.
class StandardChannel {
public:
    bool receive(char* into, std::size_t n) {
        return std::fread(into, 1, n, stdin) == n;
    }
};

}  // namespace

RendererBounds rendererBounds(const svg::PreviewScene& scene) {
    RendererBounds bounds;
    const std::uint64_t text = scene.text.size() + scene.overlayHead.size() + scene.overlayTail.size();
    // The shift drops a part of a MiB: 10.5 MiB of text gives 2048 + 4 * 10 = 2088.
    bounds.mebibytes = 2048 + 4 * (text >> 20);
    if (const std::uint64_t seconds = fromEnvironment("DEDOVER_PREVIEW_SECONDS")) bounds.seconds = static_cast<unsigned>(seconds);
    if (const std::uint64_t mebibytes = fromEnvironment("DEDOVER_PREVIEW_MIB")) bounds.mebibytes = mebibytes;
    return bounds;
}

svg::PreviewPicture renderPreviewApart(const svg::SvgDocument& doc, const svg::PreviewOptions& options) {
    if (!svg::previewsSupported()) return svg::renderPreviewPicture(doc, options);  // which says so
    const svg::PreviewScene scene = svg::previewScene(doc, options);
    return renderInRendererProcess(scene, rendererBounds(scene));
}

int runRendererProcess(int argc, char** argv) {
    if (argc != 4) return 2;
    RendererBounds bounds;
    bounds.mebibytes = std::strtoull(argv[2], nullptr, 10);
    bounds.seconds = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    limitRendererProcess(bounds);
    RendererAnswer answer;
    try {
        StandardChannel channel;
        std::string message;
        if (!receiveMessage(channel, message)) return 2;
        try {
            answer.picture = svg::renderEncodedScene(message);
            answer.rendered = true;
        } catch (const svg::SvgError& e) {
            answer.error = e.message();
            // cairo's word for a surface it could not allocate; librsvg's for its own
            answer.outOfMemory = e.message().find("out of memory") != std::string::npos;
        }
    } catch (const std::bad_alloc&) {
        // Lets go of any picture or text already stored, since encoding the answer needs memory
        // too.
        answer = RendererAnswer();
        answer.outOfMemory = true;
    } catch (const MessageError&) {
        return 2;
    }
    const std::string bytes = framed(encodeRendererAnswer(answer));
    // The flush is part of the test: fwrite may only have filled the buffer, and a closed pipe
    // shows when that is written out.
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace dedover::cli
