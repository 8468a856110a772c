#include "host/marking/ElementBoxes.h"

#include "host/source/SourceEdit.h"
#include "host/source/SvgError.h"
#include "host/source/SvgSource.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace dedover::host::svg {

namespace {

struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

std::string takeMessage(GError* error) {
    const std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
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

// A vertical or horizontal guide as a line across the picture (see the
// preview's guides: a point and the line's normal, in user units measured up
// from the bottom of the page).
std::optional<PictureBox> guideBox(pugi::xml_node guide, double unit, int width, int height) {
    double px = 0, py = 0, nx = 0, ny = 0;
    if (!readPair(guide.attribute("position").value(), px, py)) return std::nullopt;
    if (!readPair(guide.attribute("orientation").value(), nx, ny)) return std::nullopt;
    if (nx != 0 && ny == 0) return PictureBox{px * unit - 0.5, 0, 1, static_cast<double>(height)};
    if (nx == 0 && ny != 0) return PictureBox{0, height - py * unit - 0.5, static_cast<double>(width), 1};
    return std::nullopt;
}

}  // namespace

ElementBoxes measureElementBoxes(const SvgDocument& doc, const std::vector<uint32_t>& ordinals, int width, int height,
                                 const PreviewLimits& limits) {
    ElementBoxes out;
    out.boxes.resize(ordinals.size());
    const SvgSource& source = *doc.source;
    const ElementIndex& index = *source.index;

    // Each distinct element once, in the order first asked for; each gets an
    // id the renderer can find it by.
    std::vector<uint32_t> distinct;
    std::vector<std::size_t> slotOf(index.size(), SIZE_MAX);
    for (uint32_t ordinal : ordinals)
        if (ordinal < index.size() && slotOf[ordinal] == SIZE_MAX) {
            slotOf[ordinal] = distinct.size();
            distinct.push_back(ordinal);
        }
    const std::size_t most = limits.maxBoxElementPairs / std::max<std::size_t>(1, index.size());
    std::vector<AttributeEdit> edits;
    std::vector<std::string> ids(distinct.size());
    std::size_t counter = 0;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        const pugi::xml_node element = index.element(distinct[i]);
        const pugi::xml_attribute id = element.attribute("id");
        if (id && *id.value() && index.byId(id.value()) == element) {
            ids[i] = id.value();
            continue;
        }
        std::string fresh;
        do fresh = "dedover-box-" + std::to_string(++counter);
        while (index.idIsTaken(fresh));
        edits.push_back({element, "id", fresh});
        ids[i] = std::move(fresh);
    }
    GError* error = nullptr;
    const std::string text = encodeSource(source.form, applyAttributeEdits(source, edits), doc.fileName, false);
    std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
    if (!handle) throw SvgError(doc.fileName, "cannot measure the boxes: " + takeMessage(error));
    rsvg_handle_set_dpi(handle.get(), 96);

    // The user unit in pixels, as the preview fits the drawing into the picture.
    double w = 0, h = 0;
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle.get(), nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h)) {
        w = hasViewBox ? viewBox.width : 100;
        h = hasViewBox ? viewBox.height : 100;
    }
    if (!(w > 0) || !(h > 0)) w = h = 100;
    double unit = width / w;
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0)
        unit = std::min(width / viewBox.width, height / viewBox.height);

    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    std::vector<std::optional<PictureBox>> found(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        const pugi::xml_node element = index.element(distinct[i]);
        if (source.names->is(element, Ns::Sodipodi, "guide")) {
            found[i] = guideBox(element, unit, width, height);
            continue;
        }
        if (out.measured >= most) {
            ++out.leftOut;
            continue;
        }
        ++out.measured;
        // The element's own ink, drawn alone: the renderer's geometry queries
        // stretch the box of a straight line to the origin.
        const std::string ref = "#" + ids[i];
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> recording(
            cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        std::unique_ptr<cairo_t, CairoDeleter> measure(cairo_create(recording.get()));
        if (!rsvg_handle_render_layer(handle.get(), measure.get(), ref.c_str(), &viewport, &error)) {
            takeMessage(error);  // not rendered (e.g. inside a hidden branch): no box
            error = nullptr;
            continue;
        }
        PictureBox ink;
        cairo_recording_surface_ink_extents(recording.get(), &ink.x, &ink.y, &ink.width, &ink.height);
        if (ink.width > 0 || ink.height > 0) {
            found[i] = ink;
            continue;
        }
        // Drawn but without paint (no fill, no stroke): where its shape lies.
        RsvgRectangle inkRect{}, logical{};
        if (rsvg_handle_get_geometry_for_layer(handle.get(), ref.c_str(), &viewport, &inkRect, &logical, &error)) {
            if (logical.width > 0 || logical.height > 0) found[i] = PictureBox{logical.x, logical.y, logical.width, logical.height};
        } else {
            takeMessage(error);
            error = nullptr;
        }
    }
    for (std::size_t k = 0; k < ordinals.size(); ++k)
        if (ordinals[k] < index.size()) out.boxes[k] = found[slotOf[ordinals[k]]];
    return out;
}

}  // namespace dedover::host::svg
