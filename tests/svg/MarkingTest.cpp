// The marked output: the input's bytes with data-dedover-selected added to
// the selected elements and nothing else changed; never over the input.
#include "SvgTestSupport.h"

#include "host/output/OutputFile.h"
#include "host/source/SvgError.h"
#include "host/marking/SvgMarking.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace dedover::host::svg::test {
namespace {

// Odd but valid formatting that a re-serialisation would lose.
const char* const kInput =
    "<?xml version='1.0' encoding='UTF-8' standalone=\"no\"?>\r\n"
    "<!-- a drawing -->\r\n"
    "<svg xmlns='http://www.w3.org/2000/svg'   width='10'\r\n"
    "     xmlns:xlink=\"http://www.w3.org/1999/xlink\">\r\n"
    "  <g id='L'>\r\n"
    "    <rect id=\"r\" x = \"1\"\r\n          y='&amp;2'/>\r\n"
    "    <path id=\"cp\" d=\"M0 0 L1 1 M2 2 L3 3 M4 4 L5 5\"></path>\r\n"
    "    <g><circle/></g>\r\n"
    "    <use id=\"u\" xlink:href=\"#r\" />\r\n"
    "    <text id=\"t\">caf\xC3\xA9 &lt;</text>\r\n"
    "  </g>\r\n"
    "</svg>\r\n";

TEST(Marking, NothingSelectedGivesTheInputByteForByte) {
    const SvgDocument doc = loadSvgString(kInput);
    EXPECT_EQ(markedText(doc), kInput);
}

TEST(Marking, OnlyTheAttributeIsAdded) {
    SvgDocument doc = loadSvgString(kInput);
    select(doc, {"r", "cp#subpath1", "cp#subpath3", "/svg/g[1]/g[1]", "u#clone/r", "t"});
    std::string expected = kInput;
    auto insertAfter = [&](const std::string& anchor, const std::string& text) {
        const std::size_t at = expected.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        expected.insert(at + anchor.size(), text);
    };
    insertAfter("y='&amp;2'", " data-dedover-selected=\"\"");
    insertAfter("M4 4 L5 5\"", " data-dedover-selected=\"subpath1 subpath3\"");
    insertAfter("    <g", " data-dedover-selected=\"\"");
    insertAfter("xlink:href=\"#r\"", " data-dedover-selected=\"clone/r\"");
    insertAfter("<text id=\"t\"", " data-dedover-selected=\"\"");
    EXPECT_EQ(markedText(doc), expected);
}

TEST(Marking, WholeElementWinsOverItsParts) {
    SvgDocument doc = loadBody(R"svg(<g id="L"><path id="cp" d="M0 0 L1 1 M2 2 L3 3"/></g>)svg");
    select(doc, {"cp", "cp#subpath2"});
    EXPECT_NE(markedText(doc).find("<path id=\"cp\" d=\"M0 0 L1 1 M2 2 L3 3\" data-dedover-selected=\"\"/>"),
              std::string::npos);
}

TEST(Marking, MarksOfAnEarlierRunAreReplaced) {
    const std::string input = svgWith(
        "<g id=\"L\">\n<rect id=\"a\" data-dedover-selected='subpath1'/>\n"
        "<rect id=\"b\"   data-dedover-selected=\"\" x=\"1\"/>\n<rect id=\"c\"/></g>");
    SvgDocument doc = loadSvgString(input);
    select(doc, {"a", "c"});
    std::string expected = input;
    expected.replace(expected.find("'subpath1'"), 10, "''");
    expected.erase(expected.find("   data-dedover-selected=\"\""), 27);
    expected.insert(expected.find("<rect id=\"c\"") + 12, " data-dedover-selected=\"\"");
    EXPECT_EQ(markedText(doc), expected);
}

TEST(Marking, GuidesAndLayersAreMarkedOnTheirElements) {
    SvgDocument doc = loadBody(
        R"svg(<sodipodi:namedview><sodipodi:guide id="g1"/></sodipodi:namedview><g id="L"/><rect id="loose"/>)svg");
    select(doc, {"g1", "layer:L", "layer:Unlayered", "layer:Guides", "loose"});
    const std::string out = markedText(doc);
    EXPECT_NE(out.find("<sodipodi:guide id=\"g1\" data-dedover-selected=\"\"/>"), std::string::npos);
    EXPECT_NE(out.find("<g id=\"L\" data-dedover-selected=\"\"/>"), std::string::npos);
    EXPECT_NE(out.find("<rect id=\"loose\" data-dedover-selected=\"\"/>"), std::string::npos);
}

TEST(Marking, WritesTheFileAtomicallyAndNeverOverTheInput) {
    ScratchDir dir;
    const std::string input = dir.file("in.svg");
    writeFile(input, kInput);
    SvgDocument doc = loadSvg(input);
    select(doc, {"r"});

    const std::string out = dir.file("out.svg");
    writeMarked(doc, out);
    EXPECT_EQ(readFile(out), markedText(doc));
    writeMarked(doc, out);  // an existing output is replaced

    std::vector<std::string> targets = {input, dir.file("./in.svg")};
    std::size_t expectedFiles = 2;  // in.svg, out.svg
#ifndef _WIN32  // mingw-w64's std::filesystem makes no symbolic links
    std::filesystem::create_symlink(input, dir.file("link.svg"));
    targets.push_back(dir.file("link.svg"));
    expectedFiles = 3;  // and link.svg
#endif
    for (const std::string& target : targets) {
        try {
            writeMarked(doc, target);
            FAIL() << target;
        } catch (const SvgError& e) {
            EXPECT_NE(e.message().find("refusing to write over the input file"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(readFile(input), kInput);

    EXPECT_THROW(writeMarked(doc, dir.file("no/such/folder/out.svg")), SvgError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              static_cast<std::ptrdiff_t>(expectedFiles));  // no temporary file left
}

// Files written together: a file that cannot be written leaves every other
// one as it was, with no temporary file beside it.
TEST(Marking, FilesWrittenTogetherTakeTheirPlacesAllOrNone) {
    ScratchDir dir;
    const std::string first = dir.file("out.svg"), second = dir.file("out.png");
    writeFile(first, "old drawing");
    try {
        writeFilesAtomically({{first, "new drawing"}, {dir.file("no/such/folder/out.png"), "picture"}});
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_EQ(e.file(), dir.file("no/such/folder/out.png"));
        EXPECT_NE(e.message().find("there is no directory"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(first), "old drawing");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    writeFilesAtomically({{first, "new drawing"}, {second, "picture"}});
    EXPECT_EQ(readFile(first), "new drawing");
    EXPECT_EQ(readFile(second), "picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A file made as it is written holds exactly what its maker wrote, in pieces
// of any size; a maker that fails leaves the file it would replace as it was,
// and no temporary file.
TEST(Marking, FilesMadeAsTheyAreWrittenHoldWhatWasWrittenOrNothing) {
    ScratchDir dir;
    const std::string out = dir.file("out.svg");
    writeFile(out, "old drawing");
    const std::string large(3 << 20, 'x');  // larger than one gathered write
    const std::vector<std::string> pieces = {"<svg>", "", large, "a", std::string(1 << 20, 'y'), "</svg>"};
    std::string whole;
    for (const std::string& p : pieces) whole += p;

    for (const bool fails : {true, false}) {
        const auto make = [&](const ByteWriter& write) {
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (fails && i == 4) throw SvgError(out, "the maker failed");
                write(pieces[i]);
            }
        };
        if (fails) EXPECT_THROW(writeFilesAtomically({{out, {}, make}}), SvgError);
        else writeFilesAtomically({{out, {}, make}});
        EXPECT_EQ(readFile(out), fails ? std::string("old drawing") : whole);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

// A drawing written in another encoding is marked whole and encoded again:
// the file written holds what markedText gives.
TEST(Marking, AnEncodedDrawingIsWrittenInItsEncoding) {
    ScratchDir dir;
    const std::string input = dir.file("in.svg");
    writeFile(input,
              "<?xml version='1.0' encoding='ISO-8859-1'?>\n"
              "<svg xmlns='http://www.w3.org/2000/svg'><rect id='r' width='1' height='1'/><text id='t'>caf\xE9</text></svg>\n");
    SvgDocument doc = loadSvg(input);
    select(doc, {"r"});
    const std::string out = dir.file("out.svg");
    writeMarked(doc, out);
    EXPECT_EQ(readFile(out), markedText(doc));
    EXPECT_NE(readFile(out).find("caf\xE9"), std::string::npos);
    EXPECT_NE(readFile(out).find("data-dedover-selected"), std::string::npos);
}

// Only a regular file is replaced: a rename over a pipe or a device (or a
// link to one, like /dev/stdout) would put a plain file in its place.
TEST(Marking, OnlyRegularFilesAreReplaced) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    std::vector<std::pair<std::string, const char*>> targets = {{dir.file("folder"), "a directory of that name"}};
#ifndef _WIN32
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("pipe"), dir.file("link"));
    targets.push_back({dir.file("pipe"), "not a regular file"});
    targets.push_back({dir.file("link"), "not a regular file"});
#endif
    for (const auto& [target, message] : targets) {
        try {
            writeFileAtomically(target, "drawing");
            FAIL() << target;
        } catch (const SvgError& e) {
            EXPECT_NE(e.message().find(message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::is_regular_file(target)) << target;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              static_cast<std::ptrdiff_t>(targets.size()));  // no temporary file left
}

TEST(Marking, DeeplyNestedDocuments) {
    const std::string body = nested(50000, "<rect id=\"deep\"/>");
    SvgDocument doc = loadBody(body);
    select(doc, {"deep"});
    const std::string out = markedText(doc);
    EXPECT_NE(out.find("<rect id=\"deep\" data-dedover-selected=\"\"/>"), std::string::npos);
    EXPECT_EQ(out.size(), svgWith(body).size() + std::string(" data-dedover-selected=\"\"").size());
}

}  // namespace
}  // namespace dedover::host::svg::test
