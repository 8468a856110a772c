// The style cascade and inheritance, on their own: which declaration wins for
// an element, and what an element computes from its parent.
#include "host/style/StyleCascade.h"

#include <gtest/gtest.h>

#include <random>

namespace dedover::host::svg {
namespace {

// Checks which declaration wins for one element, and what an element then computes from its
// parent. The table cases pin the rules by running cascade over a sheet and over the same sheet
// prepared; the random test checks that the two agree where no answer is written down. The
// inheritance tests go one step further: specifiedBy turns a style attribute into a
// SpecifiedStyle, and computeStyle combines that with the parent's ComputedStyle, so the parent
// has to be computed first. The value tests call the parsers directly.
struct CascadeCase {
    const char* name;
    const char* css;
    const char* attributeValue;  // the element's "fill" attribute, or null
    const char* style;           // its style attribute
    // Compared as the text that was written, not as a parsed colour, so UnSet keeps its case and
    // inherit shows up as itself.
    const char* expectedFill;    // the winning fill, or null for none
};

// Shown by name in test output.
void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }

// The element is <rect id="r" class="a b">.
const CascadeCase kCascadeCases[] = {
    {"NothingSpecified", "", nullptr, "", nullptr},
    {"PresentationAttribute", "", "red", "", "red"},
    {"UniversalSheetRuleBeatsAttribute", "* { fill: blue }", "red", "", "blue"},
    {"StyleAttributeBeatsSheet", "#r { fill: blue }", "red", "fill: green", "green"},
    {"IdBeatsClassBeatsType", "#r { fill: teal } .a.b { fill: navy } rect.a { fill: olive }", nullptr, "", "teal"},
    {"TwoClassesBeatTypeAndClass", "rect.a { fill: red } .a.b { fill: blue }", nullptr, "", "blue"},
    {"TypeAndClassBeatClass", ".a { fill: red } rect.a { fill: blue } .b { fill: green }", nullptr, "", "blue"},
    {"LaterRuleWinsAtEqualSpecificity", ".a { fill: red } .b { fill: blue }", nullptr, "", "blue"},
    {"LaterDeclarationWinsInOneBlock", ".a { fill: red; fill: blue }", nullptr, "", "blue"},
    {"SheetImportantBeatsStyleAttribute", "rect { fill: red !important }", nullptr, "fill: blue", "red"},
    {"StyleImportantBeatsSheetImportant", "#r { fill: red !important }", nullptr, "fill: blue ! IMPORTANT", "blue"},
    {"ImportantBeatsSpecificity", "rect { fill: red !important } #r { fill: blue }", nullptr, "", "red"},
    {"GroupedSelectors", "circle, .b, path { fill: red }", nullptr, "", "red"},
    {"DescendantCombinatorIsSkipped", "g rect { fill: red } svg > rect { fill: blue }", nullptr, "", nullptr},
    {"AttributeAndPseudoSelectorsAreSkipped", "rect[id=r] { fill: red } rect:first-child { fill: blue }", nullptr, "",
     nullptr},
    {"UnsupportedSelectorInAGroupSkipsOnlyItself", "g rect, .a { fill: red }", nullptr, "", "red"},
    {"InvalidSelectorDropsTheWholeRule", ".a, rect..b { fill: red } .b { fill: blue }", nullptr, "", "blue"},
    {"TrailingCommaDropsTheRule", ".a, { fill: red }", nullptr, "", nullptr},
    {"OtherElementsDoNotMatch", "circle { fill: red } #q { fill: blue } .c { fill: green } Rect { fill: gray }", nullptr, "",
     nullptr},
    {"InvalidValueTakesNoPart", "#r { fill: blue } .a { fill: notacolour }", nullptr, "fill: 12px", "blue"},
    {"InvalidAttributeValueIsIgnored", "", "not a paint", "", nullptr},
    {"AtRulesAndCommentsAreSkipped",
     "@import url(x.css); @media print { rect { fill: red } } /* rect { fill: blue } */ rect { fill: green }", nullptr, "",
     "green"},
    {"CommentInStyleAttribute", "", nullptr, "fill: /* no */ red", "red"},
    {"PropertyNamesIgnoreCase", "", nullptr, "FILL: red", "red"},
    {"CdoCdcAroundTheSheet", "<!-- rect { fill: red } -->", nullptr, "", "red"},
    {"SemicolonInsideAString", "rect { font-family: 'a;b'; fill: red }", nullptr, "", "red"},
    {"UnclosedBlockStillApplies", "rect { fill: red", nullptr, "", "red"},
    {"WideKeywordsAreValid", ".a { fill: inherit }", "red", "", "inherit"},
    {"WideKeywordsIgnoreCase", "", "red", "fill: UnSet ", "UnSet"},
};

class Cascade : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(Cascade, PicksTheWinningDeclaration) {
    const CascadeCase& c = GetParam();
    CssStyleSheet sheet;
    sheet.append(c.css);
    StyleSources sources;
    // Leading, doubled and trailing spaces: the class list has to split into just a and b for .a.b
    // to match.
    sources.element = {"rect", "r", " a  b "};
    // Null adds no attribute at all, which differs from one that is present but invalid, as in
    // InvalidAttributeValueIsIgnored.
    if (c.attributeValue) sources.attributes.emplace_back("fill", c.attributeValue);
    sources.styleAttribute = c.style;
    const LengthContext context;
    // Rule by rule, and through the groups of a prepared sheet.
    for (const SpecifiedStyle& specified : {cascade(sources, sheet, context), cascade(sources, PreparedSheet(sheet, context))}) {
        if (c.expectedFill) {
            // Stops the test here, before the next line would read an empty optional.
            ASSERT_TRUE(specified[Property::Fill].has_value());
            EXPECT_EQ(*specified[Property::Fill], c.expectedFill);
        } else {
            // The streamed value is read only when the expectation fails, and then the optional
            // does hold one.
            EXPECT_FALSE(specified[Property::Fill].has_value()) << *specified[Property::Fill];
        }
    }
}

// The generated tests belong to the suite Svg/Cascade, so they do not mix with the plain
// TEST(Cascade, ...) tests below, which have another fixture. The case names become test names and
// must be unique, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Svg, Cascade, ::testing::ValuesIn(kCascadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cascade, CountsTheSelectorsItSkips) {
    CssStyleSheet sheet;
    sheet.append("g rect, .a, a:hover {fill:x} .ok, p..q {fill:y}");
    EXPECT_EQ(sheet.rules().size(), 1u);
    // The first rule loses g rect and a:hover but keeps .a. In the second, p..q is invalid and
    // takes the valid .ok down with it, so both count: 2 + 2.
    EXPECT_EQ(sheet.skippedSelectors(), 4u);
}

// Random sheets over a few names, and random elements: a prepared sheet gives
// every property exactly what the rule-by-rule cascade gives.
TEST(Cascade, PreparedSheetsAgreeWithTheRuleByRuleCascade) {
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other sheets with another one.
    std::mt19937 random(20261218);
    // Each entry is equally likely, so one that is listed twice, such as the empty type name
    // below, comes up twice as often.
    auto pick = [&](std::initializer_list<const char*> options) {
        return *(options.begin() + std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random));
    };
    // True for draws 0 to percent - 1. The result is also added up as 0 or 1 to get small counts.
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const LengthContext context{120, 16};
    for (int round = 0; round < 300; ++round) {
        std::string css;
        const int rules = std::uniform_int_distribution<int>(0, 12)(random);
        for (int r = 0; r < rules; ++r) {
            for (int part = 0, parts = 1 + chance(30); part < parts; ++part) {
                css += part ? ", " : "";
                std::string selector = pick({"", "", "*", "rect", "circle", "path"});
                // Zero to two ids. #r#q can match no element, while #r#r still matches r with a
                // higher specificity.
                for (int k = chance(40) + chance(20); k > 0; --k) selector += std::string("#") + pick({"r", "q"});
                for (int k = chance(50) + chance(30) + chance(10); k > 0; --k)
                    selector += std::string(".") + pick({"a", "b", "c"});
                // With no type, id or class the selector would be empty and invalid, and would
                // drop the whole rule. Put in its place is one that matches everything or one that
                // is skipped.
                if (selector.empty()) selector = chance(50) ? "*" : "g rect";
                css += selector;
            }
            css += " {";
            for (int d = std::uniform_int_distribution<int>(1, 3)(random); d > 0; --d) {
                css += pick({"fill", "stroke", "stroke-width", "display", "visibility", "FILL"});
                css += ":";
                // Values are drawn without regard to the property, so pairs such as fill:3 turn up
                // and both cascades have to reject the same ones.
                css += pick({"red", "none", "blue", "3", "-1", "inherit", "hidden", "notavalue", "10%"});
                css += chance(20) ? " !important;" : ";";
            }
            css += "}\n";
        }
        CssStyleSheet sheet;
        sheet.append(css);
        // Prepared once and used for ten elements, so a result that depended on an earlier element
        // would show as a difference.
        const PreparedSheet prepared(sheet, context);
        for (int e = 0; e < 10; ++e) {
            StyleSources sources;
            std::string classes;
            // Up to four classes, possibly repeated; d is in no selector, so it must change
            // nothing.
            for (int k = std::uniform_int_distribution<int>(0, 4)(random); k > 0; --k)
                classes += std::string(" ") + pick({"a", "b", "c", "d"});
            sources.element = {pick({"rect", "circle", "path", "g"}), pick({"r", "q", "", "s"}), classes};
            if (chance(30)) sources.attributes.emplace_back("fill", pick({"green", "nope"}));
            if (chance(20)) sources.styleAttribute = pick({"stroke: teal", "fill: olive !important", "display:none"});
            const SpecifiedStyle expected = cascade(sources, sheet, context), got = cascade(sources, prepared);
            // Compares unset properties too, not just those the sheet names. The cast relies on
            // Property counting from 0 to kPropertyCount - 1.
            for (std::size_t i = 0; i < kPropertyCount; ++i)
                EXPECT_EQ(got[static_cast<Property>(i)], expected[static_cast<Property>(i)])
                    << "property " << i << " of <" << sources.element.localName << " id=" << sources.element.id
                    << " class=" << classes << "> under\n"
                    << css;
        }
    }
}

// Goes through the real cascade with an empty sheet and no presentation attributes, so the result
// holds just what the style text declares. An empty text specifies nothing.
SpecifiedStyle specifiedBy(const char* style) {
    StyleSources sources;
    sources.element = {"g", "", ""};
    sources.styleAttribute = style;
    return cascade(sources, CssStyleSheet(), {});
}

TEST(Inheritance, InheritedPropertiesPassDownAndDisplayDoesNot) {
    // A null parent makes this the root of the tree, where nothing can be inherited.
    const ComputedStyle parent = computeStyle(
        specifiedBy("fill:none; stroke:red; stroke-width:3; stroke-dasharray:1 2; display:none; visibility:hidden"),
        nullptr, {});
    // Nothing is specified here, so each value below is either the parent's or the initial one.
    const ComputedStyle child = computeStyle(specifiedBy(""), &parent, {});
    EXPECT_EQ(child.fill.kind, Paint::Kind::None);
    EXPECT_EQ(child.stroke.kind, Paint::Kind::Color);
    EXPECT_EQ(child.strokeWidth, 3);
    EXPECT_EQ(child.dashArray, (std::vector<double>{1, 2}));
    EXPECT_FALSE(child.displayNone);
    EXPECT_TRUE(child.visibilityHidden);
    // hidesItself needs both styles: the computed one says hidden, and the specified one shows
    // that this came from the parent.
    EXPECT_FALSE(hidesItself(specifiedBy(""), child));  // inherited visibility is not its own
}

TEST(Inheritance, WideKeywords) {
    const ComputedStyle parent = computeStyle(specifiedBy("fill:none; display:none; stroke-width:5"), nullptr, {});
    // inherit takes the parent's display although display does not pass down by itself, and unset
    // on an inherited property such as stroke-width acts as inherit, giving 5.
    const ComputedStyle a = computeStyle(specifiedBy("fill:initial; display:inherit; stroke-width:unset"), &parent, {});
    EXPECT_EQ(a.fill.kind, Paint::Kind::Color);  // initial fill is black
    EXPECT_TRUE(a.displayNone);
    EXPECT_EQ(a.strokeWidth, 5);
    // On display, which is not inherited, unset acts as initial, so the parent's none does not
    // come through.
    const ComputedStyle b = computeStyle(specifiedBy("display:unset; fill:inherit"), &parent, {});
    EXPECT_FALSE(b.displayNone);
    EXPECT_EQ(b.fill.kind, Paint::Kind::None);
    // Without a parent, inherit falls back to the initial value, here a colour.
    const ComputedStyle root = computeStyle(specifiedBy("fill:inherit; visibility:hidden"), nullptr, {});
    EXPECT_EQ(root.fill.kind, Paint::Kind::Color);
    EXPECT_TRUE(hidesItself(specifiedBy("visibility:hidden"), root));
}

TEST(Inheritance, CurrentColorUsesTheElementsOwnColour) {
    const ComputedStyle parent = computeStyle(specifiedBy("color:red; fill:currentColor"), nullptr, {});
    const ComputedStyle child = computeStyle(specifiedBy("color:blue"), &parent, {});
    // The keyword itself is inherited, not the red it meant on the parent. Resolving it too early
    // would paint the child red instead of blue.
    EXPECT_EQ(child.fill.kind, Paint::Kind::CurrentColor);
    EXPECT_EQ(child.color, (Rgb{0, 0, 1}));
}

struct ValueCase {
    const char* text;
    bool valid;
};

TEST(Values, Paints) {
    // A url() may be followed by a fallback, none or a colour, but not by a second url().
    const ValueCase cases[] = {
        {"none", true},        {"NONE", true},         {"#abc", true},          {"#aabbcc", true},
        {"#aabbccdd", true},   {"#abcd", true},        {"#ab", false},          {"#ggg", false},
        {"red", true},         {"ReD", true},          {"rebeccapurple", true}, {"notacolour", false},
        {"rgb(1,2,3)", true},  {"rgb(10% 20% 30%)", true}, {"rgba(1,2,3,0.5)", true}, {"rgb(1,2)", false},
        {"hsl(120, 50%, 50%)", true}, {"currentColor", true}, {"url(#a)", true}, {"url('#a') none", true},
        {"url(#a) red", true}, {"url(#a) url(#b)", false}, {"url(#a", false}, {"#fff icc-color(x, 1)", true},
        {"transparent", true}, {"red blue", false}, {"", false},
    };
    for (const ValueCase& c : cases) EXPECT_EQ(parsePaint(c.text).has_value(), c.valid) << c.text;
    // Lightness 25% at full saturation gives a chroma of 0.5 and nothing to add to the other
    // channels, hence half green.
    EXPECT_EQ(parseColor("hsl(120, 100%, 25%)"), (Rgb{0, 0.5, 0}));
    EXPECT_EQ(parseColor("rgb(100%, 0%, 255)"), (Rgb{1, 0, 1}));
    EXPECT_EQ(parsePaint("url(#m1)")->server, "m1");
    // A reference into another document is still a valid paint, but it names no server here, so
    // the id stays empty.
    EXPECT_EQ(parsePaint("url(other.svg#m1)")->server, "");
}

TEST(Values, LengthsAndDashArrays) {
    // Percentages are taken of 200 and em of 10: 10% and 2em both come to 20.
    const LengthContext context{200, 10};
    EXPECT_EQ(parseLength("2", context), 2);
    EXPECT_EQ(parseLength(" 1.5e1px ", context), 15);
    EXPECT_EQ(parseLength("1in", context), 96);
    // 72 points make one inch, which is 96 units.
    EXPECT_EQ(parseLength("72pt", context), 96);
    EXPECT_EQ(parseLength("2em", context), 20);
    EXPECT_EQ(parseLength("10%", context), 20);
    EXPECT_FALSE(parseLength("1 px", context));
    EXPECT_FALSE(parseLength("px", context));
    // Too large for a double: rejected, not turned into infinity.
    EXPECT_FALSE(parseLength("1e999", context));
    // none is a valid, empty list, while the empty string below is no value at all.
    EXPECT_EQ(parseDashArray("none", context), std::vector<double>{});
    EXPECT_EQ(parseDashArray("1,2 3 , 4", context), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_FALSE(parseDashArray("1,,2", context));
    EXPECT_FALSE(parseDashArray("1,", context));
    // One negative entry makes the whole list invalid.
    EXPECT_FALSE(parseDashArray("1 -2", context));
    EXPECT_FALSE(parseDashArray("", context));
}

}  // namespace
}  // namespace dedover::host::svg
