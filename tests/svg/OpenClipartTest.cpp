// Real drawings from Debian's openclipart-svg package (public domain), read
// where the package puts them: every one loads, and chosen ones show what
// real files do (entity DOCTYPEs, old-style guides, style sheets, clones).
// Skipped, with a note, where the package is not installed.
#include "SvgTestSupport.h"

#include "host/marking/SvgMarking.h"
#include "host/source/SvgSource.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dedover::host::svg::test {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
const char* const kClipArt = "Z:/usr/share/openclipart/svg";  // the Linux file system, as Wine shows it
#else
const char* const kClipArt = "/usr/share/openclipart/svg";
#endif

bool haveClipArt() {
    std::error_code ec;
    return fs::is_directory(kClipArt, ec);
}

#define REQUIRE_CLIP_ART()                                                                                     \
    if (!haveClipArt())                                                                                        \
    GTEST_SKIP() << kClipArt << " is missing: install Debian's openclipart-svg package (scripts/install-deps)"

std::string clipArt(const std::string& file) { return std::string(kClipArt) + "/" + file; }

// How many art objects of each type the drawing has, guides apart.
std::map<std::string, int> census(const SvgDocument& doc) {
    std::map<std::string, int> out;
    for (const Art* art : doc.document->preorder()) {
        if (!art->parent) ++out["layer"];
        else if (art->guide) ++out["guide"];
        else ++out[artTypeName(art->type)];
    }
    return out;
}

TEST(OpenClipart, EveryDrawingLoadsAndComesOutAsItWent) {
    REQUIRE_CLIP_ART();
    std::vector<std::string> failures;
    std::size_t loaded = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(kClipArt, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if ((ext != ".svg" && ext != ".svgz") || !it->is_regular_file(ec)) continue;
        const std::string path = it->path().generic_string();
        try {
            const SvgDocument doc = loadSvg(path);
            if (markedText(doc) != readFile(path)) failures.push_back(path + ": the unmarked output differs from the file");
            ++loaded;
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        }
    }
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_GT(loaded, 8000u);
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i) ADD_FAILURE() << failures[i];
    EXPECT_EQ(failures.size(), 0u);
}

struct Chosen {
    const char* file;
    const char* shows;
    std::map<std::string, int> census;
};

void PrintTo(const Chosen& c, std::ostream* os) { *os << c.file; }

const Chosen kChosen[] = {
    {"office/floppy_frederic_moser_01.svg", "a DOCTYPE declaring the exporter's namespaces as entities",
     {{"group", 7}, {"layer", 1}, {"path", 12}, {"text", 1}}},
    {"science/chemical_science_experience_01.svg", "a guide written as orientation=\"horizontal\"",
     {{"guide", 1}, {"layer", 3}, {"path", 4}}},
    {"geography/ukrainian_map_stepan_kli_01.svg", "fills and strokes from a style sheet's classes",
     {{"layer", 1}, {"path", 1}}},
    {"recreation/dartboard_ruud_steltenpo_01.svg", "clones of clones",
     {{"group", 202}, {"layer", 2}, {"path", 109}, {"plugin", 180}, {"text", 20}}},
};

class ChosenDrawing : public ::testing::TestWithParam<Chosen> {};

TEST_P(ChosenDrawing, HasTheExpectedArt) {
    REQUIRE_CLIP_ART();
    const Chosen& c = GetParam();
    const SvgDocument doc = loadSvg(clipArt(c.file));
    EXPECT_EQ(census(doc), c.census) << c.shows;

}

INSTANTIATE_TEST_SUITE_P(Svg, ChosenDrawing, ::testing::ValuesIn(kChosen), [](const auto& info) {
    std::string name = fs::path(info.param.file).stem().string();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(OpenClipart, ChosenFactsOfRealFiles) {
    REQUIRE_CLIP_ART();
    // The entity DOCTYPE is in the text, and the marks go around it.
    SvgDocument floppy = loadSvg(clipArt("office/floppy_frederic_moser_01.svg"));
    EXPECT_NE(floppy.source->text.find("<!ENTITY ns_svg"), std::string::npos);

    // The old guide is on the guides' layer.
    const SvgDocument chemistry = loadSvg(clipArt("science/chemical_science_experience_01.svg"));
    const Art& guide = artAt(chemistry, "guide4920");
    EXPECT_TRUE(guide.guide);
    EXPECT_EQ(guide.layer->name, "Guides");

    // class="fil0 str0": fill #2D3782 and a white stroke 3 wide, from the sheet.
    const SvgDocument map = loadSvg(clipArt("geography/ukrainian_map_stepan_kli_01.svg"));
    const Art* styled = nullptr;
    for (const Art* art : map.document->preorder())
        if (art->type == ArtType::Path && !styled) styled = art;
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->style().fillPaint, 1);
    EXPECT_EQ(styled->style().strokePaint, 1);
    EXPECT_DOUBLE_EQ(styled->style().stroke.width, 3);

    // Each ring clones "outer", itself a clone of SLICE: the copy holds the slice's path.
    const SvgDocument dartboard = loadSvg(clipArt("recreation/dartboard_ruud_steltenpo_01.svg"));
    const Art& slice = artAt(dartboard, "/svg/g[1]/g[1]/g[1]/use[2]#clone/outer#clone/SLICE");
    EXPECT_EQ(slice.type, ArtType::Path);
    EXPECT_EQ(dartboard.document->locator(*slice.parent), "/svg/g[1]/g[1]/g[1]/use[2]#clone/outer#result");
}

}  // namespace
}  // namespace dedover::host::svg::test
