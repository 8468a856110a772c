// dedover check end to end, and the places select -n gives: every problem's
// FILE:LINE:COLUMN is checked against the file itself, decoded here on its
// own (UTF-8, UTF-16, Latin-1, gzip), so a place that is off by a line, a
// byte-order mark or a multi-byte character shows.
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace dedover::clitest {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// --- the file's text, read here without the tool's code

std::string gzipped(const std::string& bytes) {
    // Packs bytes into a gzip stream in a single deflate call, which works because the whole input
    // and an output buffer of sufficient size are handed over at once.
    z_stream z{};
    // Window bits of 15 + 16 ask zlib for a gzip header and trailer in place of its own zlib
    // wrapper; charactersOf recognises the gzip header by its first two bytes.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound reads the settings made by deflateInit2, so it has to come after it. The buffer
    // starts at that upper bound and is cut to total_out once the stream is finished.
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string gunzipped(const std::string& bytes) {
    z_stream z{};
    // 15 + 32 makes zlib detect a gzip or a zlib header by itself.
    inflateInit2(&z, 15 + 32);
    std::string out;
    char chunk[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    // Runs as long as inflate makes progress. Z_STREAM_END ends the loop normally; damaged or
    // cut-off input ends it with another status, and the text unpacked until then is returned
    // without an error.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused in the chunk, so the difference is what this round
        // produced; the last round usually fills only part of it.
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

// Decodes by the lead byte alone, without validating: it gives the length of the sequence and the
// top bits, and each following byte adds six more. For π, the bytes CF 80, n is 2, CF & 1F is 0F,
// and 0F << 6 | 00 gives U+03C0.
std::u32string fromUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        // The second bound keeps a sequence cut off at the end of the string from being read past
        // it; i then steps beyond the size and the outer loop ends.
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

// Encodes the drawing as UTF-16 in either byte order. The text's own encoding declaration is not
// touched here, so callers change it first with declaring.
std::string toUtf16(const std::string& utf8, bool little, bool bom) {
    std::string out;
    auto put = [&](unsigned u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        if (little) out += lo, out += hi;
        else out += hi, out += lo;
    };
    // The mark goes through put like any other unit, so it comes out as FF FE in little-endian and
    // FE FF in big-endian order.
    if (bom) put(0xFEFF);
    for (char32_t c : fromUtf8(utf8)) {
        // Characters above U+FFFF need two units. For 𝄞, U+1D11E, the rest after subtracting
        // 0x10000 is 0xD11E: its upper bits 0x34 give D834 and its lower ten bits 0x11E give DD1E.
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::string toLatin1(const std::string& utf8) {
    std::string out;
    // Latin-1 bytes equal the first 256 code points, so é, U+00E9, becomes the byte E9. The cast
    // keeps only the low byte, so the text must hold nothing above U+00FF.
    for (char32_t c : fromUtf8(utf8)) out += static_cast<char>(c);
    return out;
}

// The characters of a drawing's file as an editor shows them.
std::u32string charactersOf(const std::string& path) {
    std::string bytes = readFile(path);
    // Unpacking comes first, since the encoding can only be told from the drawing's own bytes. The
    // result replaces the packed bytes, and the steps below treat both kinds of file alike.
    if (bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0x1F && static_cast<unsigned char>(bytes[1]) == 0x8B)
        bytes = gunzipped(bytes);
    std::u32string text;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // UTF-16 is recognised by its byte-order mark or, without one, by a first '<' that has a zero
    // byte beside it. The unicode-be.svg form below has no mark and begins with 00 3C, so it takes
    // the second way.
    if (bytes.size() > 1 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == '<' && at(1) == 0) ||
                              (at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0 && at(1) == '<'))) {
        const bool little = at(0) == 0xFF || at(0) == '<';
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char32_t u = little ? at(i) | at(i + 1) << 8 : at(i) << 8 | at(i + 1);
            // A surrogate pair becomes one character and so takes one column: D834 DD1E gives
            // 0x10000 + (0x34 << 10) + 0x11E, which is U+1D11E. The extra step of i skips the
            // second half.
            if (u >= 0xD800 && u < 0xDC00) {
                const char32_t low = little ? at(i + 2) | at(i + 3) << 8 : at(i + 2) << 8 | at(i + 3);
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            text += u;
        }
    } else if (bytes.find("encoding=\"ISO-8859-1\"") != std::string::npos) {
        for (unsigned char c : bytes) text += c;
    } else {
        text = fromUtf8(bytes);
    }
    // All decoding branches leave a byte-order mark as U+FEFF at the front. Left there, it would
    // push every column on the first line one too far.
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    return text;
}

// What the file holds at LINE:COLUMN: up to the end of the tag that begins there.
std::u32string tagAt(const std::u32string& text, std::size_t line, std::size_t column) {
    // Lines and columns count from 1, and columns count characters, not bytes, because the text is
    // already decoded. A place beyond the end of the text gives an empty string, which the
    // caller's checks then fail.
    std::size_t at = 0;
    for (std::size_t l = 1; l < line; ++l) {
        at = text.find(U'\n', at);
        if (at == std::u32string::npos) return {};
        ++at;
    }
    at += column - 1;
    if (at >= text.size()) return {};
    return text.substr(at, text.find(U'>', at) - at + 1);
}

// A locator's element id ("lake" of "lake#subpath2"); empty for an XPath.
std::string idOf(const std::string& locator) {
    // Locators that begin with '/', '(' or "layer:" carry no element id to search for, so
    // expectPlacesInFile passes over them.
    if (locator.empty() || locator[0] == '/' || locator[0] == '(' || locator.rfind("layer:", 0) == 0) return {};
    return locator.substr(0, locator.find('#'));
}

struct Problem {
    std::string file;
    std::size_t line = 0, column = 0;
    std::string rule, locator;
    // The order and the equality built on it leave out file, so the same problem found in two
    // differently encoded copies of a drawing compares equal.
    bool operator<(const Problem& o) const {
        return std::tie(line, column, rule, locator) < std::tie(o.line, o.column, o.rule, o.locator);
    }
    bool operator==(const Problem& o) const { return !(*this < o) && !(o < *this); }
};

// Reads one JSON object per line. at() throws when a key is missing, so output without one of
// these five fields fails the test instead of leaving a default in place.
std::vector<Problem> problemsOf(const std::string& jsonLines) {
    std::vector<Problem> out;
    for (const std::string& line : lines(jsonLines)) {
        const auto j = nlohmann::json::parse(line);
        out.push_back({j.at("file"), j.at("line"), j.at("column"), j.at("rule"), j.at("locator")});
    }
    return out;
}

// Each problem's place holds the start tag of the element its locator names
// (an element an entity makes stands at the entity's reference). Returns how
// many were looked at.
std::size_t expectPlacesInFile(const std::string& path, const std::vector<Problem>& problems) {
    const std::u32string text = charactersOf(path);
    std::size_t looked = 0;
    for (const Problem& p : problems) {
        const std::string id = idOf(p.locator);
        if (id.empty()) continue;
        const std::u32string tag = tagAt(text, p.line, p.column);
        const std::u32string wanted = fromUtf8(id);
        // The id is searched with its quotes, so "lake" does not match an element called "lake2".
        // Both kinds of quotes are tried, as either may stand in the file.
        const bool startTag = !tag.empty() && tag[0] == U'<' &&
                              (tag.find(U"id=\"" + wanted + U"\"") != std::u32string::npos ||
                               tag.find(U"id='" + wanted + U"'") != std::u32string::npos);
        // For an entity only the '&' is checked, because the id stands in the entity's declaration
        // and not at the reference.
        const bool reference = !tag.empty() && tag[0] == U'&';
        EXPECT_TRUE(startTag || reference) << path << ":" << p.line << ":" << p.column << " " << p.locator;
        ++looked;
    }
    return looked;
}

// Short, lower-case forms of the menu titles; the output gives the full title, such as "Select
// Open Paths" for "open paths".
const Lines kAllRules = {"--deny", "paths",  "--deny", "groups", "--deny", "textobjects",
                         "--deny", "guides", "--deny", "compound paths", "--deny", "live object groups"};

class CheckTest : public ::testing::Test {
protected:
    // Each test gets a folder named after itself, emptied of what an earlier run left, with a
    // fresh copy of the example drawing. Tests can therefore write files without seeing each
    // other's. A parameterised test's name holds a slash, so its folder is nested, which
    // create_directories allows for.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (fs::path(CLI_TEST_WORK_DIR) / (std::string("CheckTest.") + info->name())).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(DEDOVER_EXAMPLE, path("poster.svg"));
    }
    std::string path(const std::string& name) const { return (fs::path(dir) / name).string(); }
    ToolResult run(const Lines& args, const std::string& input = "") const { return runTool(args, dir, input); }
    // Expects status 1, so it is only for drawings in which the rules find at least one problem; a
    // clean drawing would fail here.
    std::vector<Problem> check(const std::string& file, const Lines& rules = kAllRules) const {
        Lines args = {"check", "--json"};
        args.insert(args.end(), rules.begin(), rules.end());
        args.push_back(file);
        const ToolResult r = run(args);
        EXPECT_EQ(r.status, 1) << file << "\n" << r.err;
        return problemsOf(r.out);
    }
    std::string dir;
};

// Several elements on a line, tabs, characters of two, three and four UTF-8
// bytes before them, and an element an entity makes.
const std::string kUnicodeDrawing =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE svg [ <!ENTITY mark \"<path id='from-entity' d='M0 0 L5 5'/>\"> ]>\n"
    "<!-- Überschrift: 日本語 ✓ 𝄞 -->\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
    "\t<text id=\"título\">café ✓</text><path id=\"ünder\" d=\"M0 0 L10 10\"/>\t<path id=\"𝄞-line\" d=\"M0 0 L1 1\"/>\n"
    "  <g id=\"gruppe\"><path d=\"M1 1 L2 2\"/><!-- 𝄞𝄞 --><path id=\"π\" d=\"M1 1 L2 2 Z\"/></g> &mark;\n"
    "</svg>\n";

// The same in what Latin-1 holds.
const std::string kLatin1Drawing =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<!-- déjà vu -->\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
    "  <g id=\"décor\"><rect id=\"fenêtre\" x=\"1\" y=\"1\" width=\"3\" height=\"3\"/>\t<path id=\"périphérie\" d=\"M0 0 L9 9\"/></g>\n"
    "  <text id=\"légende\">à bientôt</text>\n"
    "</svg>\n";

// Changes the first occurrence only, which in both drawings is the one in the XML declaration.
// from must occur in the text: otherwise replace gets npos as its position and throws.
std::string declaring(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST_F(CheckTest, PlacesAreTheElementsPlacesInTheFileInEveryEncoding) {
    struct Form {
        std::string name, bytes;
    };
    // The declared encoding has to agree with the bytes written, so the name is changed before the
    // text is converted.
    const std::string utf16 = declaring(kUnicodeDrawing, "UTF-8", "UTF-16");
    const std::string latin1AsUtf8 = declaring(kLatin1Drawing, "ISO-8859-1", "UTF-8");
    // Each family is one drawing in several encodings, with and without gzip or a byte-order mark.
    // The characters before each tag are the same throughout, so the places must be too.
    const std::vector<std::vector<Form>> families = {
        {{"unicode.svg", kUnicodeDrawing},
         {"unicode-bom.svg", "\xEF\xBB\xBF" + kUnicodeDrawing},
         {"unicode-le.svg", toUtf16(utf16, true, true)},
         {"unicode-be.svg", toUtf16(utf16, false, false)},
         {"unicode.svgz", gzipped(kUnicodeDrawing)},
         {"unicode-le.svgz", gzipped(toUtf16(utf16, true, true))}},
        {{"accents.svg", latin1AsUtf8},
         {"accents-latin1.svg", toLatin1(kLatin1Drawing)},
         {"accents-latin1.svgz", gzipped(toLatin1(kLatin1Drawing))},
         {"accents-le.svg", toUtf16(declaring(kLatin1Drawing, "ISO-8859-1", "UTF-16"), true, true)}},
    };
    for (const auto& family : families) {
        std::vector<Problem> first;
        for (const Form& form : family) {
            writeFile(path(form.name), form.bytes);
            std::vector<Problem> found = check(form.name);
            // At least three places must really have been looked up, so an empty or nearly empty
            // result cannot pass as agreement.
            EXPECT_GE(expectPlacesInFile(path(form.name), found), 3u) << form.name;
            for (Problem& p : found) p.file.clear();
            std::sort(found.begin(), found.end());
            // The first form's sorted problems become the standard for the rest of its family.
            if (first.empty()) first = found;
            else EXPECT_EQ(found, first) << form.name << " differs from " << family.front().name;
        }
    }
    // Known places, counted by hand: a tab and multi-byte characters before them.
    const std::vector<Problem> unicode = check("unicode.svg", {"--deny", "paths"});
    const auto at = [&](const std::string& locator) {
        for (const Problem& p : unicode)
            if (p.locator == locator) return std::to_string(p.line) + ":" + std::to_string(p.column);
        return std::string("none");
    };
    // Counted in characters. The í, é and ✓ before this tag take four more bytes than characters,
    // so a count of bytes would give 37 instead of 33.
    EXPECT_EQ(at("ünder"), "5:33");
    EXPECT_EQ(at("𝄞-line"), "5:68");
    // The comment before it holds 𝄞 twice; counted in UTF-16 units instead of characters, the
    // column would be 52.
    EXPECT_EQ(at("π"), "6:50");
    EXPECT_EQ(at("from-entity"), "6:85");
}

TEST_F(CheckTest, PlacesInRealDrawingsAreTheirStartTags) {
    std::size_t looked = 0;
    for (const char* folder : {"tests/svg/files/real", "tests/svg/files"})
        for (const auto& entry : fs::directory_iterator(fs::path(DEDOVER_SOURCE_DIR) / folder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || (name.size() < 4 || (name.substr(name.size() - 4) != ".svg" &&
                                                                 name.substr(name.size() - 5) != ".svgz")))
                continue;
            const ToolResult r = run({"check", "--json", "--deny", "paths", "--deny", "groups", "--deny",
                                      "textobjects", "--deny", "guides", entry.path().string()});
            // Both 0 and 1 will do, since a real drawing may or may not hold what the rules deny;
            // a higher status means the check itself did not go through.
            ASSERT_LE(r.status, 1) << name << "\n" << r.err;
            looked += expectPlacesInFile(entry.path().string(), problemsOf(r.out));
        }
    // Guards against a wrong folder or locators without ids, either of which would leave the loop
    // with little or nothing to compare.
    EXPECT_GT(looked, 100u);
}

TEST_F(CheckTest, SelectLineNumbersAreTheCheckPlaces) {
    writeFile(path("unicode.svg"), kUnicodeDrawing);
    // The rules are written with their full titles because the conversion below uses the length of
    // the title as check prints it.
    for (const std::string file : {"unicode.svg", "poster.svg"})
        for (const std::string rule : {"Select Paths", "Select Open Paths", "Select Groups", "Select TextObjects",
                                       "Select Compound Paths", "Select Live Object Groups", "Select Guides"}) {
            const ToolResult selected = run({"select", "-n", "-f", rule, file});
            ASSERT_EQ(selected.status, 0) << selected.err;
            const ToolResult checked = run({"check", "--deny", rule, file});
            Lines fromCheck;
            for (const std::string& line : lines(checked.out)) {
                // FILE:LINE:COLUMN: RULE: LOCATOR as LINE:COLUMN:LOCATOR
                const std::string rest = line.substr(file.size() + 1);
                // Finds the second colon, the one after the column. In "72:5: Select Open Paths:
                // trail" it is at 4, so the first part is "72:5:"; skipping the space, the title,
                // its colon and another space leaves "trail", together "72:5:trail".
                const std::size_t colon = rest.find(':', rest.find(':') + 1);
                fromCheck.push_back(rest.substr(0, colon + 1) + rest.substr(colon + 3 + rule.size() + 1));
            }
            Lines fromSelect = lines(selected.out);
            // Both lists are sorted because the test is about the places, not about the order in
            // which the two commands print them.
            std::sort(fromCheck.begin(), fromCheck.end());
            std::sort(fromSelect.begin(), fromSelect.end());
            EXPECT_EQ(fromSelect, fromCheck) << file << " " << rule;
        }
    // After -H's prefix, and in the JSON.
    const ToolResult prefixed = run({"select", "-H", "-n", "-f", "open paths", "poster.svg"});
    EXPECT_EQ(lines(prefixed.out).front(), "poster.svg\t72:5:trail");
    const ToolResult json = run({"select", "--json", "-f", "open paths", "poster.svg"});
    const auto doc = nlohmann::json::parse(json.out);
    // places runs parallel to selected, one entry for each locator, so the first place belongs to
    // the first selected element.
    ASSERT_EQ(doc.at("places").size(), doc.at("selected").size());
    EXPECT_EQ(doc.at("places")[0], nlohmann::json::parse(R"({"line": 72, "column": 5})"));
}

TEST_F(CheckTest, PrintsProblemsAsCompilersDoWithASummary) {
    const ToolResult r = run({"check", "--deny", "open paths", "--deny", "Select TextObjects", "poster.svg"});
    EXPECT_EQ(r.status, 1);
    // Problems of the two rules come mixed, in the order of their places in the file and not rule
    // by rule. The problems go to standard output and the summary to standard error.
    EXPECT_EQ(lines(r.out), (Lines{"poster.svg:72:5: Select Open Paths: trail", "poster.svg:80:7: Select Open Paths: bird-1",
                                   "poster.svg:81:7: Select Open Paths: bird-2", "poster.svg:88:5: Select TextObjects: title",
                                   "poster.svg:90:5: Select TextObjects: subtitle",
                                   "poster.svg:91:5: Select Open Paths: ticket-cut-line",
                                   "poster.svg:92:5: Select TextObjects: festival-dates"}));
    EXPECT_EQ(r.err, "dedover: 1 drawing checked, 7 problems\n");
}

struct StatusCase {
    const char* name;
    Lines args;
    int status;
    std::string err;  // in standard error
};

// Makes googletest show a case by its name in its messages; without it, a struct like this is
// printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class CheckStatusTest : public CheckTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CheckStatusTest, IsTheDocumentedOne) {
    writeFile(path("rules.txt"), "# the machine's rules\nopen paths\n\nSelect Opne Paths  # a slip\n");
    writeFile(path("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <path d=\"M0 0\">\n</svg>\n");
    writeFile(path("clean.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L1 1\"/></svg>\n");
    const ToolResult r = run(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    EXPECT_NE(r.err.find(GetParam().err), std::string::npos) << r.err;
    // With status 2 nothing may reach standard output, so a script reading the problems cannot
    // take a wrong call for a result.
    if (GetParam().status == 2) {
        EXPECT_EQ(r.out, "");
    }
}

// Status 0 means no problems, 1 problems found, 2 unusable arguments or rules, and 3 that
// something could not be checked. In UnreadableDrawing the 3 outranks the three problems that
// poster.svg still yields. The names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckStatusTest,
    ::testing::Values(
        StatusCase{"Clean", {"check", "--deny", "text objects", "--deny", "guides", "clean.svg"}, 0,
                   "1 drawing checked, no problems"},
        StatusCase{"Matched", {"check", "--deny", "guides", "poster.svg"}, 1, "1 drawing checked, 3 problems"},
        StatusCase{"TitleNotInTheMenu", {"check", "--deny", "Select Open Pahts", "poster.svg"}, 2,
                   "--deny: no filter \"Select Open Pahts\" in the Filter menu (did you mean \"Select Open Paths\"?)"},
        StatusCase{"RulesFileLine", {"check", "--rules", "rules.txt", "poster.svg"}, 2,
                   "rules.txt:4: no filter \"Select Opne Paths\" in the Filter menu (did you mean \"Select Open Paths\"?)"},
        StatusCase{"NoRules", {"check", "poster.svg"}, 2, "no rules"},
        StatusCase{"RulesFileMissing", {"check", "--rules", "none.txt", "poster.svg"}, 2, "none.txt: cannot read the rules file"},
        StatusCase{"MaxNotANumber", {"check", "--deny", "paths", "--max", "0", "poster.svg"}, 2, "--max"},
        StatusCase{"RequestFailed", {"check", "--deny", "paths", "--fail", "GetLayerOfArt=SEGM", "poster.svg"}, 3,
                   "\"AI Go\" answered 'SEGM'"},
        StatusCase{"UnreadableDrawing", {"check", "--deny", "guides", "broken.svg", "poster.svg"}, 3,
                   "1 drawing checked, 3 problems, 1 not checked"},
        StatusCase{"PluginNotThere", {"check", "--deny", "paths", "--plugin", "nowhere.so", "poster.svg"}, 3,
                   "nowhere.so"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckTest, AFoldersRulesFileHoldsForItsDrawingsInBatchesOfAnySize) {
    fs::create_directories(path("icons/sub"));
    writeFile(path("icons/.dedover-check"), "# icon rules\nguides\ntext objects\n");
    fs::copy_file(path("poster.svg"), path("icons/a.svg"));
    fs::copy_file(path("poster.svg"), path("icons/sub/b.svg"));
    writeFile(path("icons/sub/clean.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/></svg>");
    const ToolResult serial = run({"check", "-r", "-j", "1", "icons"});
    EXPECT_EQ(serial.status, 1) << serial.err;
    // Three guides and three text objects in each of the two copies of the poster make 12;
    // clean.svg holds only a rectangle and adds none.
    EXPECT_EQ(lines(serial.out).size(), 12u) << serial.out;
    EXPECT_EQ(lines(serial.out).front(), "icons/a.svg:26:5: Select Guides: guide-margin-left");
    EXPECT_EQ(serial.err, "dedover: 3 drawings checked, 12 problems\n");
    // With three jobs the drawings may finish in another order, yet output, summary and status
    // must equal those of the serial run.
    const ToolResult parallel = run({"check", "-r", "-j", "3", "icons"});
    EXPECT_EQ(parallel.out, serial.out);
    EXPECT_EQ(parallel.err, serial.err);
    EXPECT_EQ(parallel.status, serial.status);
    // Not walked into: only a.svg. A file named alone has no folder rules.
    EXPECT_EQ(lines(run({"check", "icons"}).out).size(), 6u);
    // Status 2 is that of a run without rules: the .dedover-check beside the drawing is not used
    // when the file is named itself.
    EXPECT_EQ(run({"check", "icons/a.svg"}).status, 2);
    // --rules adds to them; the same filter twice runs once.
    writeFile(path("more.txt"), "Select Guides\nopen paths\n");
    // Three guides, three text objects and four open paths in a.svg make 10; if the guides rule
    // ran twice it would be 13.
    EXPECT_EQ(lines(run({"check", "--rules", "more.txt", "icons"}).out).size(), 10u);
}

TEST_F(CheckTest, MaxStopsAfterThatManyProblems) {
    fs::create_directories(path("many"));
    for (const char* name : {"a.svg", "b.svg", "c.svg"}) fs::copy_file(path("poster.svg"), path(std::string("many/") + name));
    // a.svg has three guides, so the fourth problem is the first one of b.svg and nothing of c.svg
    // may appear. With two jobs the cut must fall at the same place.
    for (const std::string jobs : {"1", "2"}) {
        const ToolResult r = run({"check", "-j", jobs, "--deny", "guides", "--max", "4", "many"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.out), (Lines{"many/a.svg:26:5: Select Guides: guide-margin-left",
                                       "many/a.svg:27:5: Select Guides: guide-margin-right",
                                       "many/a.svg:28:5: Select Guides: guide-horizon",
                                       "many/b.svg:26:5: Select Guides: guide-margin-left"}));
        EXPECT_NE(r.err.find("stopped after 4 problems (--max)"), std::string::npos) << r.err;
    }
}

TEST_F(CheckTest, ReadsStandardInputAndPrintsJson) {
    const ToolResult r = run({"check", "--json", "--deny", "gradient meshes", "-"}, "poster.svg");
    EXPECT_EQ(r.status, 1) << r.err;
    // The raw string needs the delimiter j because "(standard input)" is followed by a quote,
    // which would end a plain raw string there.
    const auto wanted = nlohmann::json::parse(
        R"j({"file": "(standard input)", "line": 53, "column": 5, "rule": "Select Gradient Meshes", "locator": "sun"})j");
    EXPECT_EQ(nlohmann::json::parse(r.out), wanted);
    writeFile(path("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <path d=\"M0 0\">\n</svg>\n");
    const ToolResult bad = run({"check", "--json", "--deny", "paths", "broken.svg"});
    EXPECT_EQ(bad.status, 3);
    const auto error = nlohmann::json::parse(bad.out);
    EXPECT_EQ(error.at("file"), "broken.svg");
    EXPECT_EQ(error.at("error").at("line"), 3);
}

}  // namespace
}  // namespace dedover::clitest
