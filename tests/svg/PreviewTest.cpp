// The preview picture: the document's size, the drawing, and a blue box
// around each selected element.
#include "SvgTestSupport.h"

#include "host/svg/SvgPreview.h"
#include "host/svg/SvgSource.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace dedover::host::svg::test {
namespace {

struct Png {
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface{nullptr, cairo_surface_destroy};
    int width() const { return cairo_image_surface_get_width(surface.get()); }
    int height() const { return cairo_image_surface_get_height(surface.get()); }
    // The pixel as 0xRRGGBB (the picture is opaque).
    uint32_t at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
    }
};

Png readPng(const std::string& path) {
    Png png;
    png.surface.reset(cairo_image_surface_create_from_png(path.c_str()));
    EXPECT_EQ(cairo_surface_status(png.surface.get()), CAIRO_STATUS_SUCCESS) << path;
    return png;
}

bool isBlue(uint32_t rgb) { return (rgb & 0xFF) > 0xC0 && ((rgb >> 16) & 0xFF) < 0x40; }
// Some blue in a pixel of the drawing that has none (a red fill, a black line):
// a one-pixel outline on a pixel boundary shares two pixels with what is under it.
bool tinted(uint32_t rgb) { return (rgb & 0xFF) >= 0x60; }

const char* const kBody = R"svg(<g id="L">
    <rect id="picked" x="20" y="20" width="40" height="30" fill="#ff0000"/>
    <rect x="80" y="20" width="20" height="30" fill="#00ff00"/>
    <path d="M10 70 L110 70" stroke="#000" id="line"/>
    <rect id="hidden" x="0" y="0" width="5" height="5" display="none"/></g>)svg";

TEST(Preview, DrawsTheDocumentAtItsSizeWithTheSelectionFramed) {
    ScratchDir dir;
    SvgDocument doc = loadBody(kBody, "width=\"120\" height=\"80\"");
    select(doc, {"picked", "/svg/g[1]/rect[2]", "hidden"});
    const std::string out = dir.file("preview.png");
    const PreviewResult result = renderPreview(doc, out);
    EXPECT_EQ(result.width, 120);
    EXPECT_EQ(result.height, 80);
    EXPECT_EQ(result.framed, 2u);  // the hidden rectangle draws nothing

    const Png png = readPng(out);
    ASSERT_EQ(png.width(), 120);
    ASSERT_EQ(png.height(), 80);
    EXPECT_EQ(png.at(40, 35), 0xFF0000u);  // the drawing itself
    EXPECT_EQ(png.at(5, 5), 0xFFFFFFu);    // and the page around it
    EXPECT_TRUE(isBlue(png.at(20, 35))) << std::hex << png.at(20, 35);  // the box's edges
    EXPECT_TRUE(isBlue(png.at(40, 20))) << std::hex << png.at(40, 20);
    EXPECT_TRUE(isBlue(png.at(80, 35))) << std::hex << png.at(80, 35);  // the element without an id
    EXPECT_FALSE(isBlue(png.at(10, 70)));                               // an unselected path has no box
    // The temporary id is only in the renderer's copy.
    EXPECT_EQ(doc.source->text.find("dedover-preview"), std::string::npos);
}

TEST(Preview, OutlinesEverySelectedElementAndBoxesOnlyAsManyAsAllowed) {
    ScratchDir dir;
    SvgDocument doc = loadBody(kBody, "width=\"120\" height=\"80\"");
    select(doc, {"picked", "line"});
    PreviewOptions options;
    options.maxFramed = 0;
    const PreviewResult result = renderPreview(doc, dir.file("outlines.png"), options);
    EXPECT_EQ(result.outlined, 2u);
    EXPECT_EQ(result.framed, 0u);
    const Png png = readPng(dir.file("outlines.png"));
    EXPECT_TRUE(tinted(png.at(20, 35))) << std::hex << png.at(20, 35);  // the rectangle's outline
    EXPECT_TRUE(tinted(png.at(60, 70))) << std::hex << png.at(60, 70);  // the line drawn over in blue
    EXPECT_EQ(png.at(40, 35), 0xFF0000u);                               // the fill stays as it was
    EXPECT_FALSE(tinted(png.at(80, 35))) << std::hex << png.at(80, 35); // an unselected rectangle
}

TEST(Preview, FitsLargeDocumentsAndUsesTheViewBoxWithoutASize) {
    ScratchDir dir;
    const SvgDocument big = loadBody(kBody, "width=\"12000\" height=\"8000\"");
    const PreviewResult scaled = renderPreview(big, dir.file("big.png"), {600});
    EXPECT_EQ(scaled.width, 600);
    EXPECT_EQ(scaled.height, 400);
    EXPECT_EQ(readPng(dir.file("big.png")).width(), 600);

    const SvgDocument boxed = loadBody(kBody, "viewBox=\"0 0 240 160\"");
    const PreviewResult viewBox = renderPreview(boxed, dir.file("boxed.png"));
    EXPECT_EQ(viewBox.width, 240);
    EXPECT_EQ(viewBox.height, 160);
}

TEST(Preview, RefusesToWriteOverTheInput) {
    ScratchDir dir;
    const std::string input = dir.file("in.svg");
    writeFile(input, svgWith(kBody));
    const SvgDocument doc = loadSvg(input);
    EXPECT_THROW(renderPreview(doc, input), SvgError);
    EXPECT_EQ(readFile(input), svgWith(kBody));
}

TEST(Preview, ADocumentTheRendererRefusesGivesAnErrorAndNoFile) {
    ScratchDir dir;
    const SvgDocument doc = loadBody(nested(50000, ""));
    try {
        renderPreview(doc, dir.file("deep.png"));
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_NE(e.message().find("cannot render the preview"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep.png")));
}

}  // namespace
}  // namespace dedover::host::svg::test
