// The preview picture: the document's size, the drawing, and a blue box
// around each selected element.
#include "SvgTestSupport.h"

#include "host/marking/SvgPreview.h"
#include "host/source/SvgSource.h"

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

// The preview of doc at the document's own size, written to `path`, and the
// picture read back from there.
struct Picture {
    PreviewResult result;
    Png png;
};

Picture renderAtItsSize(const SvgDocument& doc, const std::string& path) {
    PreviewOptions atItsSize;
    atItsSize.minDimension = 0;
    const PreviewResult result = renderPreview(doc, path, atItsSize);
    return {result, readPng(path)};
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
    const auto [result, png] = renderAtItsSize(doc, dir.file("preview.png"));
    EXPECT_EQ(result.width, 120);
    EXPECT_EQ(result.height, 80);
    EXPECT_EQ(result.framed, 2u);  // the hidden rectangle draws nothing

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
    options.minDimension = 0;
    options.pixelsPerBox = 1000000;  // not one box in a picture of 9600 pixels
    const PreviewResult result = renderPreview(doc, dir.file("outlines.png"), options);
    EXPECT_EQ(result.outlined, 2u);
    EXPECT_EQ(result.framed, 0u);
    EXPECT_EQ(result.note, "boxed 0 of 2 selected elements; every one is outlined");
    const Png png = readPng(dir.file("outlines.png"));
    EXPECT_TRUE(tinted(png.at(20, 35))) << std::hex << png.at(20, 35);  // the rectangle's outline
    EXPECT_TRUE(tinted(png.at(60, 70))) << std::hex << png.at(60, 70);  // the line drawn over in blue
    EXPECT_EQ(png.at(40, 35), 0xFF0000u);                               // the fill stays as it was
    EXPECT_FALSE(tinted(png.at(80, 35))) << std::hex << png.at(80, 35); // an unselected rectangle
}

TEST(Preview, FitsLargeDocumentsAndUsesTheViewBoxWithoutASize) {
    ScratchDir dir;
    const SvgDocument big = loadBody(kBody, "width=\"12000\" height=\"8000\"");
    PreviewOptions fit;
    fit.maxDimension = 600;
    const PreviewResult scaled = renderPreview(big, dir.file("big.png"), fit);
    EXPECT_EQ(scaled.width, 600);
    EXPECT_EQ(scaled.height, 400);
    EXPECT_EQ(readPng(dir.file("big.png")).width(), 600);

    const SvgDocument boxed = loadBody(kBody, "viewBox=\"0 0 240 160\"");
    PreviewOptions atItsSize;
    atItsSize.minDimension = 0;
    const PreviewResult viewBox = renderPreview(boxed, dir.file("boxed.png"), atItsSize);
    EXPECT_EQ(viewBox.width, 240);
    EXPECT_EQ(viewBox.height, 160);
}

// A 16 x 16 icon is drawn large enough to be seen, or as wide as asked.
TEST(Preview, ScalesSmallDrawingsUpAndTakesAWidth) {
    ScratchDir dir;
    SvgDocument icon = loadBody(R"(<rect id="half" width="8" height="16" fill="#ff0000"/>)", "width=\"16\" height=\"16\"");
    select(icon, {"half"});
    const PreviewResult large = renderPreview(icon, dir.file("large.png"));
    EXPECT_EQ(large.width, 512);
    EXPECT_EQ(large.height, 512);
    const Png png = readPng(dir.file("large.png"));
    EXPECT_EQ(png.at(128, 256), 0xFF0000u);  // the left half, drawn 32 times its size
    EXPECT_EQ(png.at(384, 256), 0xFFFFFFu);
    EXPECT_TRUE(isBlue(png.at(255, 300))) << std::hex << png.at(255, 300);  // the box's right edge

    PreviewOptions wide;
    wide.width = 100;
    const SvgDocument page = loadBody(kBody, "width=\"120\" height=\"80\"");
    const PreviewResult narrow = renderPreview(page, dir.file("narrow.png"), wide);
    EXPECT_EQ(narrow.width, 100);
    EXPECT_EQ(narrow.height, 67);
    EXPECT_EQ(readPng(dir.file("narrow.png")).width(), 100);
}

// A selected guide is a line across the whole page: a vertical one at x = 40
// and, measured up from the bottom of the page, a horizontal one at y = 20.
TEST(Preview, DrawsSelectedGuidesAcrossThePage) {
    ScratchDir dir;
    SvgDocument doc = loadBody(R"(<sodipodi:namedview id="view">
        <sodipodi:guide id="upright" position="40,80" orientation="1,0"/>
        <sodipodi:guide id="level" position="0,20" orientation="0,1"/>
        <sodipodi:guide id="unpicked" position="90,0" orientation="1,0"/>
      </sodipodi:namedview>)" + std::string(kBody), "width=\"120\" height=\"80\"");
    select(doc, {"upright", "level"});
    const auto [result, png] = renderAtItsSize(doc, dir.file("guides.png"));
    EXPECT_EQ(result.guides, 2u);
    EXPECT_EQ(result.note, "");
    for (int y : {0, 10, 79}) EXPECT_TRUE(tinted(png.at(40, y))) << y << " " << std::hex << png.at(40, y);
    for (int x : {0, 70, 119}) EXPECT_TRUE(tinted(png.at(x, 60))) << x << " " << std::hex << png.at(x, 60);
    EXPECT_EQ(png.at(90, 5), 0xFFFFFFu);  // an unselected guide is not drawn
    EXPECT_EQ(png.at(5, 20), 0xFFFFFFu);  // the page is not flipped
}

// Every selected element gets its box, as long as the boxes can be told
// apart; past one box per 32 x 32 pixels the picture says how many it drew.
TEST(Preview, BoxesEverySelectedElementOrSaysHowManyItBoxed) {
    ScratchDir dir;
    std::string cells;
    for (int i = 0; i < 800; ++i)
        cells += "<rect id=\"c" + std::to_string(i) + "\" x=\"" + std::to_string(i % 40 * 30 + 5) + "\" y=\"" +
                 std::to_string(i / 40 * 30 + 5) + "\" width=\"20\" height=\"20\" fill=\"#ccc\"/>";
    struct Case {
        const char* size;
        std::size_t framed;
        const char* note;
    };
    for (const Case& c : {Case{"width=\"1600\" height=\"800\"", 800, ""},
                          Case{"width=\"300\" height=\"150\" viewBox=\"0 0 1200 600\"", 128,
                               "boxed 128 of 800 selected elements; every one is outlined"}}) {
        SvgDocument doc = loadBody("<g id=\"L\">" + cells + "</g>", c.size);
        for (int i = 0; i < 800; ++i) doc.document->find("c" + std::to_string(i))->userAttrs |= kArtSelected;
        const PreviewResult result = renderPreview(doc, dir.file("cells.png"));
        EXPECT_EQ(result.outlined, 800u) << c.size;
        EXPECT_EQ(result.framed, c.framed) << c.size;
        EXPECT_EQ(result.note, c.note) << c.size;
        if (*c.note) {
            const Png png = readPng(dir.file("cells.png"));
            int blueInBand = 0;
            for (int x = 0; x < png.width(); ++x)
                for (int y = 0; y < 18; ++y) blueInBand += isBlue(png.at(x, y));
            EXPECT_GT(blueInBand, 50) << "the note is written along the top";
        }
    }
}

// What would keep the renderer busy for minutes, or take gigabytes, is
// refused before it starts: the drawing is named with the bound it passes.
TEST(Preview, RefusesDrawingsPastItsBounds) {
    ScratchDir dir;
    const std::string words(50000, 'w');  // one text element: minutes and gigabytes for the renderer
    struct Case {
        const char* name;
        std::string body;
        PreviewLimits limits;
        const char* message;
    };
    PreviewLimits fewRules;
    fewRules.maxRuleElementPairs = 17;
    PreviewLimits littleText;
    littleText.maxTextLayout = 22;  // "hello" and "world": 5 * sqrt(5) each, 22.4
    PreviewLimits narrow;
    narrow.maxSide = 400;
    const std::string sheet = "<style>.a{fill:red} .b, rect{fill:blue}</style>";  // three selectors
    PreviewLimits fewElements;
    fewElements.maxElements = 3;
    PreviewLimits fewAttributes;
    fewAttributes.maxAttributeWork = 40;  // the root's five namespace declarations count 25
    PreviewLimits fewNamespaces;
    fewNamespaces.maxNamespacesInScope = 6;  // the root declares five
    PreviewLimits shallow;
    shallow.maxStyleNesting = 2;
    PreviewLimits fewPixels;
    fewPixels.maxImagePixels = 100000;
    // A 300 x 200 GIF and a 640 x 480 JPEG (a JFIF segment before its frame), as far as their headers go.
    const std::string images =
        "<image href=\"data:image/gif;base64,R0lGODlhLAHIAAAAADs=\"/>"
        "<image xlink:href=\" data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAA\n  AQABAAD/wAALCAHgAoABAREA/9k=\"/>";
    for (const Case& c : {Case{"LongText", "<text>" + words + "</text>", {},
                               "a text element of 50000 characters; at most 10000 are drawn"},
                          Case{"TextInAll", "<text>hello</text><text>wo<tspan>rld</tspan></text>", littleText,
                               "too much text to lay out: 2 text elements of 10 characters in all (at most 22 "},
                          Case{"RulesTimesElements", sheet + "<rect/><rect/><rect/><rect/>", fewRules,
                               "3 style rules over 6 elements; at most 17 rule-element pairs are drawn"},
                          Case{"Picture", "<rect width=\"9\" height=\"9\"/>", narrow,
                               "the picture would be 512 x 512 pixels; at most 400 on a side"},
                          Case{"Elements", "<rect/><rect/><rect/>", fewElements,
                               "4 elements; the renderer loads at most 4 (with the outline it adds)"},
                          Case{"Attributes", "<rect a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\"/>", fewAttributes,
                               "elements with too many attributes: 6 on one element (at most 40 in the sum"},
                          Case{"Namespaces", "<g xmlns:a=\"urn:a\"><g xmlns:b=\"urn:b\"><rect/></g></g>", fewNamespaces,
                               "7 namespace declarations in scope at one element; at most 6"},
                          // Comments and strings do not count; a sheet in pieces is one sheet.
                          Case{"Nesting", "<style>/* (((( */ rect[a='(((('], rect:not(<![CDATA[:not(]]>:not(g))) {}</style>",
                               shallow, "a style sheet with parentheses nested 3 deep; at most 2"},
                          Case{"Images", images, fewPixels,
                               "2 embedded images of 367200 pixels in all; at most 100000"}}) {
        const SvgDocument doc = loadBody(c.body);
        PreviewOptions options;
        options.limits = c.limits;
        try {
            renderPreview(doc, dir.file("refused.png"), options);
            ADD_FAILURE() << c.name;
        } catch (const SvgError& e) {
            EXPECT_NE(e.message().find(std::string("no preview: ") + c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("refused.png"))) << c.name;
    }
    // Just within the bounds: drawn.
    PreviewLimits enough;
    enough.maxTextLayout = 23;
    PreviewOptions options;
    options.limits = enough;
    EXPECT_NO_THROW(renderPreview(loadBody("<text>hello</text><text>world</text>"), dir.file("drawn.png"), options));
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

// A box is the element's own, whatever draws it through a group of the whole
// picture: its opacity, a group's, a mask, a filter. (Measured through such a
// group, the box was the picture's edge, or none for a mask.)
TEST(Preview, BoxesComeFromEachElementsOwnGeometryWhateverItsOpacity) {
    ScratchDir dir;
    SvgDocument doc = loadBody(R"svg(<defs><mask id="m"><rect width="120" height="80" fill="#fff"/></mask>
        <filter id="f"><feGaussianBlur stdDeviation="0.1"/></filter></defs>
      <g id="L">
        <rect id="faint" opacity=".2" x="10" y="10" width="20" height="20" fill="#f00"/>
        <g opacity=".5"><rect id="inner" x="40" y="10" width="20" height="20" fill="#0f0"/></g>
        <rect id="masked" mask="url(#m)" x="70" y="10" width="20" height="20" fill="#00f"/>
        <rect id="blurred" filter="url(#f)" x="10" y="45" width="20" height="20" fill="#f0f"/>
      </g>)svg", "width=\"120\" height=\"80\"");
    select(doc, {"faint", "inner", "masked", "blurred"});
    const auto [result, png] = renderAtItsSize(doc, dir.file("opacity.png"));
    EXPECT_EQ(result.framed, 4u);
    // Each box's corner handle, where the element's own box has its corner.
    for (const auto& [x, y] : {std::pair{10, 10}, {40, 10}, {70, 10}, {10, 45}})
        EXPECT_TRUE(isBlue(png.at(x, y))) << x << "," << y << " " << std::hex << png.at(x, y);
    // Nothing frames the picture's edge.
    for (const auto& [x, y] : {std::pair{0, 40}, {119, 40}, {60, 0}, {60, 79}})
        EXPECT_FALSE(isBlue(png.at(x, y))) << x << "," << y << " " << std::hex << png.at(x, y);
}

// A guide shows on a dark page as on a light one: dashed in a light and a
// dark tone, with a handle where it meets each edge of the picture.
TEST(Preview, GuidesShowOnAnyBackgroundWithAHandleAtEachEnd) {
    ScratchDir dir;
    SvgDocument doc = loadBody(R"(<sodipodi:namedview id="view">
        <sodipodi:guide id="upright" position="40,80" orientation="1,0"/>
      </sodipodi:namedview>
      <rect x="0" y="0" width="120" height="80" fill="#000"/>)", "width=\"120\" height=\"80\"");
    select(doc, {"upright"});
    const auto [result, png] = renderAtItsSize(doc, dir.file("dark.png"));
    ASSERT_EQ(result.guides, 1u);
    auto light = [](uint32_t rgb) { return (rgb & 0xFF) > 0xC0 && ((rgb >> 8) & 0xFF) > 0xC0 && (rgb >> 16) > 0xC0; };
    auto darkTone = [](uint32_t rgb) { return rgb != 0 && (rgb >> 16) < 0x40 && (rgb & 0xFF) > 0x60; };
    int lightPixels = 0, darkPixels = 0;
    for (int y = 10; y < 70; ++y) {
        lightPixels += light(png.at(40, y));
        darkPixels += darkTone(png.at(40, y));
    }
    EXPECT_GT(lightPixels, 20);  // shows on the black page
    EXPECT_GT(darkPixels, 20);   // and would on a white one
    EXPECT_EQ(png.at(60, 40), 0u);  // the page itself
    // The handles: light squares, rimmed dark, at the top and bottom edges.
    for (int y : {3, 76}) {
        EXPECT_TRUE(light(png.at(39, y))) << y << " " << std::hex << png.at(39, y);
        EXPECT_TRUE(darkTone(png.at(37, y))) << y << " " << std::hex << png.at(37, y);
    }
}

// A selected subpath is boxed alone, under its element's transforms: the two
// dots of a division sign, not the bar between them.
TEST(Preview, BoxesASelectedSubpathAlone) {
    ScratchDir dir;
    SvgDocument doc = loadBody(R"svg(<g id="L" transform="translate(10 0)">
        <path id="divide" fill="#000" transform="scale(2)"
              d="M25 5 h10 v10 h-10 z m-15 15 h40 v4 h-40 z M25 30 h10 v10 h-10 z"/></g>)svg",
                               "width=\"120\" height=\"90\"");
    select(doc, {"divide#subpath1", "divide#subpath3"});
    const auto [result, png] = renderAtItsSize(doc, dir.file("divide.png"));
    EXPECT_EQ(result.framed, 2u);
    // The dots: (25,5)-(35,15) and (25,30)-(35,40), doubled, then moved 10 right.
    // A box's corner handle reaches a pixel inside the fill where the
    // element's outline (two pixels wide at this scale) does not.
    for (const auto& [x, y] : {std::pair{61, 11}, {78, 28}, {61, 61}, {78, 78}})
        EXPECT_TRUE(isBlue(png.at(x, y))) << x << "," << y << " " << std::hex << png.at(x, y);
    // No box around the bar, (10,20)-(50,24) doubled and moved, nor round the whole path.
    for (const auto& [x, y] : {std::pair{31, 41}, {108, 46}, {30, 10}})
        EXPECT_FALSE(isBlue(png.at(x, y))) << x << "," << y << " " << std::hex << png.at(x, y);
    // The copies that measured the dots are only in the renderer's text.
    EXPECT_EQ(doc.source->text.find("dedover-subpath"), std::string::npos);
}

}  // namespace
}  // namespace dedover::host::svg::test
