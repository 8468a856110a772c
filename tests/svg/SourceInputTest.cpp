// The forms real files come in: internal entities, .svgz, declared
// encodings and UTF-16, old-style guides, layer attributes known by their
// prefix; and the marked output of each given the file's own form again.
// Also the files that are refused before they are read.
#include "SvgTestSupport.h"

#include "host/source/Gzip.h"
#include "host/marking/SvgMarking.h"
#include "host/source/SvgSource.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

namespace dedover::host::svg::test {
namespace {

// A DOCTYPE as layered exports write it: the namespaces bound through entities.
const std::string kEntityExport =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
    "\t<!ENTITY ns_layers \"http://ns.example.org/layered-export/1.0/\">\n"
    "\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
    "\t<!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n"
    "\t<!-- styles, one built on another -->\n"
    "\t<!ENTITY red \"#E6332A\">\n"
    "\t<!ENTITY st0 \"fill:&red;;stroke:none\">\n"
    "\t<!ENTITY quoted 'say \"hi\"'>\n"
    "]>\n"
    "<svg version=\"1.1\" xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\" xmlns:i=\"&ns_layers;\">\n"
    "<g id=\"Back\" i:layer=\"yes\" i:visible=\"no\"><rect id=\"bg\" width=\"4\" height=\"4\"/></g>\n"
    "<g id=\"Art\" i:layer=\"yes\">\n"
    "\t<rect id=\"r\" style=\"&st0;\" width=\"4\" height=\"4\"/>\n"
    "\t<path id=\"p\" title=\"&quoted;\" d=\"M0 0 L1 1\" style=\"fill:none;stroke:&red;\"/>\n"
    "\t<use id=\"u\" xlink:href=\"#r\"/>\n"
    "</g>\n"
    "</svg>\n";

// The outline also fixes the names other tests select by: the use becomes a plugin whose result
// group holds a copy of its target, named u#clone/r after the use's id and the target's.
TEST(Entities, NamespacesAndStylesBoundThroughEntitiesWork) {
    const SvgDocument doc = loadSvgString(kEntityExport, "export.svg");
    EXPECT_EQ(outline(doc),
              "layer:Back not-visible\n"
              "  bg path closed\n"
              "layer:Art\n"
              "  r path closed\n"
              "  p path\n"
              "  u plugin\n"
              "    u#result group\n"
              "      u#clone/r path closed\n");
    // The value takes two rounds of expansion. &st0; gives fill:&red;;stroke:none, then
    // fill:#E6332A;stroke:none. The first semicolon of the pair ends the reference and the second
    // ends the declaration, so r has a fill (1) and no stroke (0), and p the reverse.
    const Art& r = artAt(doc, "r");
    EXPECT_EQ(r.style().fillPaint, 1);
    EXPECT_EQ(r.style().strokePaint, 0);
    const Art& p = artAt(doc, "p");
    EXPECT_EQ(p.style().fillPaint, 0);
    EXPECT_EQ(p.style().strokePaint, 1);
    // The entity's text brings double quotes into a value that is itself in double quotes. They
    // are data by then and must not end the attribute.
    EXPECT_STREQ(doc.source->index->byId("p").attribute("title").value(), "say \"hi\"");
}

// Marks are placed by position in the file as written, not in the expanded text, so the references
// and the DOCTYPE must come out byte for byte.
TEST(Entities, MarksGoIntoTheTextAsWritten) {
    SvgDocument doc = loadSvgString(kEntityExport, "export.svg");
    select(doc, {"r", "p", "u#clone/r"});
    std::string expected = kEntityExport;
    // Each pair is a piece of text to find and the value of the mark put after it. The anchor for
    // r runs on to the path because bg ends in the same height="4"/>, earlier in the file. A clone
    // has no element of its own, so its mark goes on the use and carries the path to the copy,
    // clone/r.
    for (const auto& [anchor, mark] : {std::pair<std::string, std::string>{"height=\"4\"/>\n\t<path", ""},
                                       {"style=\"fill:none;stroke:&red;\"", ""},
                                       {"xlink:href=\"#r\"", "clone/r"}}) {
        const std::size_t at = expected.find(anchor);
        ASSERT_NE(at, std::string::npos);
        // An anchor that ends in a quote ends where the mark goes. The one for r runs further, so
        // there the place is counted from its start, just past height="4".
        const std::size_t end = anchor.back() == '"' ? at + anchor.size() : at + std::string("height=\"4\"").size();
        expected.insert(end, " data-dedover-selected=\"" + mark + "\"");
    }
    EXPECT_EQ(markedText(doc), expected);
    // Read again, the marks are where they belong.
    const SvgDocument again = loadSvgString(markedText(doc), "export.svg");
    EXPECT_TRUE(again.source->index->byId("r").attribute("data-dedover-selected"));
}

// Expansion shifts every later position: &empty; is 7 characters that become none, and &box; is 5
// that become 39. The mark on own, which comes after both, shows that places are mapped back to
// the file correctly.
TEST(Entities, MarkupFromAnEntityLoadsButCannotBeMarked) {
    const std::string text =
        "<!DOCTYPE svg [<!ENTITY box \"<rect id='boxed' width='1' height='1'/>\"><!ENTITY empty \"\">]>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"L\" class=\"&empty;\">&box;<rect id=\"own\"/></g></svg>\n";
    SvgDocument doc = loadSvgString(text, "boxed.svg");
    EXPECT_EQ(outline(doc), "layer:L\n  boxed path closed\n  own path closed\n");
    select(doc, {"own"});
    EXPECT_NE(markedText(doc).find("<g id=\"L\" class=\"&empty;\">&box;<rect id=\"own\" data-dedover-selected=\"\"/>"),
              std::string::npos);
    // boxed has no tag in the file, only the reference that brings it in, so there is nowhere to
    // write its mark.
    select(doc, {"boxed"});
    try {
        markedText(doc);
        FAIL() << "marked an element the file does not hold";
    } catch (const SvgError& e) {
        EXPECT_EQ(std::string(e.what()), "boxed.svg:2:67: an element written by an entity's text cannot be marked in the file");
    }
}

// An empty expansion makes a value start and end at the same place in the expanded text, and a
// reference at the end of a value puts the closing quote right after replaced text. In both cases
// the mark must land after the quote in the file, not inside the reference.
TEST(Entities, MarksFollowValuesThatStartOrEndWithAReference) {
    const std::string text =
        "<!DOCTYPE svg [<!ENTITY empty \"\"><!ENTITY c \"#123456\">]>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"L\">"
        "<rect id=\"a\" class=\"&empty;\"/><rect id=\"b\" fill=\"&c;\"/><rect id=\"c\" fill='&c;' stroke=\"x&c;\"/>"
        "<rect id=\"d\" class=\"&empty;&empty;\" data-dedover-selected=\"&empty;\"/></g></svg>";
    SvgDocument doc = loadSvgString(text);
    select(doc, {"a", "b", "c"});
    std::string expected = text;
    // The mark goes just before the closing "/>", hence the 2 taken off. Each anchor includes that
    // "/>" so that it fits one element only: class="&empty;" is followed by it on a, and on d the
    // value holds two references.
    for (const char* anchor : {"class=\"&empty;\"/>", "fill=\"&c;\"/>", "stroke=\"x&c;\"/>"})
        expected.insert(expected.find(anchor) + std::string(anchor).size() - 2, " data-dedover-selected=\"\"");
    // The mark an earlier run left on d goes, with the space before it.
    const std::string old = " data-dedover-selected=\"&empty;\"";
    expected.erase(expected.find(old), old.size());
    EXPECT_EQ(markedText(doc), expected);
}

// The two references stand side by side in one value: the declared one is replaced, and the other
// is kept as literal text, ampersand and semicolon included, instead of failing the load.
TEST(Entities, UndeclaredEntitiesStayAsWritten) {
    const SvgDocument doc = loadSvgString(
        "<!DOCTYPE svg [<!ENTITY a \"A\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"&a;&b;\"/></svg>");
    EXPECT_NE(doc.source->index->byId("A&b;"), nullptr);
}

TEST(Entities, TheWholeExpansionIsBounded) {
    // Each entity is small, but used often enough they make the file more than 16 times its size.
    std::string uses;
    // 1200 uses of 1000 characters are 1,200,000, above the 1,048,576 of 1 MiB, from a file of
    // under 5 kB.
    for (int i = 0; i < 1200; ++i) uses += "&a;";
    const std::string text = "<!DOCTYPE svg [<!ENTITY a \"" + std::string(1000, 'x') + "\">]>\n<svg><text>" + uses +
                             "</text></svg>";
    try {
        loadSvgString(text, "many.svg");
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_NE(e.message().find("the document's entities expand it to more than 1 MiB (16 times its size)"),
                  std::string::npos)
            << e.what();
        EXPECT_EQ(e.line(), 2u);
    }
    // 300 characters are 100 whole references, so the text grows to about 100,000. That is far
    // more than 16 times this file of about 1.4 kB, yet it loads: a small file may grow beyond the
    // factor as long as it stays below 1 MiB. Keep the cut a multiple of 3, or a reference is
    // split.
    EXPECT_NO_THROW(loadSvgString("<!DOCTYPE svg [<!ENTITY a \"" + std::string(1000, 'x') + "\">]>\n<svg><text>" +
                                  uses.substr(0, 300) + "</text></svg>"));
}

// &#0; names a character XML forbids, so a scan for bad references has to skip comments, CDATA
// sections and processing instructions. Outside them references still count: &#x41;&#66; is 65 and
// 66, the id AB.
TEST(WellFormedness, WhatLooksLikeAFaultInsideCommentsAndSectionsIsText) {
    const SvgDocument doc = loadBody(
        "<!-- &#0; --><g id=\"L\"><text><![CDATA[ &#0; -- ]]></text><?pi &#0; -- ?>"
        "<rect id=\"&#x41;&#66;\" a=\"AT&amp;T\"/></g>");
    EXPECT_NE(doc.source->index->byId("AB"), nullptr);
}

TEST(Svgz, IsReadAndWrittenAsGzip) {
    ScratchDir dir;
    const std::string plain = readFile(std::string(DEDOVER_SVG_TEST_FILES) + "/layered-drawing.svg");
    const std::string path = dir.file("drawing.svgz");
    writeFile(path, gzip(plain));
    SvgDocument doc = loadSvg(path);
    const SvgDocument reference = loadSvgString(plain);
    EXPECT_EQ(outline(doc), outline(reference));
    // The comparison is made after decompression, since the same text may be packed into different
    // bytes. With nothing selected, the text must come back unchanged.
    EXPECT_EQ(gunzip(markedText(doc), 1 << 20, "x"), plain);

    const std::string first = doc.document->locator(*doc.document->preorder().at(1));
    select(doc, {first.c_str()});
    const std::string out = dir.file("marked.svgz");
    writeMarked(doc, out);
    const std::string written = readFile(out);
    ASSERT_TRUE(looksGzipped(written));
    const std::string text = gunzip(written, 1 << 20, "x");
    EXPECT_NE(text.find("data-dedover-selected"), std::string::npos);
    // Growth by exactly one mark with an empty value shows that a single element was marked and
    // nothing else was rewritten.
    EXPECT_EQ(text.size(), plain.size() + std::string(" data-dedover-selected=\"\"").size());
}

TEST(Svgz, DamagedOrOverlargeDataIsRefused) {
    const std::string packed = gzip(svgWith("<rect/>"));
    // The three cases are data cut short, ten bytes of header followed by nonsense, and a whole
    // member followed by bytes that do not begin another. The last must not pass as a complete
    // file with a harmless tail.
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {packed.substr(0, packed.size() / 2), "the compressed data ends too soon"},
        {packed.substr(0, 10) + std::string(40, 'x'), "the compressed data is damaged"},
        {packed + "junk", "the compressed data is damaged"},
    };
    for (const auto& c : cases) {
        try {
            loadSvgString(c.bytes, "d.svgz");
            // This records the failure and goes on, so that one case that loads does not hide the
            // others. FAIL would leave the test.
            ADD_FAILURE() << c.message;
        } catch (const SvgError& e) {
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
    // Several members are one file, as gzip has it.
    const std::string text = svgWith("<rect/>");
    // The cut falls inside the document, so neither member holds a drawing alone; the text must be
    // joined before it is parsed.
    EXPECT_NO_THROW(loadSvgString(gzip(text.substr(0, 20)) + gzip(text.substr(20)), "two.svgz"));

    // A small file that decompresses beyond the bound.
    LoadLimits limits;
    limits.maxInputBytes = 4096;
    const std::string bomb = gzip(svgWith("<text>" + std::string(100000, ' ') + "</text>"));
    // The packed file has to be below the bound itself, or the refusal could come from its size on
    // disk and say nothing about the decompressed size.
    ASSERT_LT(bomb.size(), 4096u);
    try {
        loadSvgString(bomb, "bomb.svgz", limits);
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "bomb.svgz: the drawing, once decompressed, is larger than 4096 bytes, the most one drawing may have; "
                  "it is not read");
    }
}

TEST(Encodings, ADeclaredEncodingIsReadAndWrittenAgain) {
    // "é" is one byte, 0xE9, in ISO-8859-1 and windows-1252.
    for (const char* encoding : {"ISO-8859-1", "windows-1252", "latin1"}) {
        // The second y makes the file malformed at a known place, after three é on its line. In
        // UTF-8 each of them takes two bytes, so a count of bytes would give column 57 where
        // characters give 54.
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
                                 "\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g id=\"caf\xE9\">"
                                 "<rect id=\"r\xE9\"/><rect id=\"z\" x=\"\xE9\" y=\"1\" y=\"2\"/></g></svg>";
        try {
            loadSvgString(text, "latin.svg");
            ADD_FAILURE() << "duplicate attribute passed";
        } catch (const SvgError& e) {
            // Places count characters of the decoded text.
            EXPECT_EQ(std::string(e.what()).substr(0, 15), "latin.svg:3:54:") << e.what();
        }
        std::string good = text;
        good.erase(good.find(" y=\"2\""), 6);
        SvgDocument doc = loadSvgString(good, "latin.svg");
        EXPECT_EQ(outline(doc), "layer:caf\xC3\xA9\n  r\xC3\xA9 path closed\n  z path closed\n") << encoding;
        // Selection takes UTF-8 whatever the file's encoding, while the output must keep é as the
        // single byte 0xE9.
        select(doc, {"r\xC3\xA9"});
        std::string expected = good;
        expected.insert(expected.find("id=\"r\xE9\"") + 7, " data-dedover-selected=\"\"");
        EXPECT_EQ(markedText(doc), expected) << encoding;
    }
}

TEST(Encodings, AMarkWithACharacterTheEncodingLacksIsAReference) {
    // The clone's target has an id Latin-1 cannot spell but through a reference.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><g id=\"L\"><rect id=\"&#x4E2D;\xE9\"/>"
        "<use id=\"u\" xlink:href=\"#&#x4E2D;\xE9\"/></g></svg>";
    SvgDocument doc = loadSvgString(text, "latin.svg");
    select(doc, {"u#clone/\xE4\xB8\xAD\xC3\xA9"});
    std::string expected = text;
    // The first "/> followed by </g> is the end of the use, and the 1 steps past its closing
    // quote. In this mark é becomes a reference too, though the encoding has it; the id and the
    // href keep their own spelling.
    expected.insert(expected.find("\"/></g>") + 1, " data-dedover-selected=\"clone/&#x4E2D;&#xE9;\"");
    const std::string marked = markedText(doc);
    EXPECT_EQ(marked, expected);
    // Reading the result back shows that the references stand for the same name as the one
    // selected.
    const SvgDocument again = loadSvgString(marked, "latin.svg");
    EXPECT_STREQ(again.source->index->byId("u").attribute("data-dedover-selected").value(),
                 "clone/\xE4\xB8\xAD\xC3\xA9");
}

TEST(Encodings, Utf16IsReadAndWrittenAgain) {
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">"
                             "<g id=\"L\"><rect id=\"\xC3\xA9\xF0\x9F\x98\x80\"/></g></svg>";
    const auto utf16 = [](const std::string& s, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        // This literal spells the same document as utf8 above, and the two must be changed
        // together, as the decoded text is compared with utf8. The emoji is there because it lies
        // beyond 16 bits: two units here, four bytes in UTF-8.
        const std::u16string wide = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">"
                                    u"<g id=\"L\"><rect id=\"\u00E9\U0001F600\"/></g></svg>";
        (void)s;
        for (char16_t c : wide) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    };
    for (bool little : {true, false}) {
        const std::string bytes = utf16(utf8, little);
        SvgDocument doc = loadSvgString(bytes, "wide.svg");
        // The kept text is UTF-8 without the byte order mark, though its declaration still says
        // UTF-16.
        EXPECT_EQ(doc.source->text, utf8);
        EXPECT_EQ(markedText(doc), bytes);
        select(doc, {"\xC3\xA9\xF0\x9F\x98\x80"});
        const std::string marked = markedText(doc);
        // Every character of the mark is ASCII and takes two bytes in UTF-16, so the growth is
        // twice its length.
        EXPECT_EQ(marked.size(), bytes.size() + 2 * std::string(" data-dedover-selected=\"\"").size());
        EXPECT_EQ(marked.substr(0, 2), bytes.substr(0, 2));
    }
}

TEST(Encodings, BytesNotValidInTheDeclaredEncodingAreRefusedWithTheirPlace) {
    // In EUC-JP, 0xA4 starts a two-byte character: a quote cannot end it.
    const std::string text = "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<svg>\n  <g id=\"a\xA4\"/></svg>";
    try {
        loadSvgString(text, "jp.svg");
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_NE(e.message().find("not valid EUC-JP"), std::string::npos) << e.what();
        EXPECT_EQ(e.line(), 3u);
#ifndef _WIN32
        // Two spaces and the 7 characters of <g id=" come first, then a in column 10, so the byte
        // that cannot be decoded is in column 11.
        EXPECT_EQ(e.column(), 11u);  // the system's code pages tell only the line
#endif
    }
}

// A horizontal guide at 67.2 is the old way to write orientation 0,1 at position 0,67.2. The
// guides come first in the file, but their layer is listed after the drawing's own.
TEST(Guides, OldStyleGuidesLoadLikeNewOnes) {
    const SvgDocument doc = loadBody(
        "<sodipodi:namedview><sodipodi:guide id=\"old\" orientation=\"horizontal\" position=\"67.2\"/>"
        "<sodipodi:guide id=\"older\" orientation=\"vertical\" position=\"12\"/>"
        "<sodipodi:guide id=\"new\" orientation=\"0,1\" position=\"0,67.2\"/></sodipodi:namedview>"
        "<g id=\"L\"><rect id=\"r\"/></g>");
    EXPECT_EQ(outline(doc),
              "layer:L\n  r path closed\n"
              "layer:Guides\n  old path guide\n  older path guide\n  new path guide\n");
}

TEST(LayerAttributes, AreKnownByTheirPrefixWhateverTheUri) {
    // The three roots bind i alone, bind i and lx to one URI so that lx:visible counts as
    // i:visible, and leave i unbound, which must still load.
    for (const char* root : {"xmlns:i=\"urn:example:any\"", "xmlns:i=\"urn:example:any\" xmlns:lx=\"urn:example:any\"", ""}) {
        const SvgDocument doc = loadSvgString(
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + root +
            "><g id=\"A\" i:layer=\"yes\" i:editable=\"no\"/><g id=\"B\" i:layer=\"yes\" " +
            (std::string(root).find("lx") != std::string::npos ? "lx:visible" : "i:visible") +
            "=\"no\"/><g id=\"C\"/></svg>");
        EXPECT_EQ(outline(doc), "layer:A not-editable\nlayer:B not-visible\nlayer:Unlayered\n  C group\n") << root;
    }
    // A prefix bound to another namespace is not the layers' one.
    const SvgDocument other = loadSvgString(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:i=\"urn:example:layers\" xmlns:z=\"urn:example:other\">"
        "<g id=\"A\" i:layer=\"yes\" z:visible=\"no\"/></svg>");
    EXPECT_EQ(outline(other), "layer:A\n");
}

TEST(InputFiles, LargerThanTheBoundIsRefusedBeforeItIsRead) {
    ScratchDir dir;
    const std::string path = dir.file("huge.svg");
    writeFile(path, svgWith("<rect/>"));
    // Sparse: no disk space is used, and reading it whole would take long.
    std::filesystem::resize_file(path, (std::uintmax_t(1) << 31) + 1);
    LoadLimits limits;
    limits.maxInputBytes = std::size_t(1) << 30;
    try {
        loadSvg(path, limits);
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ": the file is larger than 1 GiB, the most one drawing may have; it is not read");
    }
    // One byte above the bound is enough to be refused.
    std::filesystem::resize_file(path, 4097);
    limits.maxInputBytes = 4096;
    EXPECT_THROW(loadSvg(path, limits), SvgError);
    // With the default bound (1 GiB, or 256 MiB in a 32-bit build), a file of 1.2 GB.
    std::filesystem::resize_file(path, std::uintmax_t(1200) << 20);
    try {
        loadSvg(path);
        FAIL();
    } catch (const SvgError& e) {
        const std::string bound = sizeof(void*) >= 8 ? "1 GiB" : "256 MiB";
        EXPECT_EQ(std::string(e.what()), path + ": the file is larger than " + bound +
                                             ", the most one drawing may have; it is not read");
    }
}

TEST(InputFiles, TheDefaultBoundHoldsLargeDrawings) {
    const LoadLimits limits;
    EXPECT_GE(limits.maxInputBytes, std::size_t(256) << 20);  // 5,000,000 objects take about 250 MB
}

#ifndef _WIN32
// None of these can be judged by size. Nothing writes to the FIFO, so an ordinary blocking open
// would hang the test; /dev/zero never ends; and a /proc file passes for a regular one while
// reporting a size of 0.
TEST(InputFiles, WhatIsNotAnOrdinaryFileIsRefused) {
    ScratchDir dir;
    const std::string fifo = dir.file("pipe.svg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {fifo, "cannot read the file: it is a FIFO, not an ordinary file (use - to read standard input: - < FILE)"},
        {"/dev/zero", "cannot read the file: it is a character device, not an ordinary file"},
        {"/proc/self/status", "cannot read the file: it is a /proc or /sys file, not an ordinary file"},
    };
    for (const auto& c : cases) {
        try {
            loadSvg(c.path);
            ADD_FAILURE() << c.path;
        } catch (const SvgError& e) {
            EXPECT_EQ(std::string(e.what()), c.path + ": " + c.message);
        }
    }
}
#else
// NUL opens like a file and reads as empty, so it has to be refused for what it is, not for what
// it holds.
TEST(InputFiles, DevicesAreRefused) {
    try {
        loadSvg("NUL");
        FAIL();
    } catch (const SvgError& e) {
        EXPECT_EQ(std::string(e.what()), "NUL: cannot read the file: it is a device, not an ordinary file");
    }
}
#endif

}  // namespace
}  // namespace dedover::host::svg::test
