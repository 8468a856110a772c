// Files written the way drawing programs write them (see files/LICENSE):
// they load into the expected art, survive marking byte for byte, and render.
#include "SvgTestSupport.h"

#include "host/marking/SvgMarking.h"
#include "host/marking/SvgPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace dedover::host::svg::test {
namespace {

// Loads whole SVG files from the test directory and follows each through three stages: the art it
// maps to, the text written back with and without a selection, and the rendered preview. Selecting
// means setting the kArtSelected bit in userAttrs, which has to happen before markedText or
// renderPreview is called. The small set of files in kFiles has complete expected outlines, while
// the files under real are checked for unchanged text, some path art, layer names and counts of
// live objects.
struct DrawingFile {
    const char* file;
    int width, height;  // of the preview (at least 512 on the longer side)
    // Two spaces for each level of nesting. Art made from an element carries a suffix after its
    // locator, such as #result, #effect, #clone/rect2 or #subpath1; elements without an id appear
    // by path, as in /svg/g[2]/rect[1].
    const char* outline;
};

void PrintTo(const DrawingFile& f, std::ostream* os) { *os << f.file; }

const DrawingFile kFiles[] = {
    {"layered-drawing.svg", 794, 560,
     "layer:Background not-editable\n  rect1 path closed\n"
     "layer:Shapes\n  rect2 path closed\n  path1 path\n  path2 compound\n    path2#subpath1 path closed\n"
     "    path2#subpath2 path closed\n  use1 plugin\n    use1#result group\n      use1#clone/rect2 path closed\n"
     "  g1 group\n    circle1 path closed\n    ellipse1 path closed locked\n"
     "  path3 plugin\n    path3#result group\n      path3#effect path\n  rect3 mesh\n  text1 text\n"
     "layer:Notes not-visible\n  path4 path\n"
     "layer:Guides\n  guide1 path guide\n  guide2 path guide locked\n"},
    {"older-editor.svg", 512, 384,
     "layer:Layer 1\n  path10 path closed\n  path12 path closed\n  path14 path\n  flowRoot1 text\n"
     "  image1 placed\n  use5 plugin\n    use5#result group\n      use5#clone/symbol1 group\n"
     "        use5#clone/rect10 path closed\n  a1 group\n    text2 text\n"
     "layer:Guides not-editable\n  guide3 path guide\n"},
    {"layered-export.svg", 512, 384,
     "layer:Background not-editable\n  /svg/g[1]/rect[1] path closed\n"
     "layer:Artwork\n  /svg/g[2]/rect[1] path closed\n  /svg/g[2]/polyline[1] path\n  /svg/g[2]/line[1] path\n"
     "  /svg/g[2]/path[1] compound\n    /svg/g[2]/path[1]#subpath1 path closed\n"
     "    /svg/g[2]/path[1]#subpath2 path closed\n  /svg/g[2]/g[1] group\n"
     "    /svg/g[2]/g[1]/circle[1] path closed\n    /svg/g[2]/g[1]/circle[2] path closed\n"
     "  /svg/g[2]/text[1] text\n"
     "layer:Hidden not-visible\n  /svg/g[3]/rect[1] path closed\n"},
};

std::string pathOf(const char* file) { return std::string(DEDOVER_SVG_TEST_FILES) + "/" + file; }

class DrawingFiles : public ::testing::TestWithParam<DrawingFile> {};

TEST_P(DrawingFiles, LoadIntoTheExpectedArt) {
    const SvgDocument doc = loadSvg(pathOf(GetParam().file));
    EXPECT_EQ(outline(doc), GetParam().outline);
}

TEST_P(DrawingFiles, MarkingEverythingAddsOnlyTheAttribute) {
    const std::string path = pathOf(GetParam().file);
    SvgDocument doc = loadSvg(path);
    // With nothing selected the output must be the file itself, so what differs further down comes
    // from the marks.
    EXPECT_EQ(markedText(doc), readFile(path));
    // The bit is added with |= so that flags set while loading stay as they are.
    for (Art* art : doc.document->preorder()) art->userAttrs |= kArtSelected;
    const std::string marked = markedText(doc);
    // Without this check, marking that wrote nothing would pass the comparison below.
    EXPECT_NE(marked, readFile(path));
    // The pattern takes the space before the attribute along with it. A reordered attribute or a
    // changed blank elsewhere would remain and fail the comparison.
    EXPECT_EQ(std::regex_replace(marked, std::regex(" data-dedover-selected=\"[^\"]*\""), ""), readFile(path));
}

TEST_P(DrawingFiles, RenderAPreview) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so on Windows the lines below are compiled but not run.
    GTEST_SKIP() << "the Windows build renders no previews (it has no librsvg)";
#endif
    ScratchDir dir;
    SvgDocument doc = loadSvg(pathOf(GetParam().file));
    // Selected before rendering, since the test expects more than three framed objects in the
    // result.
    for (Art* art : doc.document->preorder()) art->userAttrs |= kArtSelected;
    const PreviewResult result = renderPreview(doc, dir.file("preview.png"));
    EXPECT_EQ(result.width, GetParam().width);
    EXPECT_EQ(result.height, GetParam().height);
    EXPECT_GT(result.framed, 3u);
}

INSTANTIATE_TEST_SUITE_P(Svg, DrawingFiles, ::testing::ValuesIn(kFiles), [](const auto& info) {
    std::string name = info.param.file;
    // Test names may not hold dots or hyphens: layered-drawing.svg becomes layereddrawing. Two
    // files that differ just in these would clash.
    name = name.substr(0, name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
});

TEST(DrawingFiles, StylesFromTheFiles) {
    const SvgDocument drawing = loadSvg(pathOf("layered-drawing.svg"));
    EXPECT_EQ(artAt(drawing, "path1").style().fillPaint, 0);
    // Two dash entries mean dashed, and a length of 0, as for rect2, means solid.
    EXPECT_EQ(artAt(drawing, "path1").style().stroke.dash.length, 2);
    EXPECT_EQ(artAt(drawing, "rect2").style().stroke.dash.length, 0);
    EXPECT_EQ(artAt(drawing, "circle1").style().fill.color.kind, kGradientColor);
    EXPECT_EQ(artAt(drawing, "circle1").style().strokePaint, 0);

    const SvgDocument exported = loadSvg(pathOf("layered-export.svg"));
    // A reference into the loaded document, so exported has to outlive it.
    const Art& rect = artAt(exported, "/svg/g[2]/rect[1]");
    EXPECT_EQ(rect.style().fillPaint, 1);
    // Colour channels are floats from 0 to 1: 0xE6 is 230, which gives about 0.902.
    EXPECT_FLOAT_EQ(rect.style().fill.color.value[0], 0xE6 / 255.0f);
    EXPECT_EQ(rect.style().strokePaint, 0);
    const Art& line = artAt(exported, "/svg/g[2]/line[1]");
    EXPECT_EQ(line.style().fillPaint, 0);
    EXPECT_EQ(line.style().strokePaint, 1);
    EXPECT_EQ(line.style().stroke.dash.length, 2);
    EXPECT_FLOAT_EQ(artAt(exported, "/svg/g[2]/polyline[1]").style().stroke.width, 2);
    EXPECT_FLOAT_EQ(artAt(exported, "/svg/g[2]/polyline[1]").style().stroke.miterLimit, 10);
}

// Files a drawing program really wrote (files/real/LICENSE): each loads, has
// paths on a layer, and comes back byte for byte when nothing is selected.
TEST(RealDrawingFiles, LoadAndSurviveMarkingUnchanged) {
    const std::filesystem::path dir = std::filesystem::path(DEDOVER_SVG_TEST_FILES) / "real";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Passes over what is not a drawing, such as the licence text.
        if (entry.path().extension() != ".svg") continue;
        // The loop runs over many files in no fixed order, so a failure has to name the one it is
        // about.
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const SvgDocument doc = loadSvg(entry.path().string());
        const auto art = doc.document->preorder();
        EXPECT_TRUE(std::any_of(art.begin(), art.end(), [](const Art* a) { return a->type == ArtType::Path; }));
        EXPECT_EQ(markedText(doc), readFile(entry.path().string()));
    }
    // An empty or nearly empty directory would otherwise pass without having tested anything.
    EXPECT_GE(files, 3);
}

// The drawing program's own examples use its layers, path effects and clones.
TEST(RealDrawingFiles, KeepTheirLayersAndLiveObjects) {
    const struct {
        const char* file;
        const char* layer;
        // The exact number of PluginArt objects in the whole tree, both clones and path effects.
        std::size_t liveObjects;
    } cases[] = {
        {"live-path-effects-curvestitch.svg", "Layer 1", 3},
        {"art-nouveau-P3.svg", "Layer 1", 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const SvgDocument doc = loadSvg((std::filesystem::path(DEDOVER_SVG_TEST_FILES) / "real" / c.file).string());
        const auto& layers = doc.document->layers();
        // Looks for one layer of that name; the file may have others.
        EXPECT_TRUE(std::any_of(layers.begin(), layers.end(), [&](const Layer* l) { return l->name == c.layer; }));
        const auto art = doc.document->preorder();
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(art.begin(), art.end(),
                                                         [](const Art* a) { return a->type == ArtType::PluginArt; })),
                  c.liveObjects);
    }
}

}  // namespace
}  // namespace dedover::host::svg::test
