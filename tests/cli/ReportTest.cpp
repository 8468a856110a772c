// dedover report's files: a page per drawing and an index, self-contained,
// with none of the drawing's markup in them, and the bounds the page names.
// (The page in a real browser: tests/report.)
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace dedover::clitest {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Each test works in a folder of its own that starts with nothing but the example drawing, copied
// in as poster.svg. The tool runs inside that folder, so the names in its arguments and in what it
// prints are relative to it.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The running test's name goes into the path, so tests of this fixture can run side by
        // side. What an earlier run left is removed first, as copy_file fails when its target
        // exists; the folder stays after the test.
        dir = (fs::path(CLI_TEST_WORK_DIR) / (std::string("ReportTest.") + info->name())).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(DEDOVER_EXAMPLE, path("poster.svg"));
    }
    // The test process does not change its own folder, so its reads and writes go through this,
    // while the tool's arguments stay relative.
    std::string path(const std::string& name) const { return (fs::path(dir) / name).string(); }
    ToolResult run(const Lines& args) const { return runTool(args, dir); }
    std::string dir;
};

// The page's data: what its script shows.
nlohmann::json dataOf(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"report-data\">";
    const std::size_t at = page.find(open);
    // Without the data block the result is a null value, and at() on that throws, which fails the
    // test.
    if (at == std::string::npos) return {};
    const std::size_t from = at + open.size();
    // The block ends at the first closing tag, as in a browser: a raw one inside the data would
    // cut the JSON short and make parse throw.
    return nlohmann::json::parse(page.substr(from, page.find("</script>", from) - from));
}

TEST_F(ReportTest, APageHoldsEverythingAndLoadsNothing) {
    const ToolResult r = run({"report", "poster.svg", "-o", "poster.html"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "poster.html\n");
    const std::string page = readFile(path("poster.html"));
    EXPECT_NE(page.find("content=\"default-src 'none'; img-src data:;"), std::string::npos);
    EXPECT_NE(page.find("src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    // Nothing that could be fetched: no URL but the data: one, no markup of the drawing.
    EXPECT_FALSE(std::regex_search(page, std::regex(R"((src|href)\s*=\s*"(?!data:))")));
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    // This holds although the kind read below contains "<path>": the data must spell its "<" as an
    // escape, which the JSON parser turns back.
    EXPECT_EQ(page.find("<path"), std::string::npos);
    const nlohmann::json data = dataOf(page);
    // This has to be an ASSERT: data is const, and operator[] on a const JSON array does not check
    // its index.
    ASSERT_EQ(data.at("filters").size(), 15u);
    EXPECT_EQ(data.at("filters")[3].at("title"), "Select Open Paths");
    const nlohmann::json& trail = data.at("filters")[3].at("objects")[0];
    EXPECT_EQ(trail.at("locator"), "trail");
    ASSERT_EQ(trail.at("box").size(), 4u);
    EXPECT_GT(trail.at("box")[2].get<double>(), 10);
    EXPECT_EQ(trail.at("line"), 72);
    EXPECT_EQ(trail.at("kind"), "open path <path>");
}

TEST_F(ReportTest, TextOfTheDrawingCannotEndTheScriptOrTheMarkup) {
    // Both the file's name and an id carry markup. The id is written with entities, so once the
    // XML is parsed it holds real script tags.
    writeFile(path("<b>bold<i>.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\"><path id=\"a\" d=\"M0 0 L9 9\" stroke=\"red\"/>"
              "<path id=\"&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;\" d=\"M0 0 L5 5\" stroke=\"red\"/></svg>");
    const ToolResult r = run({"report", "<b>bold<i>.svg", "-o", "page.html"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = readFile(path("page.html"));
    // The search covers the whole page, the data block included. The name may appear escaped for
    // HTML, as the next check wants, and the parsed data must still give it back unchanged.
    EXPECT_EQ(page.find("<b>bold"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;bold&lt;i&gt;.svg"), std::string::npos);
    EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
    EXPECT_EQ(dataOf(page).at("file"), "<b>bold<i>.svg");
}

TEST_F(ReportTest, AFolderGetsAPagePerDrawingAndAnIndex) {
    fs::create_directories(path("in/sub"));
    fs::copy_file(path("poster.svg"), path("in/a.svg"));
    fs::copy_file(path("poster.svg"), path("in/sub/a café.svg"));
    // The g element is never closed, so this drawing cannot be read; the others must still get
    // their pages.
    writeFile(path("in/broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>");
    const ToolResult r = run({"report", "-r", "in", "-o", "pages"});
    EXPECT_EQ(r.status, 1) << r.err;  // the broken one
    // The pages mirror the folders under "in", the broken drawing has none, and the index is
    // printed last.
    EXPECT_EQ(lines(r.out), (Lines{"pages/a.svg.html", "pages/sub/a café.svg.html", "pages/index.html"}));
    EXPECT_NE(r.err.find("in/broken.svg:1:"), std::string::npos) << r.err;
    const std::string index = readFile(path("pages/index.html"));
    EXPECT_NE(index.find("href=\"a.svg.html\""), std::string::npos);
    // The link is percent-encoded though the printed path is not: the space becomes %20 and é, two
    // bytes in UTF-8, becomes %C3%A9.
    EXPECT_NE(index.find("href=\"sub/a%20caf%C3%A9.svg.html\""), std::string::npos);
    EXPECT_NE(index.find("Select Open Paths 4"), std::string::npos);
    EXPECT_NE(index.find("in/broken.svg"), std::string::npos);
    // Two outputs refused with status 2: standard output for a folder's report, and the drawing
    // itself as the page.
    EXPECT_EQ(run({"report", "in", "-o", "-"}).status, 2);
    EXPECT_EQ(run({"report", "poster.svg", "-o", "poster.svg"}).status, 2);
}

TEST_F(ReportTest, PastThePreviewsBoundsThePageSaysWhatItLeftOut) {
    // The 20,000 characters of text are what takes this drawing past the preview's bounds; the
    // path beside it is tiny.
    writeFile(path("long.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><text id=\"t\">" + std::string(20000, 'x') +
                                    "</text><path id=\"p\" d=\"M0 0 L1 1\"/></svg>");
    const ToolResult r = run({"report", "long.svg", "-o", "long.html"});
    // Leaving the picture out is no failure: the status stays 0, and the reason goes both on the
    // page and to standard error.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = readFile(path("long.html"));
    EXPECT_EQ(page.find("data:image/png"), std::string::npos);
    EXPECT_NE(page.find("no picture: "), std::string::npos);
    EXPECT_NE(r.err.find("no picture: "), std::string::npos);
    EXPECT_EQ(dataOf(page).at("filters")[0].at("objects")[0].at("locator"), "t");  // still listed
}

TEST_F(ReportTest, AFailedRequestIsOnThePageAndInTheStatus) {
    // The drawing is sound; --fail makes one request answer with an error. The page is written all
    // the same, and status 3 tells the caller.
    const ToolResult r = run({"report", "poster.svg", "-o", "p.html", "--fail", "GetLayerOfArt=SEGM"});
    EXPECT_EQ(r.status, 3);
    // The quotes are searched for as &#39; because the message stands in the page's HTML.
    EXPECT_NE(readFile(path("p.html")).find("answered &#39;SEGM&#39;"), std::string::npos);
}

}  // namespace
}  // namespace dedover::clitest
