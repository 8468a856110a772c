// XML that is not well-formed is refused with the place of the fault, as
// xmllint refuses it; and the well-formed forms next to each fault still load.
// Each case's comment gives xmllint's line and the column its caret points at
// (libxml2 2.9.14), where it differs from ours: we point at the start of
// what is wrong, it at where it noticed.
#include "SvgTestSupport.h"

#include "host/source/SvgSource.h"
#include "host/source/XmlCharacters.h"

#include <gtest/gtest.h>

namespace dedover::host::svg::test {
namespace {

const RefusedCase kCases[] = {
    // The XML declaration.
    {"SpaceBeforeDeclaration", " <?xml version=\"1.0\"?>\n<svg/>", "XML declaration that is not at the very start", 1, 2},  // 1:6
    {"DeclarationAfterRoot", "<svg/>\n<?xml version=\"1.0\"?>", "XML declaration that is not at the very start", 2, 1},  // 2:6
    {"DeclarationInsideRoot", "<svg>\n<?xml version=\"1.0\"?></svg>", "XML declaration that is not at the very start", 2, 1},  // 2:6
    {"UpperCaseDeclaration", "<?XML version=\"1.0\"?>\n<svg/>", "processing instruction named \"XML\"", 1, 3},  // 1:6
    {"MixedCaseTargetAfterRoot", "<svg/>\n<?Xml foo?>", "processing instruction named \"Xml\"", 2, 3},  // 2:6
    {"StandaloneMaybe", "<?xml version=\"1.0\" standalone=\"maybe\"?>\n<svg/>", "standalone \"maybe\"", 1, 33},
    {"Version2", "<?xml version=\"2.0\"?>\n<svg/>", "version \"2.0\" (only XML 1.0", 1, 16},  // 1:20
    {"NoVersion", "<?xml encoding=\"UTF-8\"?><svg/>", "does not begin with its version", 1, 7},
    {"EmptyEncoding", "<?xml version=\"1.0\" encoding=\"\"?><svg/>", "encoding \"\" is not an encoding name", 1, 31},
    {"OutOfOrder", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><svg/>", "in that order", 1, 38},
    // What stands outside the root element.
    {"TextBeforeRoot", "<?xml version=\"1.0\"?>\nx<svg/>", "text before the root element", 2, 1},
    {"ReferenceBeforeRoot", "<!-- c -->&amp;\n<svg/>", "text before the root element", 1, 11},
    {"TextAfterRoot", "<svg/>\ntext", "text after the root element", 2, 1},
    {"TextAfterRootAndComment", "<svg></svg>\n<!-- end -->x", "text after the root element", 2, 13},
    {"ReferenceAfterRoot", "<svg/>\n&amp;", "text after the root element", 2, 1},
    {"CdataAfterRoot", "<svg/><![CDATA[x]]>", "text after the root element", 1, 7},
    {"DoctypeAfterRoot", "<svg/>\n<!DOCTYPE svg>", "a DOCTYPE after the root element", 2, 1},
    {"DoctypeInsideRoot", "<svg>\n<!DOCTYPE svg></svg>", "a DOCTYPE inside the root element", 2, 1},  // 2:2
    {"TwoDoctypes", "<!DOCTYPE svg>\n<!DOCTYPE svg>\n<svg/>", "a second DOCTYPE", 2, 1},  // 2:2
    // References and markup characters.
    {"BareAmpersandInAttribute", "<svg id=\"a & b\"/>", "a bare '&'", 1, 12},  // 1:13
    {"AmpersandWithoutSemicolon", "<svg>\n<a href=\"?a=1&b=2\"/></svg>", "\"&b\" does not end with ';'", 2, 14},  // 2:16
    {"BareAmpersandInText", "<svg>\n<text>a & b</text></svg>", "a bare '&'", 2, 9},  // 2:10
    {"IncompleteCharacterReference", "<svg><text>&#12</text></svg>", "incomplete character reference", 1, 12},  // 1:16
    {"BareAmpersandInEntityValue", "<!DOCTYPE svg [<!ENTITY a \"x & y\">]>\n<svg/>", "a bare '&' in an entity value", 1, 30},  // 1:34
    {"LessThanInAttribute", "<svg id=\"a < b\"/>", "'<' in an attribute value", 1, 12},
    {"UnclosedQuoteRunsIntoATag", "<svg id=\"a>\n<rect x=\"1\"/></svg>", "'<' in an attribute value", 2, 1},
    {"CdataEndInText", "<svg>\n<text>a ]]> b</text></svg>", "\"]]>\" in text", 2, 9},  // 2:7
    // Characters.
    {"ControlCharacter", "<svg>\n<text>a\x01" "b</text></svg>", "the character U+0001, which XML does not allow", 2, 8},
    {"ControlCharacterInAttribute", "<svg id=\"\x1F\"/>", "U+001F", 1, 10},
    {"ControlCharacterInComment", "<svg><!-- \x0B --></svg>", "U+000B", 1, 11},
    {"NonCharacterFFFE", "<svg><text>\xEF\xBF\xBE</text></svg>", "U+FFFE", 1, 12},
    {"FormFeedFromLatin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg>\x0C</svg>", "U+000C", 2, 6},
    {"InvalidUtf8", "<svg>\n<text>a\xC3(b</text></svg>", "invalid UTF-8 (byte 0xC3, then 0x28", 2, 8},  // line 2
    {"InvalidUtf8DeclaredUtf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"\xFF\"/>", "invalid UTF-8 (byte 0xFF", 2, 10},
    {"EncodedSurrogate", "<svg id=\"\xED\xA0\x80\"/>", "invalid UTF-8 (byte 0xED, then 0xA0 0x80)", 1, 10},
    {"OverlongUtf8", "<svg id=\"\xC0\xBC\"/>", "invalid UTF-8 (byte 0xC0", 1, 10},
    {"Utf8CutShort", "<svg/>\xE2\x82", "invalid UTF-8 (byte 0xE2, then 0x82)", 1, 7},
    // An entity's text is balanced markup (xmllint places these in the entity's own text).
    {"EntityOpensAnElement", "<!DOCTYPE svg [\n<!ENTITY m \"<g>\">\n]>\n<svg>&m;</svg>", "opens an element it does not close", 4, 6},
    {"EntityClosesAnElement", "<!DOCTYPE svg [<!ENTITY m \"</g>\">]>\n<svg><g>&m;</svg>", "closes an element it did not open", 2, 9},
    {"EntityOpensAComment", "<!DOCTYPE svg [<!ENTITY c \"<!--\">]>\n<svg>&c; <rect/> --></svg>", "does not end within it", 2, 6},
};

class NotWellFormedXml : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NotWellFormedXml, IsRefusedWithItsPlace) {
    const RefusedCase& c = GetParam();
    if (const auto e = expectRefusedAt(c.text, c.message, c.line, c.column)) {
        EXPECT_EQ(e->message().rfind("not well-formed XML: ", 0), 0u) << e->what();
    }
}

INSTANTIATE_TEST_SUITE_P(Svg, NotWellFormedXml, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Next to each fault, what XML allows (xmllint reads each of these but the
// version "1", which one of the real drawings has and which is read as 1.0).
TEST(NotWellFormedXml, WhatXmlAllowsStillLoads) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"FullDeclarationAfterAByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='no' ?>\n<svg/>\n"},
        {"Version11", "<?xml version=\"1.1\"?><svg/>"},
        {"VersionOneWithoutPoint", "<?xml version=\"1\" standalone=\"no\"?><svg/>"},
        {"MiscAroundTheRoot", "<?xml-stylesheet href=\"a.css\"?>\n<!-- before -->\n<svg/>\n<!-- after -->\n<?pi after?>\n  \n"},
        {"MarkupCharactersWhereTheyAreData",
         "<svg><text><![CDATA[a & b < c ]]></text><!-- & < ]]> --><?pi & < ]]> ?><g id=\"a]]>b\" title=\"x &gt; y\"/></svg>"},
        {"BalancedEntities",
         "<!DOCTYPE svg [<!ENTITY m \"<g id='m'/>\"><!ENTITY amp2 \"&#38;#38;\">]>\n<svg>&m;<text id=\"&amp2;\"/></svg>"},
        {"CharactersXmlAllows", "<svg>\xC2\x85\xEF\xBF\xBD\xF0\x9F\x98\x80\t\r\n\xED\x9F\xBF\xEE\x80\x80</svg>"},
        {"Latin1Bytes", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg id=\"\xE9\"/>"},
        {"CrLfLines", "<?xml version=\"1.0\"?>\r\n<svg>\r\n<g/>\r\n</svg>\r\n"},
    };
    for (const auto& c : cases) EXPECT_NO_THROW(loadSvgString(c.text, "drawing.svg")) << c.name;
}

// The character checks read eight bytes at a time where they can: a fault
// is found at every offset, in every byte of a word and in the tail.
TEST(NotWellFormedXml, CharacterFaultsAreFoundAtEveryOffset) {
    const struct {
        std::string fault;
        bool utf8;  // invalid UTF-8 (else a character XML does not allow)
    } faults[] = {{"\x01", false}, {"\x1F", false}, {"\x7F\x0B", false}, {"\xEF\xBF\xBF", false},
                  {"\x80", true},  {"\xC3(", true},  {"\xF4\x90\x80\x80", true}, {"\xE0\x80\x80", true}};
    for (const auto& f : faults)
        for (std::size_t at = 0; at < 20; ++at) {
            const std::string text = std::string(at, 'a') + "\xC3\xA9" + f.fault + std::string(at % 9, 'b');
            const std::size_t expected = at + 2 + (f.fault[0] == '\x7F' ? 1 : 0);
            if (f.utf8) {
                EXPECT_EQ(findInvalidUtf8(text), expected) << at;
            } else {
                EXPECT_EQ(findInvalidUtf8(text), std::string::npos) << at;
                EXPECT_EQ(findForbiddenCharacter(text), expected) << at;
            }
        }
    const std::string allowed = std::string(17, 'a') + "\t\r\n\x7F\xC2\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF" + std::string(9, ' ');
    EXPECT_EQ(findInvalidUtf8(allowed), std::string::npos);
    EXPECT_EQ(findForbiddenCharacter(allowed), std::string::npos);
}

// A large text is parsed while it is checked: a fault the checks find is
// still the one reported, where the parser fails too; and entities are
// still expanded there.
TEST(NotWellFormedXml, LargeTextsAreRefusedAsSmallOnesAre) {
    std::string rows;  // more than a mebibyte of well-formed elements, one a line
    for (int i = 0; i < 40000; ++i) rows += "<rect id=\"r" + std::to_string(i) + "\" width=\"1\" height=\"1\"/>\n";
    ASSERT_GT(rows.size(), std::size_t(1) << 20);
    const std::size_t after = 40002;  // the line after the rows
    const RefusedCase cases[] = {
        {"ControlCharacter", "<svg>\n" + rows + "<text>a\x01</text></svg>", "U+0001", after, 8},
        {"CheckedFaultBeforeTheParsersOwn", "<svg>\n" + rows + "<text>a & b</text></g></svg>", "a bare '&'", after, 9},
        {"ParsersOwnFault", "<svg>\n" + rows + "<g></svg>", "does not match the start tag <g>", after, 6},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedAt(c.text, c.message, c.line, c.column);
    }
    const SvgDocument expanded = loadSvgString(
        "<!DOCTYPE svg [<!ENTITY m \"<g id='m'/>\">]>\n<svg>\n" + rows + "&m;</svg>", "drawing.svg");
    EXPECT_TRUE(expanded.source->index->byId("m"));
}

}  // namespace
}  // namespace dedover::host::svg::test
