// The preview's renderer, a module of its own (dedover-preview.so) so that
// librsvg, cairo and the forty libraries they bring are loaded only by a
// process that draws a preview (PreviewRenderer.h). Everything here works on
// the scene SvgPreview_posix.cpp made, given as bytes; nothing of the host
// is linked in but the scene's and the picture's codec (PreviewCodec.h).
#include "host/marking/PreviewRenderer.h"

#include "host/marking/PreviewCodec.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace dedover::host::svg {

namespace {

// For measuring the boxes. An element under opacity (its own or a group's),
// a mask or a filter is drawn into a surface of the whole picture first and
// that surface then painted: measured so, its ink would be the whole
// picture (a mask's, none). Without them each element's ink is its own.
constexpr const char* kMeasureSheet =
    "* { opacity: 1 !important; mask: none !important; filter: none !important; }\n"
    "[data-dedover-subpath] { display: inline !important; }\n";  // the hidden copies of a selected subpath

// Why the renderer gives no picture: the message, after the file's name.
struct Refusal {
    std::string message;
};

// The overlay drawing, given in UTF-8, in the scene's encoding.
using OverlayEncoder = std::function<std::string(const std::string& utf8)>;

// The loading program's encoder said it could not encode the overlay.
struct OverlayFailed {};

struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct ErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};

std::string takeMessage(GError* error) {
    std::unique_ptr<GError, ErrorDeleter> owned(error);
    return error ? error->message : "unknown error";
}

void frame(cairo_t* cr, const RsvgRectangle& box) {
    const double x0 = std::floor(box.x) + 0.5, y0 = std::floor(box.y) + 0.5;
    const double x1 = std::ceil(box.x + box.width) - 0.5, y1 = std::ceil(box.y + box.height) - 0.5;
    cairo_set_source_rgb(cr, 0.0, 0.47, 1.0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
    cairo_stroke(cr);
    const double half = 2;
    for (double x : {x0, x1})
        for (double y : {y0, y1}) cairo_rectangle(cr, x - half, y - half, 2 * half, 2 * half);
    cairo_fill(cr);
}

// A renderer handle for the text at 96 dpi; null (with the error) when the
// renderer refuses the text.
std::unique_ptr<RsvgHandle, GObjectDeleter> newHandle(const std::string& text, GError** error) {
    std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), error));
    if (handle) rsvg_handle_set_dpi(handle.get(), 96);
    return handle;
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Two numbers of an attribute such as position="40,840" or "40 840".
bool readPair(const char* text, double& a, double& b) {
    char* end = nullptr;
    a = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ',' || *end == ' ') ++end;
    const char* second = end;
    b = std::strtod(second, &end);
    return end != second && std::isfinite(a) && std::isfinite(b);
}

// The part of the line through (x, y) along (dx, dy) inside the picture
// (Liang-Barsky); false when it misses the picture.
bool clipToPicture(double x, double y, double dx, double dy, int width, int height, double& t0, double& t1) {
    t0 = -1e300, t1 = 1e300;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x, width - x, y, height - y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

// A guide as the drawing program writes it: a point on the line and the
// line's normal, in user units measured up from the bottom of the page.
// Drawn as a line across the whole picture, dashed in a dark and a light
// tone so that it shows on any background, with a handle where it meets
// each edge of the picture; false for a guide without a usable position or
// orientation.
bool drawGuide(cairo_t* cr, const std::pair<std::string, std::string>& guide, double unit, int width, int height) {
    double px = 0, py = 0, nx = 0, ny = 0;
    if (!readPair(guide.first.c_str(), px, py)) return false;
    if (!readPair(guide.second.c_str(), nx, ny) || (nx == 0 && ny == 0)) return false;
    // In the picture, y grows downwards: the point flips, and so does the normal.
    double x = px * unit, y = height - py * unit;
    const double length = std::hypot(nx, ny);
    const double dx = ny / length, dy = nx / length;  // along the line: square to the flipped normal (nx, -ny)
    // On a pixel's middle, so that an upright or level guide is one pixel wide.
    if (dx == 0) x = std::floor(x) + 0.5;
    if (dy == 0) y = std::floor(y) + 0.5;
    double t0 = 0, t1 = 0;
    if (!clipToPicture(x, y, dx, dy, width, height, t0, t1)) return true;  // off the picture: nothing to draw
    const double x0 = x + t0 * dx, y0 = y + t0 * dy, x1 = x + t1 * dx, y1 = y + t1 * dy;
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_source_rgb(cr, 1, 1, 1);  // the light tone, under the gaps of the dark one
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    const double dash[] = {4, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgb(cr, 0.0, 0.2, 0.55);  // the dark tone
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // A handle at each end, kept inside the picture: light, with a dark rim.
    const double half = 3;
    for (const auto& [hx, hy] : {std::pair<double, double>{x0, y0}, {x1, y1}}) {
        const double cx = std::clamp(hx, half + 0.5, width - half - 0.5);
        const double cy = std::clamp(hy, half + 0.5, height - half - 0.5);
        cairo_rectangle(cr, std::floor(cx - half) + 0.5, std::floor(cy - half) + 0.5, 2 * half, 2 * half);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.0, 0.2, 0.55);
        cairo_stroke(cr);
    }
    return true;
}

// The note along the top of the picture, on a white band so that it can be read.
void drawNote(cairo_t* cr, const std::string& note, int width) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, width, 18);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.0, 0.47, 1.0);
    cairo_move_to(cr, 4, 13);
    cairo_show_text(cr, note.c_str());
}

// The picture's size for a document of w x h pixels (at 96 dpi).
void pictureSize(const PreviewOptions& options, double w, double h, double& scale, PreviewResult& result) {
    const double longer = std::max(w, h);
    if (options.width > 0) scale = options.width / w;
    else if (longer > options.maxDimension) scale = options.maxDimension / longer;
    else if (longer < options.minDimension) scale = options.minDimension / longer;
    else scale = 1;
    result.width = std::max(1, static_cast<int>(std::ceil(w * scale - 1e-9)));
    result.height = std::max(1, static_cast<int>(std::ceil(h * scale - 1e-9)));
    if (options.width > 0) result.width = options.width;
}

// A vertical or horizontal guide's line across the picture (see drawGuide).
PreviewBox guideBox(const std::pair<std::string, std::string>& guide, double unit, int width, int height) {
    double px = 0, py = 0, nx = 0, ny = 0;
    if (!readPair(guide.first.c_str(), px, py) || !readPair(guide.second.c_str(), nx, ny)) return {};
    if (nx != 0 && ny == 0) return {true, px * unit - 0.5, 0, 1, static_cast<double>(height)};
    if (nx == 0 && ny != 0) return {true, 0, height - py * unit - 0.5, static_cast<double>(width), 1};
    return {};
}

// The boxes of boxesApart, measured as the frames are: each element drawn alone.
void measureBoxes(RsvgHandle* handle, const PreviewScene& scene, const RsvgRectangle& viewport, double unit,
                  PreviewPicture& picture) {
    PreviewResult& result = picture.result;
    const std::size_t most = scene.options.limits.maxBoxElementPairs / std::max<std::size_t>(1, scene.elements);
    GError* error = nullptr;
    for (std::size_t i = 0; i < scene.ids.size(); ++i) {
        PreviewBox& box = picture.boxes.emplace_back();
        if (i >= most) continue;
        ++result.framed;
        const std::string ref = "#" + scene.ids[i];
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> recording(
            cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        std::unique_ptr<cairo_t, CairoDeleter> measure(cairo_create(recording.get()));
        if (!rsvg_handle_render_layer(handle, measure.get(), ref.c_str(), &viewport, &error)) {
            takeMessage(error);  // not rendered (e.g. inside a hidden branch): no box
            error = nullptr;
            continue;
        }
        cairo_recording_surface_ink_extents(recording.get(), &box.x, &box.y, &box.width, &box.height);
        box.found = box.width > 0 || box.height > 0;
        if (box.found) continue;
        RsvgRectangle ink{}, logical{};  // drawn without paint: where its shape lies
        if (!rsvg_handle_get_geometry_for_layer(handle, ref.c_str(), &viewport, &ink, &logical, &error)) {
            takeMessage(error);
            error = nullptr;
            continue;
        }
        box = {logical.width > 0 || logical.height > 0, logical.x, logical.y, logical.width, logical.height};
    }
    for (const auto& guide : scene.guides) picture.boxes.push_back(guideBox(guide, unit, result.width, result.height));
    if (scene.ids.size() > most)
        result.note = "boxes for " + std::to_string(most) + " of " + std::to_string(scene.ids.size()) +
                      " elements: measuring more would take the renderer too long";
}

PreviewPicture render(const PreviewScene& scene, const OverlayEncoder& encodeOverlay) {
    const PreviewOptions& options = scene.options;
    auto fail = [](const std::string& what) { return Refusal{"cannot render the preview: " + what}; };
    GError* error = nullptr;
    const std::unique_ptr<RsvgHandle, GObjectDeleter> handle = newHandle(scene.text, &error);
    if (!handle) throw fail(takeMessage(error));

    double w = 0, h = 0;
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle.get(), nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h)) {
        w = hasViewBox ? viewBox.width : 100;
        h = hasViewBox ? viewBox.height : 100;
    }
    if (!(w > 0) || !(h > 0)) w = h = 100;
    double scale = 1;
    PreviewPicture picture;
    PreviewResult& result = picture.result;
    pictureSize(options, w, h, scale, result);
    if (std::max(result.width, result.height) > options.limits.maxSide)
        throw Refusal{"no preview: the picture would be " + std::to_string(result.width) + " x " +
                                           std::to_string(result.height) + " pixels; at most " +
                                           std::to_string(options.limits.maxSide) + " on a side"};
    const std::size_t area = static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    const std::vector<std::string>& ids = scene.ids;
    std::size_t boxes = std::min(ids.size(), options.pixelsPerBox ? area / options.pixelsPerBox : ids.size());
    boxes = std::min(boxes, options.limits.maxBoxElementPairs / std::max<std::size_t>(1, scene.elements));

    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, result.width, result.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw fail(cairo_status_to_string(cairo_surface_status(surface.get())));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);  // the page
    cairo_paint(cr.get());

    const RsvgRectangle viewport{0, 0, static_cast<double>(result.width), static_cast<double>(result.height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) throw fail(takeMessage(error));
    // The user unit in pixels: the viewBox fitted into the picture, or the picture's own scale.
    double unit = scale;
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0)
        unit = std::min(result.width / viewBox.width, result.height / viewBox.height);
    // The boxes are measured in a rendering of their own, in which nothing
    // is drawn through a group (see kMeasureSheet).
    std::unique_ptr<RsvgHandle, GObjectDeleter> measuring;
    if (boxes > 0 || options.boxesApart) {
        measuring = newHandle(scene.text, &error);
        if (!measuring) throw fail(takeMessage(error));
        if (!rsvg_handle_set_stylesheet(measuring.get(), reinterpret_cast<const guint8*>(kMeasureSheet),
                                        std::strlen(kMeasureSheet), &error))
            throw fail(takeMessage(error));
    }
    if (options.boxesApart) {
        measureBoxes(measuring.get(), scene, viewport, unit, picture);
    } else if (!scene.overlayHead.empty()) {
        char width[32];
        std::snprintf(width, sizeof width, "%.6g", unit > 0 ? 1 / unit : 1);
        const std::string overlay = encodeOverlay(scene.overlayHead + width + scene.overlayTail);
        const std::unique_ptr<RsvgHandle, GObjectDeleter> outlines = newHandle(overlay, &error);
        if (!outlines) throw fail(takeMessage(error));
        if (!rsvg_handle_render_document(outlines.get(), cr.get(), &viewport, &error)) throw fail(takeMessage(error));
        result.outlined = scene.selected;
    }
    for (const auto& guide : scene.guides)
        if (!options.boxesApart && drawGuide(cr.get(), guide, unit, result.width, result.height)) ++result.guides;

    for (std::size_t i = 0; i < boxes && !options.boxesApart; ++i) {
        const std::string& id = ids[i];
        // The element's own ink, measured by drawing it alone: librsvg's
        // geometry queries stretch the box of a straight line (no height or
        // no width) to the origin.
        const std::string ref = "#" + id;
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> recording(
            cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        std::unique_ptr<cairo_t, CairoDeleter> measure(cairo_create(recording.get()));
        if (!rsvg_handle_render_layer(measuring.get(), measure.get(), ref.c_str(), &viewport, &error)) {
            takeMessage(error);  // not rendered (e.g. inside a hidden branch): no box
            error = nullptr;
            continue;
        }
        RsvgRectangle ink{};
        cairo_recording_surface_ink_extents(recording.get(), &ink.x, &ink.y, &ink.width, &ink.height);
        if (ink.width <= 0 && ink.height <= 0) continue;
        frame(cr.get(), ink);
        ++result.framed;
    }

    if (boxes < scene.selected && !options.boxesApart) {
        result.note = "boxed " + std::to_string(result.framed) + " of " + std::to_string(scene.selected) +
                      " selected elements; every one is outlined";
        drawNote(cr.get(), result.note, result.width);
    }

    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png_stream(surface.get(), appendPng, &picture.png) != CAIRO_STATUS_SUCCESS)
        throw fail("cannot encode the PNG");
    return picture;
}

}  // namespace

}  // namespace dedover::host::svg

namespace {

using dedover::host::svg::OverlayEncoder;

// The loading program's encoder as the renderer calls it. Throws
// std::bad_alloc when the encoded overlay could not be taken, OverlayFailed
// when the encoder failed otherwise.
OverlayEncoder overlayEncoder(DedoverPreviewOverlayEncoder encode, void* context) {
    return [encode, context](const std::string& utf8) {
        struct Sink {
            std::string encoded;
            bool full = false;  // the memory for what was put ran out
        } sink;
        const DedoverPreviewSink put = [](void* to, const uint8_t* bytes, uint64_t size) noexcept -> int32_t {
            Sink& s = *static_cast<Sink*>(to);
            try {
                s.encoded.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
                return 0;
            } catch (...) {
                s.full = true;
                return 1;
            }
        };
        if (encode(context, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), put, &sink) != 0) {
            if (sink.full) throw std::bad_alloc();
            throw dedover::host::svg::OverlayFailed{};
        }
        return std::move(sink.encoded);
    };
}

// `bytes` as an answer the caller owns; DEDOVER_PREVIEW_OUT_OF_MEMORY in
// place of `status` when there is no memory for them.
int32_t answerWith(int32_t status, std::string_view bytes, uint8_t** answer, uint64_t* answerSize) noexcept {
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!copy) return DEDOVER_PREVIEW_OUT_OF_MEMORY;
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    *answer = copy;
    *answerSize = bytes.size();
    return status;
}

}  // namespace

#define DEDOVER_PREVIEW_EXPORT extern "C" __attribute__((visibility("default")))

DEDOVER_PREVIEW_EXPORT uint32_t dedoverPreviewInterfaceVersion(void) noexcept { return DEDOVER_PREVIEW_INTERFACE_VERSION; }

DEDOVER_PREVIEW_EXPORT int32_t dedoverPreviewRender(const uint8_t* scene, uint64_t sceneSize,
                                                    DedoverPreviewOverlayEncoder encodeOverlay, void* overlayContext,
                                                    uint8_t** answer, uint64_t* answerSize) noexcept {
    namespace svg = dedover::host::svg;
    *answer = nullptr;
    *answerSize = 0;
    try {
        const svg::PreviewScene decoded =
            svg::decodePreviewScene(std::string_view(reinterpret_cast<const char*>(scene), static_cast<std::size_t>(sceneSize)));
        const std::string picture =
            svg::encodePreviewPicture(svg::render(decoded, overlayEncoder(encodeOverlay, overlayContext)));
        return answerWith(DEDOVER_PREVIEW_RENDERED, picture, answer, answerSize);
    } catch (const svg::Refusal& r) {
        return answerWith(DEDOVER_PREVIEW_REFUSED, r.message, answer, answerSize);
    } catch (const svg::OverlayFailed&) {
        return DEDOVER_PREVIEW_OVERLAY_FAILED;
    } catch (const std::bad_alloc&) {
        return DEDOVER_PREVIEW_OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        return answerWith(DEDOVER_PREVIEW_FAILED, e.what(), answer, answerSize);
    } catch (...) {
        return answerWith(DEDOVER_PREVIEW_FAILED, "an error the renderer does not name", answer, answerSize);
    }
}

DEDOVER_PREVIEW_EXPORT void dedoverPreviewRelease(uint8_t* answer) noexcept { std::free(answer); }
