// The renderer the previews use (librsvg) on the table of path data cases
// (PathDataCases.h): its bounds of each path are the table's, so the table's
// subpaths are read where librsvg reads them.
#include "PathDataCases.h"

#include <librsvg/rsvg.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dedover::host::svg::test {
namespace {

struct Bounds {
    double x, y, width, height;
};

// librsvg's bounds of the path (its logical rectangle: the geometry, no
// stroke) in the document's coordinates (the layer's geometry: the element's
// own is moved to the origin).
Bounds rendererBounds(const char* d) {
    const std::string svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">") +
                            "<path id=\"p\" d=\"" + d + "\"/></svg>";
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error), g_object_unref);
    EXPECT_NE(handle, nullptr) << (error ? error->message : "");
    const RsvgRectangle viewport{0, 0, 100, 100};
    RsvgRectangle ink{}, logical{};
    if (handle && !rsvg_handle_get_geometry_for_layer(handle.get(), "#p", &viewport, &ink, &logical, &error))
        ADD_FAILURE() << (error ? error->message : "no geometry");
    if (error) g_error_free(error);
    return {logical.x, logical.y, logical.width, logical.height};
}

class PathDataRenderer : public testing::TestWithParam<PathDataCase> {};

TEST_P(PathDataRenderer, GivesTheBoundsOfTheTable) {
    const PathDataCase& c = GetParam();
    const Bounds b = rendererBounds(c.d);
    // librsvg's path extents are in cairo's fixed point (1/256).
    const double tolerance = 1.0 / 128;
    EXPECT_NEAR(b.x, c.x, tolerance) << c.d;
    EXPECT_NEAR(b.y, c.y, tolerance) << c.d;
    EXPECT_NEAR(b.width, c.width, tolerance) << c.d;
    EXPECT_NEAR(b.height, c.height, tolerance) << c.d;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathDataRenderer, testing::ValuesIn(kPathDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dedover::host::svg::test
