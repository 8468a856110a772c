// The dedover tool end to end: its commands on the bundled example drawing,
// what they print, the files they write and their exit statuses.
#include "ToolProcess.h"
#include "support/ShippedFilters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

namespace dedover::clitest {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const Lines& kTitles = dedover::test::shippedTitles();

const char* const kLayerLockedMessage = "The filter cannot complete because a layer is locked or invisible.";

// A drawing that loads but is nested too deep for the renderer: `inner` in 300 groups.
std::string tooDeepToRender(const std::string& inner) {
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 300; ++i) deep += "<g>";
    deep += inner;
    for (int i = 0; i < 300; ++i) deep += "</g>";
    return deep + "</svg>";
}

// The names in a directory, sorted; not the two files that hold the tool's streams.
Lines namesIn(const std::string& dir) {
    Lines names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != ".stdout" && name != ".stderr") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each test works in a fresh directory holding a copy of the example as poster.svg.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = (fs::path(CLI_TEST_WORK_DIR) / name).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(DEDOVER_EXAMPLE, path("poster.svg"));
    }

    std::string path(const std::string& name) const { return (fs::path(dir) / name).string(); }
    ToolResult run(const Lines& args, const std::string& input = "") const { return runTool(args, dir, input); }

    std::string dir;
};

// --- menu

struct MenuCase {
    const char* name;
    Lines args;
    bool enabled;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class CliMenu : public Cli, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(CliMenu, ListsTheFifteenFiltersEnabledOnlyWithADocument) {
    const ToolResult text = run(GetParam().args);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::string state = GetParam().enabled ? "enabled" : "disabled";
    Lines expected{"Select"};
    for (const auto& t : kTitles) expected.push_back(t + " " + state);
    Lines shown;  // "Select", then "TITLE STATE" for each item line ("  TITLE   STATE")
    for (const auto& line : lines(text.out))
        shown.push_back(line.rfind("  ", 0) != 0 ? line
                                                 : line.substr(2, line.find("  ", 2) - 2) + " " +
                                                       line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(shown, expected) << text.out;

    Lines args = GetParam().args;
    args.push_back("--json");
    const ToolResult json = run(args);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto menu = nlohmann::json::parse(json.out);
    ASSERT_EQ(menu["filters"].size(), kTitles.size());
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
        EXPECT_EQ(menu["filters"][i]["category"], "Select");
        EXPECT_EQ(menu["filters"][i]["title"], kTitles[i]);
        EXPECT_EQ(menu["filters"][i]["enabled"], GetParam().enabled) << kTitles[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, CliMenu,
                         ::testing::Values(MenuCase{"NoDocument", {"menu"}, false},
                                           MenuCase{"WithDocument", {"menu", "--document", "poster.svg"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- select: what each filter picks out of the example

struct SelectCase {
    const char* name;
    const char* title;
    Lines selected;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class CliSelect : public Cli, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(CliSelect, PrintsTheSelectedLocatorsInDocumentOrder) {
    const ToolResult r = run({"select", "--filter", GetParam().title, "poster.svg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), GetParam().selected);
    EXPECT_EQ(r.err, "");
}

// The example's locked layer (sky, stars), hidden layer (bleed-box, bleed-note),
// locked object (tree-right-2) and hidden object (bird-stray) are never
// selected for their own sake; inside a selected group they are.
INSTANTIATE_TEST_SUITE_P(
    Poster, CliSelect,
    ::testing::Values(
        SelectCase{"Text", "Select TextObjects", {"title", "subtitle", "festival-dates"}},
        SelectCase{"Guides", "Select Guides", {"guide-margin-left", "guide-margin-right", "guide-horizon"}},
        // Not the river (a path effect) nor the clone's copy of bird-1.
        SelectCase{"OpenPaths", "Select Open Paths", {"trail", "bird-1", "bird-2", "ticket-cut-line"}},
        SelectCase{"DashedAnyCase", "select DASHED paths", {"trail", "ticket-cut-line"}},
        SelectCase{"UnstrokedPaths",
                   "Select Unstroked Paths",
                   {"cloud", "mountain-far-left", "mountain-far-right", "mountain-near", "snowcap-far-left",
                    "snowcap-far-right", "snowcap-near", "meadow", "tree-left-1", "tree-left-2", "tree-right-1",
                    "safe-area"}},
        SelectCase{"CompoundPaths", "Select Compound Paths", {"lake#subpath1", "lake#subpath2"}},
        SelectCase{"Groups",
                   "Select Groups",
                   {"mountains-far", "mountain-far-left", "mountain-far-right", "mountains-near", "mountain-near",
                    "snowcaps", "snowcap-far-left", "snowcap-far-right", "snowcap-near", "river#effect",
                    "tree-left-1", "tree-left-2", "tree-right-1", "tree-right-2", "bird-1", "bird-2", "bird-stray",
                    "bird-clone", "bird-clone#result", "bird-clone#clone/bird-1"}},
        SelectCase{"LiveObjectGroups", "Select Live Object Groups", {"river", "bird-clone"}},
        SelectCase{"GradientMeshes", "Select Gradient Meshes", {"sun"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, JsonGivesOneObjectPerDocument) {
    const ToolResult r = run({"select", "--filter", "Select Compound Paths", "--json", "poster.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(lines(r.out).size(), 1u);
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"file": "poster.svg", "filter": "Select Compound Paths", "code": 0,
                                             "selected": ["lake#subpath1", "lake#subpath2"],
                                             "places": [{"line": 70, "column": 5}, {"line": 70, "column": 5}],
                                             "dialogs": []})"));
}

TEST_F(Cli, OutputMarksTheSelectedElementsAndChangesNothingElse) {
    const ToolResult r = run({"select", "--filter", "Select Compound Paths", "poster.svg", "--output", "marked.svg",
                              "--preview", "marked.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string input = readFile(path("poster.svg")), marked = readFile(path("marked.svg"));
    const std::string mark = R"( data-dedover-selected="subpath1 subpath2")";
    const std::size_t at = marked.find(mark);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(marked.rfind("<path id=\"lake\"", at), marked.rfind('<', at));
    EXPECT_EQ(std::string(marked).erase(at, mark.size()), input);
    EXPECT_EQ(readFile(path("marked.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(Cli, NeverOverwritesTheInput) {
    const std::string before = readFile(path("poster.svg"));
    // A preview named .svg is refused by its name before anything else.
    for (const auto& [where, message] :
         {std::pair<Lines, std::string>{{"--output", "poster.svg"}, "would overwrite the input poster.svg"},
          {{"--output", "."}, "would overwrite the input poster.svg"},
          {{"--preview", "./poster.svg"}, "--preview ./poster.svg: the preview is a PNG"}}) {
        Lines args{"select", "--filter", "Select Paths", "poster.svg"};
        args.insert(args.end(), where.begin(), where.end());
        const ToolResult r = run(args);
        EXPECT_EQ(r.status, 2) << where[0] << " " << where[1];
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(readFile(path("poster.svg")), before);
}

// --- errors: bad input (1), usage (2)

struct ErrorCase {
    const char* name;
    Lines args;
    int status;
    const char* message;  // part of what stderr says
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class CliErrors : public Cli, public ::testing::WithParamInterface<ErrorCase> {
protected:
    void SetUp() override {
        Cli::SetUp();
        writeFile(path("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <path d=\"M0,0 L1,1\"\n</svg>\n");
        writeFile(path("page.html"), "<html><body/></html>\n");
    }
};

TEST_P(CliErrors, SaysWhatIsWrongAndPrintsNothingElse) {
    const ToolResult r = run(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(path("out.svg")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliErrors,
    ::testing::Values(
        ErrorCase{"NotWellFormed", {"select", "-f", "Select Paths", "broken.svg", "-o", "out.svg"}, 1, "broken.svg:3:1: "},
        ErrorCase{"NotSvg", {"select", "-f", "Select Paths", "page.html", "-o", "out.svg"}, 1, "page.html:1:1: not an SVG"},
        ErrorCase{"Missing", {"select", "-f", "Select Paths", "nowhere.svg"}, 1, "nowhere.svg: cannot read"},
        ErrorCase{"MenuDocument", {"menu", "--document", "broken.svg"}, 1, "broken.svg:3:1: "},
        ErrorCase{"NoPlugin", {"about", "--plugin", "none.so"}, 1, "none.so"},
        ErrorCase{"UnknownTitle",
                  {"select", "-f", "Select Circles", "poster.svg", "-o", "out.svg"},
                  2,
                  "no filter \"Select Circles\" in the Filter menu; the filters are:\n  Select TextObjects\n  Select "
                  "Guides\n"},
        ErrorCase{"NoFilter", {"select", "poster.svg"}, 2, "--filter is required"},
        ErrorCase{"FailWithoutCode", {"select", "-f", "Select Paths", "--fail", "GetLayerOfArt", "poster.svg"}, 2,
                  "expected OPERATION[@N]=CODE"},
        ErrorCase{"FailBadCode", {"select", "-f", "Select Paths", "--fail", "GetLayerOfArt=TOOLONG", "poster.svg"}, 2,
                  "\"TOOLONG\" is not a result code"},
        ErrorCase{"FailCallZero", {"select", "-f", "Select Paths", "--fail", "GetLayerOfArt@0=1", "poster.svg"}, 2,
                  "1 or more"},
        ErrorCase{"UnknownSuite", {"about", "--refuse-suite", "AI Nothing Suite"}, 2,
                  "no suite \"AI Nothing Suite\" (did you mean \"AI Path Suite\"?)"},
        ErrorCase{"NoSuiteNear", {"about", "--refuse-suite", "Frobnicate"}, 2,
                  "no suite \"Frobnicate\"; it has:\n  SP Blocks Suite"},
        ErrorCase{"MisspeltSuite", {"about", "--refuse-suite", "ai art suit"}, 2,
                  "--refuse-suite ai art suit: the host has no suite \"ai art suit\" (did you mean \"AI Art Suite\"?)"},
        ErrorCase{"SeveralIntoOneFile", {"select", "-f", "Select Paths", "poster.svg", "poster.svg", "-o", "out.svg"},
                  2, "with several documents this must be a directory"},
        ErrorCase{"OutputIsThePreview", {"select", "-f", "Select Paths", "poster.svg", "-o", "out.svg", "-p", "out.svg"},
                  2, "--preview out.svg: the preview is a PNG: name it .png; --output writes the marked SVG"},
        ErrorCase{"EmptyOutput", {"select", "-f", "Select Paths", "poster.svg", "-o", ""}, 2,
                  "--output: an empty path names no file"},
        ErrorCase{"FailCallTooLarge", {"select", "-f", "Select Paths", "--fail", "GetLayerOfArt@2147483648=1", "poster.svg"},
                  2, "must be at most 2147483647"},
        ErrorCase{"FailHexWithSign", {"select", "-f", "Select Paths", "--fail", "GetLayerOfArt=0x+5", "poster.svg"}, 2,
                  "\"0x+5\" is not a result code"},
        ErrorCase{"FailUnknownOperation", {"select", "-f", "Select Paths", "--fail", "GetLayrOfArt=SEGM", "poster.svg"}, 2,
                  "--fail GetLayrOfArt=SEGM: the host has no operation \"GetLayrOfArt\" (did you mean \"GetLayerOfArt\"?)\n"},
        ErrorCase{"FailNoOperationNear", {"select", "-f", "Select Paths", "--fail", "Frobnicate=SEGM", "poster.svg"}, 2,
                  "the host has no operation \"Frobnicate\"; its operations are:\n  AcquireSuite ReleaseSuite"},
        ErrorCase{"UnknownCommand", {"selct", "-f", "Select Paths", "poster.svg"}, 2,
                  "unknown command \"selct\" (did you mean \"select\"?); the commands are: menu, select, check, report, about, demo"},
        ErrorCase{"NoCommandNear", {"frobnicate"}, 2, "unknown command \"frobnicate\"; the commands are: "},
        ErrorCase{"MisspeltOption", {"select", "--filtr", "Select Paths", "poster.svg"}, 2,
                  "select has no option --filtr (did you mean --filter?)"},
        ErrorCase{"MisspeltTitle", {"select", "-f", "Select Opne Paths", "poster.svg"}, 2,
                  "no filter \"Select Opne Paths\" in the Filter menu (did you mean \"Select Open Paths\"?)\n"},
        // The title is checked before the drawing is read.
        ErrorCase{"UnknownTitleBeforeTheDrawing", {"select", "-f", "Select Circles", "nowhere.svg"}, 2,
                  "no filter \"Select Circles\""},
        ErrorCase{"UnknownTopLevelOption", {"--verison"}, 2, "unknown option --verison (did you mean --version?)"},
        ErrorCase{"UnknownShortOption", {"-x"}, 2, "unknown option -x; a command comes first"},
        ErrorCase{"JobsNotANumber", {"select", "-f", "Select Paths", "-j", "abc", "poster.svg", "poster.svg"}, 2,
                  "-j takes a whole number from 1 to 1024, not \"abc\""},
        ErrorCase{"PreviewWidthWithoutPreview", {"select", "-f", "Select Paths", "poster.svg", "--preview-width", "100"}, 2,
                  "--preview-width requires --preview"},
        ErrorCase{"NotAPluginModule", {"validate", "poster.svg"}, 1, "poster.svg: not a plug-in module"},
        ErrorCase{"PluginIsNoModule", {"select", "-f", "Select Paths", "--plugin", "poster.svg", "poster.svg"}, 1,
                  "cannot load the plug-in: poster.svg: not a plug-in module"},
        ErrorCase{"NoFiles", {"select", "-f", "Select Paths"}, 2, "select needs a FILE"},
        ErrorCase{"EmptyFile", {"select", "-f", "Select Paths", ""}, 2, "files: an empty path names no file"},
        ErrorCase{"EmptyFileAmongOthers", {"select", "-f", "Select Paths", "poster.svg", ""}, 2, "an empty path names no file"},
        ErrorCase{"EmptyDemoFile", {"demo", ""}, 2, "an empty path names no file"},
        ErrorCase{"NothingOnStandardInput", {"select", "-f", "Select Paths", "-"}, 1, "dedover: (standard input)"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- titles, standard input, file names, JSON for every document

// A title is found however it is typed; the plug-in is sent the menu's own.
TEST_F(Cli, TitlesMatchIgnoringCaseSpacesAndPunctuation) {
    const Lines openPaths{"trail", "bird-1", "bird-2", "ticket-cut-line"};
    for (const char* typed : {"select open paths", "SELECT OPEN PATHS", "Select  Open Paths", "select-open-paths",
                              "SelectOpenPaths", "open paths", "Open-Paths"}) {
        const ToolResult r = run({"select", "--json", "-f", typed, "poster.svg"});
        ASSERT_EQ(r.status, 0) << typed << ": " << r.err;
        const auto doc = nlohmann::json::parse(r.out);
        EXPECT_EQ(doc["filter"], "Select Open Paths") << typed;
        EXPECT_EQ(doc["selected"], nlohmann::json(openPaths)) << typed;
    }
    const ToolResult text = run({"select", "-f", "Select Text Objects", "poster.svg"});
    EXPECT_EQ(lines(text.out), (Lines{"title", "subtitle", "festival-dates"})) << text.err;
    // "Paths" is the title "Select Paths" itself, not every title that ends in it.
    const ToolResult paths = run({"select", "--json", "-f", "paths", "poster.svg"});
    ASSERT_EQ(paths.status, 0) << paths.err;
    EXPECT_EQ(nlohmann::json::parse(paths.out)["filter"], "Select Paths");
}

// A typed name near one or more known ones gets them (three at most) and
// nothing else: one message, no list of every title.
TEST_F(Cli, SuggestsTheNearestNamesForEveryKindOfName) {
    const std::pair<Lines, std::string> cases[] = {
        {{"select", "-f", "open pahts", "poster.svg"}, "no filter \"open pahts\" in the Filter menu (did you mean \"Select Open Paths\"?)"},
        {{"select", "-f", "open path", "poster.svg"}, "(did you mean \"Select Open Paths\"?)"},
        {{"select", "-f", "grops", "poster.svg"}, "(did you mean \"Select Groups\"?)"},
        {{"select", "-f", "compound", "poster.svg"}, "(did you mean \"Select Compound Paths\"?)"},
        {{"select", "-f", "SELECT GROPS", "poster.svg"}, "(did you mean \"Select Groups\"?)"},
        {{"select", "-f", "select-grops", "poster.svg"}, "(did you mean \"Select Groups\"?)"},
        {{"select", "-f", "path", "poster.svg"},
         "(did you mean \"Select Paths\", \"Select Open Paths\" or \"Select Closed Paths\"?)"},
        {{"select", "--filtr", "Select Paths", "poster.svg"}, "select has no option --filtr (did you mean --filter?)"},
        {{"select", "-f", "Select Paths", "--jbos", "2", "poster.svg"}, "select has no option --jbos (did you mean --jobs?)"},
        {{"about", "--fail", "getlayrofart=1"}, "the host has no operation \"getlayrofart\" (did you mean \"GetLayerOfArt\"?)"},
        {{"slect"}, "unknown command \"slect\" (did you mean \"select\"?)"},
    };
    for (const auto& [args, message] : cases) {
        const ToolResult r = run(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // Names the host has are taken in any case.
    EXPECT_EQ(run({"about", "--fail", "getlayerofart=1"}).status, 0);
    EXPECT_EQ(run({"about", "--refuse-suite", "adm icon suite"}).status,
              run({"about", "--refuse-suite", "ADM Icon Suite"}).status);
}

// Standard input has the bound a drawing file has (1 GiB in a 64-bit
// process): a file behind it is refused before it is read, a pipe as soon as
// more than the bound has come, not after everything in it.
TEST_F(Cli, StandardInputHasTheBoundOfAFile) {
    const std::string refused =
        "dedover: (standard input): standard input is larger than 1 GiB, the most one drawing may have; it is not read\n";
    writeFile(path("big.svg"), "");
    fs::resize_file(path("big.svg"), std::uintmax_t(3) << 30);  // sparse: nothing of it is on the disk
    const ToolResult file = run({"select", "-f", "Select Paths", "-"}, "big.svg");
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.err, refused);
    EXPECT_EQ(file.out, "");

    // 3 GiB offered through a pipe: the tool stops reading past 1 GiB.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    std::uint64_t written = 0;
    std::thread writer([&] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a closed pipe is EPIPE here, not the end of the test
        const int fd = ::open(path("pipe").c_str(), O_WRONLY);
        const std::string chunk(1 << 20, ' ');
        while (fd >= 0 && written < (std::uint64_t(3) << 30)) {
            const ssize_t n = ::write(fd, chunk.data(), chunk.size());
            if (n <= 0) break;
            written += static_cast<std::uint64_t>(n);
        }
        if (fd >= 0) ::close(fd);
    });
    const ToolResult piped = run({"select", "-f", "Select Paths", "-"}, "pipe");
    writer.join();
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, refused);
    EXPECT_LT(written, std::uint64_t(3) << 30);
}

TEST_F(Cli, ReadsStandardInputForADash) {
    const ToolResult r = run({"select", "-f", "Select Compound Paths", "-", "-o", "marked.svg"}, "poster.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), (Lines{"lake#subpath1", "lake#subpath2"}));
    EXPECT_NE(readFile(path("marked.svg")).find(R"(data-dedover-selected="subpath1 subpath2")"), std::string::npos);

    const ToolResult both = run({"select", "-f", "Select Compound Paths", "poster.svg", "-"}, "poster.svg");
    ASSERT_EQ(both.status, 0) << both.err;
    // Standard input is "(standard input)" wherever the document is named, as in grep.
    EXPECT_EQ(lines(both.out), (Lines{"poster.svg\tlake#subpath1", "poster.svg\tlake#subpath2",
                                      "(standard input)\tlake#subpath1", "(standard input)\tlake#subpath2"}));
    const ToolResult json = run({"select", "-f", "Select Compound Paths", "--json", "-", "poster.svg"}, "poster.svg");
    EXPECT_EQ(nlohmann::json::parse(lines(json.out).at(0))["file"], "(standard input)");
    writeFile(path("blank.svg"), "\n");
    const ToolResult broken = run({"select", "-f", "Select Compound Paths", "--json", "-"}, "blank.svg");
    const auto brokenLine = nlohmann::json::parse(lines(broken.out).at(0));
    EXPECT_EQ(brokenLine["file"], "(standard input)");
    EXPECT_EQ(brokenLine["error"]["file"], "(standard input)");
    // A folder without -r that holds only folders: the hint.
    fs::create_directories(path("tree/sub"));
    fs::copy_file(path("poster.svg"), path("tree/sub/poster.svg"));
    EXPECT_NE(run({"select", "-f", "Select Paths", "tree"}).err.find("holds no .svg or .svgz file (use -r to read its directories too)"),
              std::string::npos);

    const ToolResult menu = run({"menu", "--document", "-"}, "poster.svg");
    EXPECT_EQ(menu.status, 0) << menu.err;
    EXPECT_NE(menu.out.find("enabled"), std::string::npos) << menu.out;
}

struct FileNameCase {
    const char* name;
    Lines args;
    bool named;  // lines begin with the file name and a tab
};

void PrintTo(const FileNameCase& c, std::ostream* os) { *os << c.name; }

class CliFileNames : public Cli, public ::testing::WithParamInterface<FileNameCase> {
protected:
    void SetUp() override {
        Cli::SetUp();
        fs::create_directories(path("in"));
        writeFile(path("in/small.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg"><path id="open" d="M0,0 L9,9"/></svg>)");
        fs::copy_file(path("in/small.svg"), path("other.svg"));
    }
};

// As grep shows them: with several files or a directory, unless asked otherwise.
TEST_P(CliFileNames, PrefixLinesAsGrepDoes) {
    Lines args{"select", "-f", "Select Open Paths"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ToolResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Lines shown = lines(r.out);
    ASSERT_FALSE(shown.empty());
    for (const std::string& line : shown) EXPECT_EQ(line.find('\t') != std::string::npos, GetParam().named) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFileNames,
    ::testing::Values(FileNameCase{"OneFile", {"other.svg"}, false},
                      FileNameCase{"OneFileWithName", {"-H", "other.svg"}, true},
                      FileNameCase{"OneFileWithNameLong", {"--with-filename", "other.svg"}, true},
                      FileNameCase{"TwoFiles", {"other.svg", "poster.svg"}, true},
                      FileNameCase{"TwoFilesWithout", {"--no-filename", "other.svg", "poster.svg"}, false},
                      FileNameCase{"Directory", {"in"}, true},
                      FileNameCase{"DirectoryWithout", {"in", "--no-filename"}, false},
                      // The last of -H and --no-filename wins, as in grep.
                      FileNameCase{"WithThenWithout", {"-H", "--no-filename", "other.svg"}, false},
                      FileNameCase{"WithoutThenWith", {"--no-filename", "-H", "other.svg", "poster.svg"}, true},
                      // Files before and after "--".
                      FileNameCase{"FilesAroundDashes", {"other.svg", "--", "poster.svg"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, JsonGivesALineForEveryDocumentFailuresIncluded) {
    writeFile(path("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <g>\n</svg>\n");
    const ToolResult r = run({"select", "-f", "compound paths", "--json", "broken.svg", "poster.svg", "nowhere.svg"});
    EXPECT_EQ(r.status, 1) << r.err;
    const Lines objects = lines(r.out);
    ASSERT_EQ(objects.size(), 3u) << r.out;
    EXPECT_EQ(nlohmann::json::parse(objects[0]), nlohmann::json::parse(R"({"file": "broken.svg", "filter": "Select Compound Paths",
        "error": {"file": "broken.svg", "line": 3, "column": 3, "message": "not well-formed XML: the end tag </svg> does not match the start tag <g> on line 2"}})"));
    // Every line names the filter by its menu title, the failed ones too.
    EXPECT_EQ(nlohmann::json::parse(objects[2])["filter"], "Select Compound Paths");
    EXPECT_EQ(nlohmann::json::parse(objects[1])["selected"], nlohmann::json({"lake#subpath1", "lake#subpath2"}));
    const auto missing = nlohmann::json::parse(objects[2]);
    EXPECT_EQ(missing["error"]["line"], 0);
    EXPECT_EQ(missing["error"]["message"].get<std::string>().rfind("cannot read the file", 0), 0u) << objects[2];

    // One document: the line, and the message on standard error.
    const ToolResult one = run({"select", "-f", "Select Paths", "--json", "broken.svg"});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(nlohmann::json::parse(one.out)["error"]["line"], 3) << one.out;
    EXPECT_NE(one.err.find("broken.svg:3:3: not well-formed XML"), std::string::npos) << one.err;
}

// Every operation a suite of the host carries out can be made to fail.
TEST_F(Cli, FailKnowsEveryOperationOfTheHost) {
    std::set<std::string> operations;
    const std::regex call(R"re((?:hostCall|answerQuery)\(\s*k\w+,\s*"(\w+)")re");
    for (const auto& entry : fs::directory_iterator(fs::path(DEDOVER_SOURCE_DIR) / "host" / "suites")) {
        const std::string text = readFile(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) operations.insert((*it)[1]);
    }
    ASSERT_GT(operations.size(), 30u);
    for (const std::string& operation : operations) {
        const ToolResult r = run({"about", "--fail", operation + "=1"});
        EXPECT_EQ(r.err.find("no operation"), std::string::npos) << operation << ": " << r.err;
        EXPECT_NE(r.status, 2) << operation;
    }
}

// --- a document whose files cannot all be made writes none of them

struct PartialCase {
    const char* name;
    Lines args;
    const char* message;    // part of what stderr says
    const char* selection;  // the first line of the selection, printed still; null: nothing printed
};

void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class CliNoPartialOutput : public Cli, public ::testing::WithParamInterface<PartialCase> {
protected:
    void SetUp() override {
        Cli::SetUp();
        writeFile(path("out.svg"), "the user's own file");
        writeFile(path("deep.svg"), tooDeepToRender("<rect/>"));
        writeFile(path("long-text.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>" + std::string(60000, 'w') +
                                             "</text><rect width=\"9\" height=\"9\"/></svg>");
    }
};

TEST_P(CliNoPartialOutput, LeavesTheOtherOutputAsItWas) {
    Lines args{"select", "-f", "Select Paths"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ToolResult r = run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // Only the preview failed: the selection was made, and is printed
    // (not for a file that could not be written).
    if (GetParam().selection) {
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(lines(r.out).front(), GetParam().selection);
    } else {
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(readFile(path("out.svg")), "the user's own file");
    EXPECT_EQ(namesIn(dir), (Lines{"deep.svg", "long-text.svg", "out.svg", "poster.svg"}));  // no picture, no temporary file
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliNoPartialOutput,
    ::testing::Values(
        PartialCase{"PreviewIntoAMissingDirectory", {"poster.svg", "-o", "out.svg", "-p", "missing/out.png"},
                    "missing/out.png: cannot create the output file: there is no directory missing", nullptr},
        PartialCase{"PreviewTheRendererRefuses", {"deep.svg", "-o", "out.svg", "-p", "out.png"},
                    "deep.svg: cannot render the preview", "(//rect)[1]"},
        PartialCase{"PreviewPastItsBounds", {"long-text.svg", "-o", "out.svg", "-p", "out.png"},
                    "long-text.svg: no preview: a text element of 60000 characters; at most 10000 are drawn",
                    "/svg/rect[1]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, AnOutputEndingInASeparatorIsADirectory) {
    const ToolResult r = run({"select", "-f", "Select Compound Paths", "poster.svg", "-o", "marked/", "-p", "previews/"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), (Lines{"lake#subpath1", "lake#subpath2"}));
    EXPECT_TRUE(fs::is_regular_file(path("marked/poster.svg")));
    EXPECT_TRUE(fs::is_regular_file(path("previews/poster.png")));
}

// The width of a PNG file, from its header.
unsigned pngWidth(const std::string& png) {
    if (png.size() < 24) return 0;
    unsigned w = 0;
    for (int i = 16; i < 20; ++i) w = w << 8 | static_cast<unsigned char>(png[i]);
    return w;
}

TEST_F(Cli, PreviewTakesAWidthAndSaysHowManyItBoxed) {
    const ToolResult wide = run({"select", "-f", "Select Paths", "poster.svg", "-p", "wide.png", "--preview-width", "200"});
    ASSERT_EQ(wide.status, 0) << wide.err;
    EXPECT_EQ(pngWidth(readFile(path("wide.png"))), 200u);
    EXPECT_EQ(wide.err, "");

    std::string cells;
    for (int i = 0; i < 400; ++i)
        cells += "<rect x=\"" + std::to_string(i % 40 * 2) + "\" y=\"" + std::to_string(i / 40 * 2) + "\" width=\"1\" height=\"1\"/>";
    writeFile(path("cells.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">" + cells + "</svg>");
    const ToolResult dense = run({"select", "-f", "Select Paths", "cells.svg", "-p", "cells.png"});
    ASSERT_EQ(dense.status, 0) << dense.err;
    EXPECT_EQ(lines(dense.out).size(), 400u);
    EXPECT_EQ(pngWidth(readFile(path("cells.png"))), 512u);  // a small drawing is drawn larger
    EXPECT_EQ(dense.err, "dedover: warning: cells.png: boxed 128 of 400 selected elements; every one is outlined\n");

    const ToolResult zero = run({"select", "-f", "Select Paths", "poster.svg", "-p", "zero.png", "--preview-width", "0"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("--preview-width"), std::string::npos) << zero.err;
}

// --- failed requests (3): the error dialog on stderr

struct FaultCase {
    const char* name;
    Lines args;
    Lines selected;        // what stands selected when the request failed
    const char* request;   // the request that failed
    const char* message;   // the error dialog's sentence, "" when none is shown
    const char* codeText;  // the error dialog's code text
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CliFaults : public Cli, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CliFaults, ShowsTheErrorDialogAndExitsWith3) {
    const FaultCase& c = GetParam();
    Lines args{"select", "--filter", "Select Open Paths", "poster.svg", "-o", "out.svg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = run(args);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(lines(r.out), c.selected);
    EXPECT_NE(r.err.find(std::string("\"") + c.request + "\" answered"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("Error Dialog (template 16051)")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("\"") + c.message + "\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("\"") + c.codeText + "\""), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.svg")));

    args.push_back("--json");
    const ToolResult json = run(args);
    EXPECT_EQ(json.status, 3);
    const auto doc = nlohmann::json::parse(json.out);
    EXPECT_NE(doc["code"], 0);
    EXPECT_EQ(doc["request"], c.request);
    EXPECT_EQ(doc["selected"], nlohmann::json(c.selected));
    ASSERT_GE(doc["dialogs"].size(), 1u) << json.out;  // a refused suite fails shut-down too
    EXPECT_EQ(doc["dialogs"][0]["template"], 16051);
    EXPECT_EQ(doc["dialogs"][0]["items"][1]["text"], c.message);
    EXPECT_EQ(doc["dialogs"][0]["items"][2]["text"], c.codeText);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliFaults,
    ::testing::Values(
        FaultCase{"EveryCall", {"--fail", "GetLayerOfArt=SEGM"}, {}, "AI Go", kLayerLockedMessage, "SEGM"},
        // The first mark (trail) is made, the second fails: the first stays selected.
        FaultCase{"SecondMark",
                  {"--fail", "SetArtUserAttr@2=NESS"},
                  {"trail"},
                  "AI Go",
                  "The filter cannot complete because a path has too many anchor points.",
                  "NESS"},
        FaultCase{"DecimalCode", {"--fail", "GetPathClosed=271"}, {}, "AI Go",
                  "The filter cannot complete because there isn't enough memory (RAM) available.", "271"},
        // ADM Icon is the last suite the plug-in acquires, so the dialog can still be shown.
        FaultCase{"RefusedSuite", {"--refuse-suite", "ADM Icon Suite"}, {}, "Startup",
                  "The filter cannot complete because of an unknown error.", "S!ND"},
        // Acquisitions: 1 at start-up, 2 for "AI Get Parameters", 3 for "AI Go".
        FaultCase{"RefusedOnThirdAcquisition", {"--refuse-suite", "ADM Icon Suite@3=SEGM"}, {}, "AI Go",
                  kLayerLockedMessage, "SEGM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, WarnsAboutAFaultThatNeverFired) {
    const ToolResult r = run({"select", "-f", "Select Guides", "--fail", "GetPathClosed=SEGM", "poster.svg"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("warning: --fail GetPathClosed: the plug-in never called GetPathClosed"), std::string::npos)
        << r.err;
}

// --- batches

TEST_F(Cli, DirectoryRunsAsABatchWithASummary) {
    fs::create_directories(path("in"));
    fs::copy_file(path("poster.svg"), path("in/a-poster.svg"));
    writeFile(path("in/b-small.svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg"><path id="open" d="M0,0 L9,9"/><rect id="box" width="4" height="4"/></svg>)");
    writeFile(path("in/c-broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>");
    writeFile(path("in/notes.txt"), "not a drawing");

    const ToolResult r = run({"select", "-f", "Select Open Paths", "in", "-o", "marked", "-p", "previews"});
    EXPECT_EQ(r.status, 1) << r.err;  // one document could not be read
    EXPECT_EQ(lines(r.out), (Lines{"in/a-poster.svg\ttrail", "in/a-poster.svg\tbird-1", "in/a-poster.svg\tbird-2",
                                   "in/a-poster.svg\tticket-cut-line", "in/b-small.svg\topen"}));
    EXPECT_NE(r.err.find("in/c-broken.svg:1:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3 documents, 5 objects selected, 1 failed\n"), std::string::npos) << r.err;
    for (const char* f : {"marked/a-poster.svg", "marked/b-small.svg", "previews/a-poster.png", "previews/b-small.png"})
        EXPECT_TRUE(fs::exists(path(f))) << f;
    EXPECT_FALSE(fs::exists(path("marked/c-broken.svg")));

    fs::remove(path("in/c-broken.svg"));
    const ToolResult json = run({"select", "-f", "Select Open Paths", "--json", "in"});
    EXPECT_EQ(json.status, 0) << json.err;
    const Lines objects = lines(json.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(objects[1])["file"], "in/b-small.svg");
    EXPECT_NE(json.err.find("2 documents, 5 objects selected, 0 failed\n"), std::string::npos) << json.err;
}

// A document of a batch that cannot be read (a name in the directory that
// leads nowhere) or whose files cannot be made (a preview the renderer
// refuses) is reported, and the batch goes on.
TEST_F(Cli, BatchReportsEachDocumentThatFailsAndGoesOn) {
    fs::create_directories(path("in"));
    fs::copy_file(path("poster.svg"), path("in/a-poster.svg"));
    fs::create_symlink("b-loop.svg", path("in/b-loop.svg"));
    fs::create_symlink("nowhere.svg", path("in/c-dangling.svg"));
    writeFile(path("in/d-deep.svg"), tooDeepToRender(""));
    fs::copy_file(path("poster.svg"), path("in/e-poster.svg"));
    fs::create_directory_symlink("..", path("in/up.svg"));  // a directory: not a document

    const ToolResult r = run({"select", "-f", "Select Compound Paths", "in", "-p", "previews"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(lines(r.out), (Lines{"in/a-poster.svg\tlake#subpath1", "in/a-poster.svg\tlake#subpath2",
                                   "in/e-poster.svg\tlake#subpath1", "in/e-poster.svg\tlake#subpath2"}));
    for (const char* message : {"in/b-loop.svg: cannot read the file: Too many levels of symbolic links\n",
                                "in/c-dangling.svg: cannot read the file: No such file or directory\n",
                                "in/d-deep.svg: cannot render the preview", "5 documents, 4 objects selected, 3 failed\n"})
        EXPECT_NE(r.err.find(message), std::string::npos) << message << "\n" << r.err;
    EXPECT_EQ(namesIn(path("previews")), (Lines{"a-poster.png", "e-poster.png"}));
}

// -j starts no more workers than the descriptors allow: 1,024 asked for
// under a limit of 1,024 descriptors, over 8,000 documents, all run, and the
// batch ends with its summary.
TEST_F(Cli, BatchWorkersStayWithinTheDescriptorLimit) {
    fs::create_directories(path("in"));
    for (int i = 0; i < 8000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "in/d%05d.svg", i);
        writeFile(path(name), R"(<svg xmlns="http://www.w3.org/2000/svg"><path id="p" d="M0 0L1 1"/></svg>)");
    }
    const ToolResult r = runTool({"select", "-f", "Select Paths", "in", "-j", "1024", "-o", "out"}, dir, "",
                                 {"/usr/bin/prlimit", "--nofile=1024", "--"});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(lines(r.out).size(), 8000u);
    EXPECT_EQ(r.err, "8000 documents, 8000 objects selected, 0 failed\n");
    std::size_t written = 0;
    for (const auto& entry : fs::directory_iterator(path("out"))) written += entry.is_regular_file();
    EXPECT_EQ(written, 8000u);
}

// --- a standard output that cannot be written

// A write to the standard output that fails (here a full disk: /dev/full)
// is said, and the status is 1, for every way a command prints: a
// document's lines, each document of a batch (which ends there, in the
// tool's own process or with workers), the marked drawing, a command's one
// answer, and what is printed outside a command's run (--help). For check
// it is 3, a check not made: its 1 would say a rule selected something,
// whether or not one did.
TEST_F(Cli, AStandardOutputThatCannotBeWrittenIsAnError) {
    fs::create_directories(path("in"));
    fs::copy_file(path("poster.svg"), path("in/a.svg"));
    fs::copy_file(path("poster.svg"), path("in/b.svg"));
    const Lines toFullDisk = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    const std::string said = "dedover: standard output: cannot write: No space left on device\n";
    for (const Lines& args : {Lines{"select", "-f", "Select Paths", "poster.svg"}, Lines{"select", "-f", "Select Paths", "in"},
                              Lines{"select", "-f", "Select Paths", "-j", "1", "in"}, Lines{"check", "--deny", "Select Paths", "in"},
                              Lines{"select", "-f", "Select Paths", "poster.svg", "-o", "-"}, Lines{"menu"}, Lines{"--help"}}) {
        const ToolResult r = runTool(args, dir, "", toFullDisk);
        EXPECT_EQ(r.status, args.front() == "check" ? 3 : 1) << testing::PrintToString(args) << "\n" << r.err;
        // The last thing said: a batch ends at the document it could not print, without its summary.
        EXPECT_TRUE(r.err.size() >= said.size() && r.err.compare(r.err.size() - said.size(), said.size(), said) == 0)
            << testing::PrintToString(args) << "\n" << r.err;
    }
}

// --- the preview's bounds

// text as a gzip stream (a .svgz file).
std::string gzipped(const std::string& text) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string repeated(const std::string& part, std::size_t n) {
    std::string s;
    s.reserve(part.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += part;
    return s;
}

struct BoundCase {
    const char* name;
    std::string file;  // written to the test's directory
    std::string bytes;
    const char* message;  // what the refusal says after "FILE: no preview: "
};

// Drawings the renderer would crash on, or spend minutes and gigabytes on,
// are refused before it starts, from what can be counted cheaply: each fails
// its preview alone, with the bound it passes; the selection is printed, and
// the batch goes on to its summary.
TEST_F(Cli, PreviewRefusesWhatTheRendererCannotBear) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    const std::string rect = "<rect id=\"r\" width=\"9\" height=\"9\"/>";
    std::string attributes, declarations;
    for (int i = 0; i < 500000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    for (int i = 0; i < 200000; ++i) declarations += " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
    // A 20000 x 20000 PNG: its header, and a few rows of its data.
    const char* const png =
        "iVBORw0KGgoAAAANSUhEUgAATiAAAE4gCAIAAABsEtFuAAAA/0lEQVR4nO3BMQEAAADCoPVPbQhfoAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
        "AAAAAAAAAAAAAAAAAAAAAAADgM6mxAAGv0mHPAAAAAElFTkSuQmCC";
    const std::vector<BoundCase> cases{
        {"nesting", "a-not.svg",
         svg + "><style>rect" + repeated(":not(rect", 3000) + repeated(")", 3000) + "{fill:red}</style>" + rect + "</svg>",
         "a style sheet with parentheses nested 3000 deep; at most 100"},
        {"attributes", "b-attributes.svg", svg + "><rect id=\"r\" width=\"9\" height=\"9\"" + attributes + "/></svg>",
         "elements with too many attributes: 500003 on one element"},
        {"namespaces", "c-namespaces.svg", svg + declarations + ">" + rect + "</svg>",
         "200001 namespace declarations in scope at one element; at most 1000"},
        {"elements", "d-rects.svgz", gzipped(svg + ">" + rect + repeated("<rect/>", 2100000) + "</svg>"),
         "2100002 elements; the renderer loads at most 1000000"},
        {"image", "e-image.svg",
         svg + " width=\"9\" height=\"9\"><image width=\"9\" height=\"9\" href=\"data:image/png;base64," + png + "\"/>" + rect +
             "</svg>",
         "1 embedded image of 400000000 pixels in all; at most 100000000"}};
    fs::create_directories(path("in"));
    for (const BoundCase& c : cases) writeFile(path("in/" + c.file), c.bytes);
    EXPECT_LT(fs::file_size(path("in/d-rects.svgz")), 64u * 1024);
    fs::copy_file(path("poster.svg"), path("in/f-poster.svg"));

    const ToolResult r = run({"select", "-f", "Select Paths", "in", "-p", "previews", "-j", "2"});
    EXPECT_EQ(r.status, 1) << r.err;
    const Lines out = lines(r.out);
    for (const BoundCase& c : cases) {
        const std::string file = "in/" + c.file;
        EXPECT_NE(r.err.find("dedover: " + file + ": no preview: " + c.message), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_NE(std::find(out.begin(), out.end(), file + "\tr"), out.end()) << c.name;
    }
    EXPECT_NE(r.err.find("6 documents, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" selected, 5 failed\n"), std::string::npos) << r.err;
    EXPECT_EQ(namesIn(path("previews")), (Lines{"f-poster.png"}));
}

// The renderer runs in a process of its own, within bounds of time and
// memory: a crash, a stall or exhaustion there fails that preview alone, with
// what happened; the selection is printed and the batch goes on.
class CliRenderer : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        fs::create_directories(path("in"));
        fs::copy_file(path("poster.svg"), path("in/a-poster.svg"));
        writeFile(path("in/b-small.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="r" width="9" height="9"/></svg>)");
    }
    void TearDown() override {
        for (const char* name : {"LD_PRELOAD", "DEDOVER_TEST_RENDERER", "DEDOVER_PREVIEW_SECONDS", "DEDOVER_PREVIEW_MIB"})
            ::unsetenv(name);
    }
    // The renderer replaced by one that behaves as `how` says, for the tools this test starts.
    static void breakRenderer(const char* how) {
        ::setenv("LD_PRELOAD", BROKEN_RENDERER, 1);
        ::setenv("DEDOVER_TEST_RENDERER", how, 1);
        // The sanitizer's runtime would want to come first, and would end a
        // crash with status 1 instead of letting the signal through.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0:handle_segv=0").c_str(), 1);
    }
    // Both documents of the batch: each failed its preview with `message`, its selection printed.
    void expectEachFailed(const ToolResult& r, const std::string& message) const {
        EXPECT_EQ(r.status, 1) << r.err;
        for (const char* file : {"in/a-poster.svg", "in/b-small.svg"})
            EXPECT_NE(r.err.find(std::string("dedover: ") + file + ": no preview: " + message + "\n"), std::string::npos)
                << file << "\n" << r.err;
        const Lines out = lines(r.out);
        EXPECT_NE(std::find(out.begin(), out.end(), "in/a-poster.svg\tcloud"), out.end()) << r.out;
        EXPECT_NE(std::find(out.begin(), out.end(), "in/b-small.svg\tr"), out.end()) << r.out;
        EXPECT_NE(r.err.find("2 documents, 20 objects selected, 2 failed\n"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path("previews/a-poster.png")));
    }
};

TEST_F(CliRenderer, ACrashFailsThatPreviewOnly) {
    breakRenderer("crash");
    for (const char* jobs : {"1", "2"}) {
        const ToolResult r = run({"select", "-f", "Select Paths", "in", "-p", "previews", "-j", jobs});
        expectEachFailed(r, "the renderer crashed (it ended with signal 11 (Segmentation fault))");
    }
}

TEST_F(CliRenderer, AStallIsEndedAtItsTime) {
    breakRenderer("stall");
    ::setenv("DEDOVER_PREVIEW_SECONDS", "1", 1);
    expectEachFailed(run({"select", "-f", "Select Paths", "in", "-p", "previews"}), "the renderer took longer than 1 s");
}

TEST_F(CliRenderer, MoreMemoryThanItsBoundFailsThatPreview) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address space is not bounded under the sanitizer";
#endif
    // 120 MiB hold the renderer and a small picture, not one 5500 pixels wide (115 MiB and more).
    ::setenv("DEDOVER_PREVIEW_MIB", "120", 1);
    const ToolResult small = run({"select", "-f", "Select Paths", "in/b-small.svg", "-p", "small.png"});
    EXPECT_EQ(small.status, 0) << small.err;
    expectEachFailed(run({"select", "-f", "Select Paths", "in", "-p", "previews", "--preview-width", "5500"}),
                     "the renderer needed more than 120 MiB");
}

// Memory the module cannot have is answered as such through its interface
// (no exception passes it): that preview fails, the batch goes on.
TEST_F(CliRenderer, MemoryTheModuleCannotHaveFailsThatPreview) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address space is not bounded under the sanitizer";
#endif
    breakRenderer("exhaust");
    ::setenv("DEDOVER_PREVIEW_MIB", "500", 1);
    expectEachFailed(run({"select", "-f", "Select Paths", "in", "-p", "previews"}), "the renderer needed more than 500 MiB");
}

// A renderer's module of another interface version is refused when it is
// loaded, with its path and why; the selection is printed, the preview fails.
TEST_F(CliRenderer, AModuleOfAnotherVersionIsRefused) {
    // A copy of the tool, which looks for the module beside itself only.
    fs::create_directories(path("bin"));
    fs::copy_file(DEDOVER_EXE, path("bin/dedover"));
    const std::string plugin = (fs::path(DEDOVER_EXE).parent_path() / "Dedover.so").string();
    const char* named = std::getenv("DEDOVER_PREVIEW_MODULE");
    const std::string given = named ? named : "";
    ::unsetenv("DEDOVER_PREVIEW_MODULE");
    const std::string module = path("bin/dedover-preview.so");
    const std::pair<const char*, std::string> cases[] = {
        {STALE_RENDERER, "is of interface version 2, this program takes version 1"},
        {UNVERSIONED_RENDERER, "is of another version: it has no dedoverPreviewInterfaceVersion"},
    };
    for (const auto& [stale, why] : cases) {
        SCOPED_TRACE(stale);
        fs::copy_file(stale, module, fs::copy_options::overwrite_existing);
        const ToolResult r =
            runToolAt(path("bin/dedover"), {"select", "-f", "Select Paths", "--plugin", plugin, "in/b-small.svg", "-p", "small.png"}, dir);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "r\n");
        EXPECT_EQ(r.err, "dedover: in/b-small.svg: cannot render the preview: the renderer's module dedover-preview.so "
                         "cannot be loaded: " + module + " " + why + "\n");
        EXPECT_FALSE(fs::exists(path("small.png")));
    }
    if (named) ::setenv("DEDOVER_PREVIEW_MODULE", given.c_str(), 1);
}

// --- version

// The tool's version and the plug-in's (from its version block) are both the project's.
TEST_F(Cli, VersionNamesTheToolAndThePlugin) {
    const ToolResult r = run({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Lines shown = lines(r.out);
    ASSERT_EQ(shown.size(), 2u) << r.out;
    EXPECT_EQ(shown[0], std::string("dedover ") + DEDOVER_PROJECT_VERSION);
    EXPECT_EQ(shown[1].rfind(std::string("plug-in ") + DEDOVER_PROJECT_VERSION + ".0 (", 0), 0u) << shown[1];
    EXPECT_NE(shown[1].find("Dedover.so)"), std::string::npos) << shown[1];
}

// --- about

TEST_F(Cli, AboutShowsTheAboutBox) {
    const ToolResult r = run({"about"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("About Dialog (template 16050): \"About Dedover Plugin\"\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Button \"OK\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("picture 108"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("closed by item 1"), std::string::npos) << r.out;
}

// --- outputs by their names

// An output named for another type of file is refused, naming the option
// that writes that type; the name's case does not matter; a name without an
// extension is a directory, as it is for a batch.
TEST_F(Cli, OutputsMustBeNamedForWhatTheyHold) {
    const std::pair<Lines, std::string> refused[] = {
        {{"-o", "out.png"}, "--output out.png: the marked drawing is SVG: name it .svg (or .svgz, compressed); --preview writes a PNG"},
        {{"-o", "out.txt"}, "--output out.txt: the marked drawing is SVG: name it .svg (or .svgz, compressed)\n"},
        {{"-p", "out.svg"}, "--preview out.svg: the preview is a PNG: name it .png; --output writes the marked SVG"},
        {{"-p", "out.jpg"}, "--preview out.jpg: the preview is a PNG: name it .png\n"},
    };
    for (const auto& [option, message] : refused) {
        Lines args{"select", "-f", "Select Paths", "poster.svg"};
        args.insert(args.end(), option.begin(), option.end());
        const ToolResult r = run(args);
        EXPECT_EQ(r.status, 2) << option[1];
        EXPECT_EQ(r.err, "dedover: " + message.substr(0, message.find('\n')) + "\n");
        EXPECT_FALSE(fs::exists(path(option[1])));
    }
    const ToolResult upper = run({"select", "-f", "Select Paths", "poster.svg", "-o", "OUT.SVG", "-p", "OUT.PNG"});
    EXPECT_EQ(upper.status, 0) << upper.err;
    EXPECT_TRUE(fs::is_regular_file(path("OUT.SVG")) && fs::is_regular_file(path("OUT.PNG")));
    const ToolResult folders = run({"select", "-f", "Select Paths", "poster.svg", "-o", "marked", "-p", "previews"});
    EXPECT_EQ(folders.status, 0) << folders.err;
    EXPECT_TRUE(fs::is_regular_file(path("marked/poster.svg")));
    EXPECT_TRUE(fs::is_regular_file(path("previews/poster.png")));
}

// A .svgz is written compressed and a .svg not, whatever the input was; a
// drawing with nothing to mark, written in its input's form, is its own
// bytes: a .svgz's gzip stream with the name and time its header holds.
TEST_F(Cli, CompressionFollowsTheOutputsNameAndAnUnchangedDrawingIsItsOwnBytes) {
    // Nothing in it is a guide: "Select Guides" leaves it unchanged.
    const std::string plain = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>\n";
    writeFile(path("plain.svg"), plain);
    std::string packed = gzipped(plain);
    packed[3] = 0x08;                                     // FNAME: a file name follows the header
    packed[4] = 0x12, packed[5] = 0x34, packed[6] = 0x56;  // a time
    packed.insert(10, std::string("plain.svg") + '\0');
    writeFile(path("packed.svgz"), packed);

    auto isGzip = [](const std::string& bytes) { return bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b'; };
    ASSERT_EQ(run({"select", "-f", "Select Paths", "packed.svgz", "-o", "unpacked.svg"}).status, 0);
    EXPECT_FALSE(isGzip(readFile(path("unpacked.svg"))));
    EXPECT_NE(readFile(path("unpacked.svg")).find("data-dedover-selected"), std::string::npos);
    ASSERT_EQ(run({"select", "-f", "Select Paths", "poster.svg", "-o", "packed-copy.svgz"}).status, 0);
    EXPECT_TRUE(isGzip(readFile(path("packed-copy.svgz"))));

    // Nothing selected: the input's bytes.
    for (const auto& [input, output, expected] :
         {std::tuple<std::string, std::string, std::string>{"packed.svgz", "same.svgz", packed},
          {"packed.svgz", "same.svg", plain},
          {"plain.svg", "same-plain.svg", plain}}) {
        const ToolResult r = run({"select", "-f", "Select Guides", input, "-o", output});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out, "");
        EXPECT_TRUE(readFile(path(output)) == expected) << input << " -> " << output;
    }
    const ToolResult toStdout = run({"select", "-f", "Select Guides", "packed.svgz", "-o", "-"});
    EXPECT_TRUE(toStdout.out == packed);
}

// A selection large enough that the marked copy is written while its
// locators are made (each on a thread of its own) gives what the same run
// gives one after the other, writing to standard output: clones whose marks
// name the locators of what they copy, and ids shared by several elements
// (their locators are paths of steps) among them.
TEST_F(Cli, ALargeSelectionWrittenAlongsideItsLocatorsIsTheSame) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
                       "<g id=\"layer\">\n<g id=\"source\">\n";
    for (int i = 0; i < 20000; ++i)
        text += "<path id=\"" + (i % 97 == 0 ? std::string("shared") : "p" + std::to_string(i)) + "\" d=\"M0 0L1 " +
                std::to_string(i) + "\"/>\n";
    text += "</g>\n<use xlink:href=\"#source\"/>\n<use xlink:href=\"#source\" x=\"5\"/>\n</g>\n</svg>\n";
    writeFile(path("large.svg"), text);

    for (const Lines& options : {Lines{}, Lines{"-n"}, Lines{"--json"}}) {
        Lines alongside = {"select", "-f", "Select Open Paths", "large.svg", "-o", "marked.svg"};
        Lines inTurn = {"select", "-f", "Select Open Paths", "large.svg", "-o", "-"};
        alongside.insert(alongside.end(), options.begin(), options.end());
        inTurn.insert(inTurn.end(), options.begin(), options.end());
        std::filesystem::remove(path("marked.svg"));
        const ToolResult a = run(alongside), b = run(inTurn);
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(lines(a.out).size(), options.empty() || options[0] == "-n" ? 60000u : 1u);
        EXPECT_TRUE(a.out == b.err) << (options.empty() ? "" : options[0]);
        EXPECT_TRUE(readFile(path("marked.svg")) == b.out) << (options.empty() ? "" : options[0]);
    }
}

#ifndef _WIN32
// /dev/null takes the files and keeps nothing, as it does for cp.
TEST_F(Cli, DevNullIsTheDiscardTarget) {
    const ToolResult r = run({"select", "-f", "Select Paths", "poster.svg", "-o", "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    const ToolResult p = run({"select", "-f", "Select Paths", "poster.svg", "-p", "/dev/null"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
#endif

// --help says what a new user needs first: the titles, the exit statuses, examples.
TEST_F(Cli, HelpListsTheTitlesTheExitStatusesAndExamples) {
    const ToolResult help = run({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    for (const std::string& title : kTitles) EXPECT_NE(help.out.find("\n  " + title + "\n"), std::string::npos) << title;
    for (const char* part : {"Exit statuses:\n  0   ", "\n  2   usage", "\n  70  ", "Examples:\n  dedover select -f"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    const ToolResult select = run({"select", "--help"});
    EXPECT_NE(select.out.find("\n  Select Gradient Meshes\n"), std::string::npos) << select.out;
}

// A command's page shows its own options however it is asked for, though
// the tool makes only the options of the commands a command line names;
// the tool's page names every command.
TEST_F(Cli, EachCommandsPageShowsItsOptions) {
    const struct {
        Lines args;
        std::vector<const char*> options;
    } cases[] = {
        {{"select", "--help"}, {"--filter", "--plugin"}},
        {{"--help", "select"}, {"--with-filename", "--fail"}},
        {{"check", "-h"}, {"--deny", "--refuse-suite"}},
        {{"report", "--help"}, {"--recursive", "--plugin"}},
        {{"menu", "--help"}, {"--document", "--plugin"}},
        {{"about", "--help"}, {"--json", "--plugin"}},
        {{"demo", "--help"}, {"--preview-width", "--plugin"}},
        {{"validate", "--help"}, {"--seed", "--only"}},
    };
    for (const auto& c : cases) {
        const ToolResult page = run(c.args);
        EXPECT_EQ(page.status, 0) << c.args.front() << " " << c.args.back() << ": " << page.err;
        for (const char* option : c.options)
            EXPECT_NE(page.out.find(option), std::string::npos) << c.args.front() << " " << c.args.back() << ":\n" << page.out;
    }
    const ToolResult tool = run({"--help"});
    for (const char* command : {"menu", "select", "check", "report", "about", "demo", "validate"})
        EXPECT_NE(tool.out.find("\n  " + std::string(command) + " "), std::string::npos) << command << ":\n" << tool.out;
    EXPECT_EQ(tool.out.find("--filter"), std::string::npos) << "the tool's page shows the commands, not their options";
}

}  // namespace
}  // namespace dedover::clitest
