// Drawings at the loader's bounds, generated here rather than kept as files:
// two million art objects (never capped) and elements nested 100,000 levels
// deep (the nesting bound). Each loads, a filter runs on it through the
// plug-in ("Select Paths"; "Select Groups", whose walks go all the way down,
// on the deep one), and the marked output carries one mark per selected
// element.
#include "selection/SmallStack.h"
#include "support/PluginUnderTest.h"

#include "host/mapping/SvgLoader.h"
#include "host/marking/SvgMarking.h"

#include <gtest/gtest.h>

#include <string>

namespace dedover::test {
namespace {

using namespace dedover::host;

constexpr const char* kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g id=\"L\">\n";
constexpr const char* kTail = "</g>\n</svg>\n";

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Loads text, runs the filter on a small stack (no walk may grow with the
// drawing) and gives back the drawing with the selection in it.
svg::SvgDocument runOn(const std::string& text, const char* name, const char* filter = "Select Paths") {
    svg::SvgDocument drawing = svg::loadSvgString(text, name);
    PluginSession session(pluginPath());
    session.trace().setRecording(false);
    session.openDocument(std::move(drawing.document));
    EXPECT_EQ(session.startup(), 0);
    AIErr result = -1;
    runOnStackOf(512 * 1024, [&] { result = session.runFilter(filter); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(session.shutdown(), 0);
    drawing.document = session.closeDocument();
    return drawing;
}

// 400,000 paths of four subpaths: 2,000,000 art objects and a layer.
TEST(LargeDrawing, TwoMillionObjects) {
    constexpr int kPaths = 400000;
    std::string text = kHead;
    text.reserve(static_cast<std::size_t>(kPaths) * 40);
    for (int i = 0; i < kPaths; ++i) text += "<path d=\"M0 0L1 1M2 2L3 3M4 4L5 5M6 6L7 7\"/>\n";
    text += kTail;

    const svg::SvgDocument drawing = runOn(text, "two-million.svg");
    EXPECT_EQ(drawing.document->artCount(), 2000001u);
    // Each compound path's members are selected: every element is marked, with its four parts.
    const std::string marked = svg::markedText(drawing);
    EXPECT_EQ(count(marked, "data-dedover-selected=\"subpath1 subpath2 subpath3 subpath4\""),
              static_cast<std::size_t>(kPaths));
}

// The root, 99,998 groups and a path: 100,000 levels, as deep as a file may be.
// The outermost group is the layer.
std::string hundredThousandLevels() {
    constexpr int kGroups = 99998;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < kGroups; ++i) text += "<g>";
    text += "<path id=\"deep\" d=\"M0 0L1 1\"/>";
    for (int i = 0; i < kGroups; ++i) text += "</g>";
    return text + "</svg>\n";
}

TEST(LargeDrawing, HundredThousandLevels) {
    const std::string text = hundredThousandLevels();
    const svg::SvgDocument drawing = runOn(text, "deep.svg");
    const Art* deep = drawing.document->find("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->selected());
    EXPECT_EQ(drawing.document->selection().size(), 1u);
    const std::string marked = svg::markedText(drawing);
    EXPECT_EQ(marked.size(), text.size() + std::string(" data-dedover-selected=\"\"").size());
    EXPECT_NE(marked.find("<path id=\"deep\" d=\"M0 0L1 1\" data-dedover-selected=\"\"/>"), std::string::npos);
}

// The outermost group below the layer has everything inside it marked, not
// itself: the other 99,996 groups and the path.
TEST(LargeDrawing, HundredThousandLevelsOfGroups) {
    const std::string text = hundredThousandLevels();
    const svg::SvgDocument drawing = runOn(text, "deep.svg", "Select Groups");
    EXPECT_EQ(drawing.document->selection().size(), 99997u);
    EXPECT_TRUE(drawing.document->find("deep")->selected());
    const std::string marked = svg::markedText(drawing);
    EXPECT_EQ(count(marked, "<g data-dedover-selected=\"\">"), 99996u);
}

}  // namespace
}  // namespace dedover::test
