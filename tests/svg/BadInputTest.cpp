// Input the loader refuses: each gives an SvgError that names the file and,
// where the fault has a place, its line and column.
#include "SvgTestSupport.h"

#include "host/source/SvgSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace dedover::host::svg::test {
namespace {

const RefusedCase kBadCases[] = {
    {"NotXml", "hello, world", "not well-formed XML: no document element found", 1, 12},
    {"Truncated", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <g>\n    <rect/>",
     "the file ends before the end tag of <g> on line 2", 3, 11},
    {"TruncatedInATag", "<svg>\n<path d=\"M0 0", "error parsing element attribute", 2, 10},
    {"BadAttribute", "<svg>\n  <rect x=1/>\n</svg>", "error parsing element attribute", 2, 11},
    {"MismatchedTags", "<svg>\n<g></a>\n</svg>", "the end tag </a> does not match the start tag <g> on line 2", 2, 6},
    {"MismatchPastMarkup", "<svg>\n<!-- <a> -->\n<g a=\"/>\" ><![CDATA[<b>]]><rect/>\n<?pi <c>?></svg>",
     "the end tag </svg> does not match the start tag <g> on line 3", 4, 13},
    {"TwoRoots", "<svg/>\n<svg/>", "a second root element <svg>", 2, 1},
    {"NotSvg", "<?xml version=\"1.0\"?>\n<html><svg/></html>", "not an SVG document: the root element is <html>", 2, 1},
    {"ForeignNamespace", "<svg xmlns=\"urn:not-svg\"/>",
     "not an SVG document: the root element is <svg> in the namespace \"urn:not-svg\", not SVG's", 1, 1},
    // What the parser itself lets through.
    {"DuplicateAttribute", "<svg>\n<rect id=\"a\" x=\"1\" id=\"b\"/>\n</svg>", "the attribute \"id\" twice", 2, 20},
    {"DuplicateMark", "<svg><rect data-dedover-selected=\"\"\n data-dedover-selected=\"\"/></svg>",
     "<rect> has the attribute \"data-dedover-selected\" twice", 2, 2},
    {"ManyAttributesOneTwice", "<svg><g a=\"1\" b=\"1\" c=\"1\" d=\"1\" e=\"1\" f=\"1\" g=\"1\" h=\"1\" i=\"1\" c=\"2\"/></svg>",
     "the attribute \"c\" twice", 1, 63},
    {"NulCharacterReference", "<svg>\n<text>a&#0;b</text></svg>", "the character reference &#0; names a character", 2, 8},
    {"HugeCharacterReference", "<svg>\n<g id=\"&#99999999999;\"/></svg>", "&#99999999999;", 2, 8},
    {"HexCharacterReference", "<svg><text>&#xFFFE;</text></svg>", "&#xFFFE;", 1, 12},
    {"SurrogateReference", "<svg><text>&#xD800;</text></svg>", "&#xD800;", 1, 12},
    {"DashesInAComment", "<svg>\n<!-- a -- b -->\n</svg>", "\"--\" inside a comment", 2, 8},
    {"CommentEndingInThreeDashes", "<svg><!-- a ---></svg>", "\"--\" inside a comment", 1, 13},
    // Entities that are not expanded.
    {"ExternalEntity", "<!DOCTYPE svg [\n<!ENTITY ext SYSTEM \"file:///etc/passwd\">\n]>\n<svg><text>&ext;</text></svg>",
     "the external entity \"ext\"; external entities are not read", 4, 12},
    {"EntityRefersToItself", "<!DOCTYPE svg [<!ENTITY a \"x&b;\"><!ENTITY b \"&a;\">]>\n<svg id=\"&a;\"/>",
     "the entity \"a\" refers to itself", 2, 10},
    {"ParameterEntityInAValue", "<!DOCTYPE svg [<!ENTITY % p \"x\"><!ENTITY a \"%p;\">]>\n<svg/>",
     "parameter entities are not read", 1, 45},
    {"EntityExpandsTooFar",
     "<!DOCTYPE svg [\n<!ENTITY a \"" + std::string(1024, 'x') + "\">\n<!ENTITY b \"" + [] {
         std::string r;
         for (int i = 0; i < 32; ++i) r += "&a;";
         return r;
     }() + "\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
     "<svg><text>&c;</text></svg>", "the entity \"c\" expands to more than 1 MiB", 6, 12},
    {"LessThanFromAnEntityInAnAttribute", "<!DOCTYPE svg [<!ENTITY lt2 \"&#60;\">]>\n<svg id=\"&lt2;\"/>",
     "an entity used in an attribute value holds a \"<\"", 2, 10},
    {"Empty", "", "the file is empty", 0, 0},
    {"OnlyWhitespace", " \n ", "the file holds no element, only white space", 0, 0},
    {"Utf32", std::string("\xFF\xFE\0\0<\0\0\0s\0\0\0v\0\0\0g\0\0\0/\0\0\0>\0\0\0", 28), "UTF-32", 1, 1},
    {"UnknownEncoding", "<?xml version=\"1.0\" encoding=\"x-no-such-code\"?><svg/>", "\"x-no-such-code\", which this system cannot read", 1, 1},
#ifndef _WIN32  // the system's code pages have no UTF-7 for XML files
    // "+ACE-" is "!", which converts back as "!": a marked copy would change the file.
    {"NotWrittenBackAsRead", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><svg id=\"a+ACE-\"/>",
     "UTF-7 text does not convert back to the same bytes", 1, 1},
#endif
    {"InvalidUtf16", std::string("\xFF\xFE<\0s\0v\0g\0\x00\xDC/\0>\0", 16), "not valid UTF-16", 1, 5},
    {"ColumnsCountCharacters", "<svg>\n<g id=\"\xC3\xA9\xC3\xA9\"></x>\n</svg>", "the end tag </x> does not match the start tag <g> on line 2", 2, 14},
    // The parser would stop at the zero byte and blame the tags left open.
    {"ZeroByte", std::string("<svg>\n<g>\0</g></svg>", 20), "a zero byte", 2, 4},
};

class BadInput : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BadInput, IsRefusedWithItsPlace) {
    const RefusedCase& c = GetParam();
    if (const auto e = expectRefusedAt(c.text, c.message, c.line, c.column)) {
        const std::string where =
            c.line ? "drawing.svg:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " : "drawing.svg: ";
        EXPECT_EQ(std::string(e->what()).rfind(where, 0), 0u) << e->what();
    }
}

INSTANTIATE_TEST_SUITE_P(Svg, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadInput, FilesThatCannotBeRead) {
    ScratchDir dir;
    const std::string missing = dir.file("missing.svg");
    try {
        loadSvg(missing);
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot read the file: No such file or directory");
    }
    try {
        loadSvg(dir.path().string());
        FAIL();
    } catch (const SvgError& e) {
#ifdef _WIN32
        const std::string reason = "Permission denied";  // what the Windows C runtime says of a folder
#else
        const std::string reason = "Is a directory";
#endif
        EXPECT_EQ(std::string(e.what()), dir.path().string() + ": cannot read the file: " + reason);
    }
}

TEST(BadInput, AFileOnDiskIsNamedByItsPath) {
    ScratchDir dir;
    const std::string path = dir.file("broken.svg");
    writeFile(path, "<svg>\n  <g>\n");
    try {
        loadSvg(path);
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ":2:6: not well-formed XML", 0), 0u) << e.what();
    }
}

TEST(BadInput, NestingBeyondTheBoundIsRefused) {
    LoadLimits limits;
    limits.maxDepth = 50;
    EXPECT_NO_THROW(loadSvgString("<svg>" + nested(49, "") + "</svg>", "deep.svg", limits));
    try {
        loadSvgString("<svg>\n" + nested(50, "") + "</svg>", "deep.svg", limits);
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_NE(e.message().find("nested deeper than 50 levels"), std::string::npos);
        EXPECT_EQ(e.line(), 2u);
        EXPECT_EQ(e.column(), 1u + 49 * 3);
    }
}

// A repeated attribute is named before what else is wrong with the
// document, also where it lies past the element nested too deep.
TEST(BadInput, ARepeatedAttributeIsNamedFirst) {
    LoadLimits limits;
    limits.maxDepth = 50;
    const struct {
        std::string text;
        std::size_t line, column;
    } cases[] = {
        {"<html>\n<p a=\"1\" a=\"2\"/></html>", 2, 10},
        {"<svg>\n" + nested(50, "") + "\n<rect x=\"1\" x=\"2\"/></svg>", 3, 13},
        {"<svg>\n" + nested(60, "<rect x=\"1\" x=\"2\"/>") + "</svg>", 2, 1 + 60 * 3 + 12},
    };
    for (const auto& c : cases) {
        try {
            loadSvgString(c.text, "twice.svg", limits);
            FAIL() << c.text;
        } catch (const SvgError& e) {
            EXPECT_NE(e.message().find("twice"), std::string::npos) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.column(), c.column) << e.what();
        }
    }
}

TEST(BadInput, FiftyThousandLevelsLoadWithoutRecursion) {
    const SvgDocument doc = loadSvgString(svgWith(nested(50000, "<rect id=\"deep\"/><rect/>")), "deep.svg");
    const Art& deep = artAt(doc, "deep");
    std::size_t depth = 0;
    for (const Art* a = &deep; a->parent; a = a->parent) ++depth;
    EXPECT_EQ(depth, 50000u);  // 49,999 groups under the layer group
    EXPECT_EQ(deep.layer->name, "Layer 1");
    EXPECT_NE(doc.document->find("(//rect)[2]"), nullptr);
}

// Inputs whose size multiplied work somewhere in the loader: 100,000 layers
// of one name, one element with 100,000 classes under a sheet of 100,000
// class rules, 10,000 elements under 10,000 universal rules. Each took
// minutes or tens of seconds; they load, and what they load is right. (What
// they cost is measured by the benchmark's bound files, bench/run.py.)
TEST(BadInput, LargeInputsLoad) {
    struct Case {
        const char* name;
        std::function<std::string()> body;
        std::function<void(const SvgDocument&)> check;
    };
    constexpr int n = 100000;
    const Case cases[] = {
        {"LayersOfOneName",
         [] {
             std::string body;
             for (int i = 0; i < n; ++i) body += "<g id=\"L\"/>";
             return body;
         },
         [](const SvgDocument& doc) {
             ASSERT_EQ(doc.document->layers().size(), std::size_t{n});
             EXPECT_EQ(doc.document->locator(*doc.document->layers().back()->root), "layer:L[" + std::to_string(n) + "]");
         }},
        {"ClassesUnderClassRules",
         [] {
             std::string rules, classes;
             for (int i = 0; i < n; ++i) {
                 rules += ".c" + std::to_string(i) + (i + 1 == n ? "{fill:none}" : "{fill:red}");
                 classes += " c" + std::to_string(i);
             }
             return "<style>" + rules + "</style><rect id=\"r\" class=\"" + classes + "\"/>";
         },
         [](const SvgDocument& doc) { EXPECT_EQ(artAt(doc, "r").style().fillPaint, 0); }},
        {"UniversalRulesOverManyElements",
         [] {
             std::string rules, rects;
             for (int i = 0; i < n / 10; ++i) {
                 rules += i + 1 == n / 10 ? "* { fill: none }" : "* { fill: red; stroke: blue }";
                 rects += "<rect id=\"r" + std::to_string(i) + "\"/>";
             }
             return "<style>" + rules + "</style>" + rects;
         },
         [](const SvgDocument& doc) {
             EXPECT_EQ(artAt(doc, "r9999").style().fillPaint, 0);
             EXPECT_EQ(artAt(doc, "r9999").style().strokePaint, 1);
         }},
    };
    for (const Case& c : cases) {
        const SvgDocument doc = loadSvgString(svgWith(c.body()), "large.svg");
        c.check(doc);
    }
}

// "Billion laughs" with clones: each level clones the one below twice.
std::string cloneBomb(int levels) {
    std::string s = "<defs><rect id=\"l0\"/>";
    for (int i = 1; i <= levels; ++i) {
        const std::string below = "#l" + std::to_string(i - 1);
        s += "<g id=\"l" + std::to_string(i) + "\"><use href=\"" + below + "\"/><use href=\"" + below + "\"/></g>";
    }
    return s + "</defs><g id=\"L\"><use id=\"top\" href=\"#l" + std::to_string(levels) + "\"/></g>";
}

// A chain of clones, each of the one before: u1 clones r, u2 clones u1, ...
std::string cloneChain(int length) {
    std::string s = "<g id=\"L\"><rect id=\"u0\"/>";
    for (int i = 1; i <= length; ++i)
        s += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
    return s + "</g>";
}

// Groups in a ring, each cloning the next: every group's copy goes round the
// whole ring before the cycle is cut.
std::string cloneRing(int groups) {
    std::string s = "<g id=\"L\">";
    for (int i = 0; i < groups; ++i)
        s += "<g id=\"g" + std::to_string(i) + "\"><rect/><use href=\"#g" + std::to_string((i + 1) % groups) +
             "\"/></g>";
    return s + "</g>";
}

std::size_t copiesIn(const SvgDocument& doc) {
    std::size_t copies = 0;
    for (const Art* art : doc.document->preorder())
        if (doc.originOf(*art)->part.rfind("clone/", 0) == 0) ++copies;
    return copies;
}

// What clones add is bounded: by default ten copies per element of the file
// (and 10,000 in any file), and 64 clones inside one another; past the bound
// the file is refused at once, at the outermost clone, naming the file.
TEST(BadInput, ClonesBeyondTheirBudgetAreRefused) {
    struct Case {
        const char* name;
        std::string body;
        std::size_t minCloneBudget;
        bool refused;
    };
    const Case cases[] = {
        {"SmallBomb", cloneBomb(8), 10000, false},                // 1,531 copies
        {"BombOfForty", cloneBomb(40), 10000, true},               // about 2^42
        {"ShortChain", cloneChain(20), 10000, false},              // 400
        {"ChainAsDeepAsAllowed", cloneChain(64), 10000, false},    // 4,096
        {"ChainTooDeep", cloneChain(65), 10000, true},             // 65 clones inside one another
        {"ChainOf900", cloneChain(900), 10000, true},              // 810,000
        {"RingOfFour", cloneRing(4), 10000, false},                // 64
        {"RingOf300", cloneRing(300), 10000, true},                // 360,000
        {"BombOverTenPerElement", cloneBomb(8), 0, true},          // 1,531 copies of 29 elements
        {"ChainWithinTenPerElement", cloneChain(8), 0, false},     // 64 copies of 11 elements
    };
    for (const Case& c : cases) {
        LoadLimits limits;
        limits.minCloneBudget = c.minCloneBudget;
        try {
            const SvgDocument doc = loadSvgString(svgWith(c.body), "clones.svg", limits);
            EXPECT_FALSE(c.refused) << c.name;
            EXPECT_LE(copiesIn(doc), std::max<std::size_t>(c.minCloneBudget, 10 * doc.source->index->size())) << c.name;
        } catch (const SvgError& e) {
            EXPECT_TRUE(c.refused) << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("clones.svg:", 0), 0u) << e.what();
            EXPECT_TRUE(e.message().find("copies of art") != std::string::npos ||
                        e.message().find("nested more than 64 deep") != std::string::npos)
                << e.what();
            EXPECT_GT(e.line(), 0u) << c.name;
        }
    }
}

// Copies' locators name the chain of clones, but what each copy keeps does
// not grow with it: a chain's copies are named when asked for.
TEST(BadInput, CopiesOfAChainAreNamedWhenAskedFor) {
    const SvgDocument doc = loadBody(cloneChain(3));
    EXPECT_NE(doc.document->find("u3#clone/u2#clone/u1#clone/u0"), nullptr);
    const Art& copy = artAt(doc, "u3#clone/u2#clone/u1#clone/u0");
    EXPECT_FALSE(doc.document->hasOwnLocator(copy));
    EXPECT_EQ(doc.originOf(copy)->part, "clone/u2#clone/u1#clone/u0");
    EXPECT_EQ(doc.originOf(copy)->element.attribute("id").value(), std::string("u3"));
}

}  // namespace
}  // namespace dedover::host::svg::test
