// The dedover tool's batches and output files end to end: documents named
// twice, folders walked recursively, outputs mirrored, written through links
// and never over an input, the standard output, demo's clean-up, and worker
// processes that print what the serial run prints.
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dedover::clitest {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const char* const kSmall =
    R"(<svg xmlns="http://www.w3.org/2000/svg"><path id="open" d="M0,0 L9,9"/><rect id="box" width="4" height="4"/></svg>)";

// Everything under a folder, sorted: "name" for a file or folder, "name -> target"
// for a link; not the two files that hold the tool's streams.
Lines treeOf(const std::string& dir) {
    Lines names;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(dir).generic_string();
        if (name == ".stdout" || name == ".stderr") continue;
        names.push_back(it->is_symlink() ? name + " -> " + fs::read_symlink(it->path()).string() : name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CliBatch : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = (fs::path(CLI_TEST_WORK_DIR) / name).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(DEDOVER_EXAMPLE, path("poster.svg"));
    }

    std::string path(const std::string& name) const { return (fs::path(dir) / name).string(); }
    ToolResult run(const Lines& args) const { return runTool(args, dir); }
    ToolResult select(const char* title, Lines args) const {
        args.insert(args.begin(), {"select", "-f", title});
        return run(args);
    }
    void copyPoster(const std::string& to) const {
        fs::create_directories(fs::path(path(to)).parent_path());
        fs::copy_file(path("poster.svg"), path(to));
    }
    void writeSmall(const std::string& to) const {
        fs::create_directories(fs::path(path(to)).parent_path());
        writeFile(path(to), kSmall);
    }

    std::string dir;
};

Lines compoundLines(const std::string& file) { return {file + "\tlake#subpath1", file + "\tlake#subpath2"}; }

Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// --- the same drawing by several names

TEST_F(CliBatch, ADocumentNamedTwiceRunsOncePerName) {
    copyPoster("in/a.svg");
    fs::create_symlink("a.svg", path("in/b-link.svg"));
    fs::create_hard_link(path("in/a.svg"), path("in/c-hard.svg"));

    const ToolResult r = select("Select Compound Paths", {"-j", "1", "in", "poster.svg", "./poster.svg", "-o", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), joined({compoundLines("in/a.svg"), compoundLines("in/b-link.svg"),
                                    compoundLines("in/c-hard.svg"), compoundLines("poster.svg")}));
    EXPECT_TRUE(contains(r.err, "dedover: ./poster.svg: given again (as poster.svg); read once\n")) << r.err;
    EXPECT_TRUE(contains(r.err, "4 documents, 8 objects selected, 0 failed\n")) << r.err;
    EXPECT_EQ(treeOf(path("out")), (Lines{"a.svg", "b-link.svg", "c-hard.svg", "poster.svg"}));
}

// Two names of one drawing whose files would be the same files: read once.
TEST_F(CliBatch, ASecondNameWithTheSameOutputsIsReadOnce) {
    copyPoster("d1/x.svg");
    fs::create_directories(path("d2"));
    fs::create_symlink("../d1/x.svg", path("d2/x.svg"));

    const ToolResult both = select("Select Compound Paths", {"d1/x.svg", "d2/x.svg"});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(lines(both.out), joined({compoundLines("d1/x.svg"), compoundLines("d2/x.svg")}));

    const ToolResult once = select("Select Compound Paths", {"d1/x.svg", "d2/x.svg", "-o", "out", "-p", "out"});
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(lines(once.out), compoundLines("d1/x.svg"));
    EXPECT_TRUE(contains(once.err, "d2/x.svg: the same document as d1/x.svg, with the same output files; read once"))
        << once.err;
    EXPECT_EQ(treeOf(path("out")), (Lines{"x.png", "x.svg"}));

    // Two drawings of one name are still two documents for one file.
    fs::remove(path("d2/x.svg"));
    writeSmall("d2/x.svg");
    const ToolResult clash = select("Select Compound Paths", {"d1/x.svg", "d2/x.svg", "-o", "out2"});
    EXPECT_EQ(clash.status, 2);
    EXPECT_TRUE(contains(clash.err, "--output out2/x.svg would be written for both d1/x.svg and d2/x.svg")) << clash.err;
    EXPECT_EQ(clash.out, "");
}

// --- folders walked recursively, outputs mirrored

TEST_F(CliBatch, RecursiveWalkFollowsLinksWithoutLoopingAndMirrorsTheTree) {
    copyPoster("in/a.svg");
    writeSmall("in/other/x.svg");
    writeSmall("in/sub/x.svg");
    writeSmall("in/sub/deeper/x.svg");
    writeFile(path("in/sub/notes.txt"), "not a drawing");
    fs::create_directory_symlink("other", path("in/alias"));  // another name of a folder: walked by both
    fs::create_directory_symlink("..", path("in/sub/up"));    // back into the walk: not followed

    const ToolResult flat = select("Select Open Paths", {"in"});
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_EQ(lines(flat.out), (Lines{"in/a.svg\ttrail", "in/a.svg\tbird-1", "in/a.svg\tbird-2",
                                      "in/a.svg\tticket-cut-line"}));

    const ToolResult r = select("Select Open Paths", {"-r", "in", "-o", "marked", "-p", "previews"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out), (Lines{"in/a.svg\ttrail", "in/a.svg\tbird-1", "in/a.svg\tbird-2",
                                   "in/a.svg\tticket-cut-line", "in/alias/x.svg\topen", "in/other/x.svg\topen",
                                   "in/sub/deeper/x.svg\topen", "in/sub/x.svg\topen"}));
    EXPECT_TRUE(contains(r.err, "dedover: in/sub/up: leads back to in, which is being read; not read again\n")) << r.err;
    EXPECT_TRUE(contains(r.err, "5 documents, 8 objects selected, 0 failed\n")) << r.err;
    EXPECT_EQ(treeOf(path("marked")), (Lines{"a.svg", "alias", "alias/x.svg", "other", "other/x.svg", "sub",
                                             "sub/deeper", "sub/deeper/x.svg", "sub/x.svg"}));
    EXPECT_EQ(treeOf(path("previews")), (Lines{"a.png", "alias", "alias/x.png", "other", "other/x.png", "sub",
                                               "sub/deeper", "sub/deeper/x.png", "sub/x.png"}));

    // An output folder inside the tree holds outputs, not documents: a second
    // run reads what the first one read.
    // It replaces its own marked copies, and says which drawings it passed over.
    const ToolResult first = select("Select Open Paths", {"-r", "in", "-o", "in/marked", "-j", "1"});
    const ToolResult second = select("Select Open Paths", {"-r", "in", "-o", "in/marked", "-j", "1"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    const std::string passedOver =
        "dedover: in/marked: an output folder, not read; the drawings in it are not documents of this run: "
        "in/marked/a.svg, in/marked/alias/x.svg, in/marked/other/x.svg, in/marked/sub/deeper/x.svg, in/marked/sub/x.svg\n";
    ASSERT_TRUE(contains(second.err, passedOver)) << second.err;
    EXPECT_EQ(second.err.substr(0, second.err.find(passedOver)) + second.err.substr(second.err.find(passedOver) + passedOver.size()),
              first.err);
    EXPECT_TRUE(fs::is_regular_file(path("in/marked/sub/deeper/x.svg")));
}

// --- where an output may go

// The file a link leads to is replaced, as cp would write it; the link stays
// and the temporary file is made beside the target, where the rename can be atomic.
TEST_F(CliBatch, AnOutputThatIsALinkIsWrittenThrough) {
    fs::create_directories(path("other"));
    writeFile(path("other/target.svg"), "the user's old output");
    ::chmod(path("other/target.svg").c_str(), 0640);
    fs::create_symlink("other/target.svg", path("link.svg"));

    const ToolResult r = select("Select Compound Paths", {"poster.svg", "-o", "link.svg"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string marked = readFile(path("other/target.svg"));
    EXPECT_TRUE(contains(marked, R"(data-dedover-selected="subpath1 subpath2")")) << marked.substr(0, 200);
    EXPECT_EQ(treeOf(dir), (Lines{"link.svg -> other/target.svg", "other", "other/target.svg", "poster.svg"}));
    EXPECT_EQ(fs::status(path("other/target.svg")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct RefusedOutput {
    const char* name;
    std::function<void(const std::string& dir)> setUp;  // makes what the case needs in the folder
    const char* output;
    int status;
    const char* message;
};

void PrintTo(const RefusedOutput& c, std::ostream* os) { *os << c.name; }

class CliRefusedOutput : public CliBatch, public ::testing::WithParamInterface<RefusedOutput> {};

// Nothing is written, nothing made, nothing replaced; no temporary file is left.
TEST_P(CliRefusedOutput, IsRefusedAndLeavesEverythingAsItWas) {
    const RefusedOutput& c = GetParam();
    c.setUp(dir);
    const Lines before = treeOf(dir);
    const std::string input = readFile(path("poster.svg"));

    const ToolResult r = select("Select Compound Paths", {"poster.svg", "-o", c.output});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(treeOf(dir), before);
    EXPECT_EQ(readFile(path("poster.svg")), input);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusedOutput,
    ::testing::Values(
        RefusedOutput{"DanglingLink", [](const std::string& d) { fs::create_symlink("nowhere/new.svg", d + "/dangling.svg"); },
                      "dangling.svg", 1, "dangling.svg: not writing through the dangling symbolic link to nowhere/new.svg"},
        RefusedOutput{"LinkLoop", [](const std::string& d) { fs::create_symlink("loop.svg", d + "/loop.svg"); },
                      "loop.svg", 1, "loop.svg: cannot write the output file: too many levels of symbolic links"},
        RefusedOutput{"LinkToTheInput", [](const std::string& d) { fs::create_symlink("poster.svg", d + "/in-link.svg"); },
                      "in-link.svg", 2, "--output in-link.svg would overwrite the input poster.svg"},
        RefusedOutput{"HardLinkToTheInput",
                      [](const std::string& d) { fs::create_hard_link(d + "/poster.svg", d + "/hard.svg"); },
                      "hard.svg", 2, "--output hard.svg would overwrite the input poster.svg"},
        RefusedOutput{"Pipe", [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/pipe").c_str(), 0600), 0); }, "pipe",
                      1, "pipe: cannot write the output file: it is not a regular file"},
        RefusedOutput{"Device", [](const std::string&) {}, "/dev/zero", 1,
                      "/dev/zero: cannot write the output file: it is not a regular file"},
        // A link of the system's into /proc: replacing it with a file would break every program that uses it.
        RefusedOutput{"SystemLink", [](const std::string&) {}, "/dev/stdout", 1,
                      "/dev/stdout: not a place for an output file: it leads to /proc/self/fd/1, in the system's proc "
                      "file system"},
        RefusedOutput{"Proc", [](const std::string&) {}, "/proc/self/comm", 1,
                      "/proc/self/comm: not a place for an output file: the system's proc file system"}),
    [](const auto& info) { return std::string(info.param.name); });

// The temporary name is no longer than the longest name an output may have.
TEST_F(CliBatch, AnOutputMayHaveTheLongestNameTheSystemAllows) {
    const std::string longest = std::string(255 - 4, 'x') + ".svg";
    ASSERT_EQ(longest.size(), 255u);
    const ToolResult one = select("Select Compound Paths", {"poster.svg", "-o", longest});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(fs::is_regular_file(path(longest)));


    // In a batch, each document's files take its name in the output folders.
    fs::create_directories(path("in"));
    fs::rename(path(longest), path("in/" + longest));
    copyPoster("in/b.svg");
    const ToolResult batch = select("Select Compound Paths", {"in", "-o", "marked", "-p", "previews"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(treeOf(path("marked")), (Lines{"b.svg", longest}));
    EXPECT_EQ(treeOf(path("previews")), (Lines{"b.png", std::string(251, 'x') + ".png"}));
}

// --- the standard output

TEST_F(CliBatch, DashWritesTheMarkedDrawingToStandardOutputAndTheSelectionToStandardError) {
    const ToolResult file = select("Select Compound Paths", {"poster.svg", "-o", "marked.svg"});
    ASSERT_EQ(file.status, 0) << file.err;

    const ToolResult r = select("Select Compound Paths", {"poster.svg", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, readFile(path("marked.svg")));
    EXPECT_EQ(r.err, "lake#subpath1\nlake#subpath2\n");
    EXPECT_FALSE(fs::exists(path("-")));

    const ToolResult json = select("Select Compound Paths", {"poster.svg", "-o", "-", "--json"});
    EXPECT_EQ(json.out, r.out);
    EXPECT_EQ(nlohmann::json::parse(json.err)["selected"], nlohmann::json({"lake#subpath1", "lake#subpath2"}));

    const ToolResult png = select("Select Compound Paths", {"poster.svg", "-o", "marked.svg", "-p", "-"});
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out.substr(0, 8), "\x89PNG\r\n\x1a\n");

    // A failed request writes no file, and nothing to the standard output either.
    const ToolResult failed = select("Select Compound Paths", {"poster.svg", "-o", "-", "--fail", "GetLayerOfArt=SEGM"});
    EXPECT_EQ(failed.status, 3) << failed.err;
    EXPECT_EQ(failed.out, "");

    for (const Lines& args : {Lines{"poster.svg", "poster.svg", "-o", "-"}, Lines{"poster.svg", "-o", "-", "-p", "-"}}) {
        const ToolResult refused = select("Select Compound Paths", args);
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
}

// --- demo

// Its outputs are checked against its input by file identity before it
// runs, so that neither a file it writes nor one it clears is the input.
TEST_F(CliBatch, DemoNeverRemovesOrReplacesItsInput) {
    copyPoster("d/select-paths.svg");
    fs::create_directories(path("e"));
    fs::create_hard_link(path("poster.svg"), path("e/select-groups.png"));
    const std::string input = readFile(path("poster.svg"));
    struct Case {
        Lines args;
        const char* message;
    };
    for (const Case& c :
         {Case{{"demo", "d/select-paths.svg", "--out", "d", "--fail", "GetPathStyle=SEGM"},
               "--out: d/select-paths.svg would overwrite the input d/select-paths.svg"},
          Case{{"demo", "poster.svg", "--out", "e"}, "--out: e/select-groups.png would overwrite the input poster.svg"}}) {
        const ToolResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(readFile(path("d/select-paths.svg")), input);
    EXPECT_EQ(readFile(path("e/select-groups.png")), input);
    EXPECT_EQ(treeOf(path("d")), Lines{"select-paths.svg"});
    EXPECT_EQ(treeOf(path("e")), Lines{"select-groups.png"});

    // What a filter that fails now wrote before is cleared: a file, not a
    // link someone put there, nor what it leads to.
    ASSERT_EQ(run({"demo", "poster.svg", "--out", "out"}).status, 0);
    fs::remove(path("out/select-open-paths.svg"));
    writeFile(path("keep.svg"), "the user's file");
    fs::create_symlink("../keep.svg", path("out/select-open-paths.svg"));
    const ToolResult failing = run({"demo", "poster.svg", "--out", "out", "--fail", "GetPathStyle=SEGM"});
    EXPECT_EQ(failing.status, 3) << failing.err;
    EXPECT_FALSE(fs::exists(path("out/select-paths.svg")));
    EXPECT_FALSE(fs::exists(path("out/select-paths.png")));
    EXPECT_TRUE(fs::is_symlink(path("out/select-open-paths.svg")));
    EXPECT_EQ(readFile(path("keep.svg")), "the user's file");
    EXPECT_TRUE(fs::exists(path("out/select-groups.svg")));  // a filter that does not ask for path styles
    EXPECT_EQ(readFile(path("poster.svg")), input);
}

// --- nothing lost at the moment of writing

// Standard input is known by the file it reads, as /dev/stdin is, and by
// every name of that file.
TEST_F(CliBatch, StandardInputIsComparedWithTheOutputsByItsFileIdentity) {
    const std::string input = readFile(path("poster.svg"));
    fs::create_hard_link(path("poster.svg"), path("hard.svg"));
    for (const char* name : {"-", "/dev/stdin"})
        for (const char* output : {"poster.svg", "hard.svg"}) {
            const ToolResult r = runTool({"select", "-f", "Select Compound Paths", name, "--output", output}, dir, "poster.svg");
            EXPECT_EQ(r.status, 2) << name << " " << output << ": " << r.err;
            EXPECT_TRUE(contains(r.err, std::string("--output ") + output + " would overwrite the input")) << r.err;
            EXPECT_EQ(r.out, "");
        }
    EXPECT_EQ(readFile(path("poster.svg")), input);
    EXPECT_EQ(treeOf(dir), (Lines{"hard.svg", "poster.svg"}));

    // A copy is another file.
    fs::copy_file(path("poster.svg"), path("copy.svg"));
    const ToolResult copy = runTool({"select", "-f", "Select Compound Paths", "-", "--output", "copy.svg"}, dir, "poster.svg");
    EXPECT_EQ(copy.status, 0) << copy.err;
    EXPECT_TRUE(contains(readFile(path("copy.svg")), "data-dedover-selected"));
}

// A link planted in the output folder once the batch runs, leading to one of
// its inputs, is refused when that output takes its place: that document
// fails, named; the input keeps its bytes; the others are written.
TEST_F(CliBatch, ALinkPlantedWhileTheBatchRunsIsRefusedWhenItsOutputIsWritten) {
    constexpr int kDocuments = 300;
    auto name = [](int i) {
        char n[16];
        std::snprintf(n, sizeof n, "d%03d.svg", i);
        return std::string(n);
    };
    for (int i = 0; i < kDocuments; ++i) writeSmall("in/" + name(i));
    const std::string last = "out/" + name(kDocuments - 1);
    for (const char* jobs : {"1", "3"}) {
        fs::remove_all(path("out"));
        const int tool = startTool({"select", "-f", "Select Open Paths", "-j", jobs, "in", "-o", "out"}, dir);
        for (int waited = 0; waited < 30000 && !fs::exists(path("out/d000.svg")); ++waited) ::usleep(1000);
        std::error_code planted;
        fs::create_symlink("../in/d000.svg", path(last), planted);
        const ToolResult r = waitForTool(tool, dir);
        if (planted) GTEST_SKIP() << "the batch had written its last output before the link was planted";
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "dedover: " + last + ": refusing to write over the input in/d000.svg\n")) << r.err;
        EXPECT_TRUE(contains(r.err, "300 documents, 299 objects selected, 1 failed")) << r.err;
        EXPECT_EQ(readFile(path("in/d000.svg")), kSmall);
        EXPECT_TRUE(fs::is_symlink(path(last)));
        EXPECT_TRUE(contains(readFile(path("out/d298.svg")), "data-dedover-selected"));
    }
}

// The folders a walk reads may hold the output folder: the drawings in it are
// passed over, named in a note, and one that an output would replace is the
// user's unless it is the command's own earlier marked copy of that input.
TEST_F(CliBatch, AnOutputFolderInsideTheWalkReplacesOnlyTheCommandsOwnMarkedCopies) {
    copyPoster("proj/logo.svg");
    writeSmall("proj/sub/x.svg");
    const char* const user = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="mine" width="1" height="1"/></svg>)";
    writeSmall("proj/icons/sub/x.svg");  // the same bytes as the input: nothing of the user's is lost
    writeFile(path("proj/icons/logo.svg"), user);
    const Lines before = treeOf(path("proj"));
    const Lines args{"-r", "proj", "-o", "proj/icons"};

    const ToolResult refused = select("Select Compound Paths", args);
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_TRUE(contains(refused.err, "dedover: --output proj/icons/logo.svg: a drawing is there already, and it is "
                                      "not a marked copy of proj/logo.svg; not replacing it")) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(treeOf(path("proj")), before);
    EXPECT_EQ(readFile(path("proj/icons/logo.svg")), user);

    // Its own marked copies, of a .svgz too, it replaces: run after run.
    fs::remove(path("proj/icons/logo.svg"));
    fs::copy_file(std::string(DEDOVER_SOURCE_DIR) + "/tests/svg/files/compressed.svgz", path("proj/packed.svgz"));
    for (int run = 0; run < 2; ++run) {
        const ToolResult r = select("Select Compound Paths", args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(contains(r.err, "dedover: proj/icons: an output folder, not read; the drawings in it are not "
                                  "documents of this run: proj/icons/logo.svg, proj/icons/packed.svgz, proj/icons/sub/x.svg\n"),
                  run == 1) << r.err;
    }
    EXPECT_TRUE(contains(readFile(path("proj/icons/logo.svg")), "data-dedover-selected"));

    // A marked copy changed since is the user's.
    writeFile(path("proj/icons/sub/x.svg"), readFile(path("proj/icons/sub/x.svg")) + "<!-- edited -->");
    const ToolResult edited = select("Select Compound Paths", args);
    EXPECT_EQ(edited.status, 2) << edited.err;
    EXPECT_TRUE(contains(edited.err, "--output proj/icons/sub/x.svg: a drawing is there already")) << edited.err;
    EXPECT_TRUE(contains(readFile(path("proj/icons/sub/x.svg")), "<!-- edited -->"));
}

// As cp gives them: a new output takes its input's permissions less the
// umask, never setuid or setgid; a replaced one keeps its own, less those,
// and (where the tool may, as root) its owner and group.
TEST_F(CliBatch, OutputsGetThePermissionsCpGives) {
    const mode_t umask = ::umask(0);
    ::umask(umask);
    auto modeOf = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat(path(name).c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    };
    ::chmod(path("poster.svg").c_str(), 0600);
    EXPECT_EQ(select("Select Compound Paths", {"poster.svg", "-o", "private.svg"}).status, 0);
    EXPECT_EQ(modeOf("private.svg"), 0600u & ~umask);
    ::chmod(path("poster.svg").c_str(), 06755);
    EXPECT_EQ(select("Select Compound Paths", {"poster.svg", "-o", "new.svg", "-p", "new.png"}).status, 0);
    EXPECT_EQ(modeOf("new.svg"), 0755u & ~umask);
    EXPECT_EQ(modeOf("new.png"), 0755u & ~umask);
    EXPECT_EQ(runTool({"select", "-f", "Select Compound Paths", "-", "-o", "piped.svg"}, dir, "poster.svg").status, 0);
    EXPECT_EQ(modeOf("piped.svg"), 0755u & ~umask);
    ::chmod(path("poster.svg").c_str(), 0644);

    writeFile(path("theirs.svg"), "another user's old output");
    ::chmod(path("theirs.svg").c_str(), 06640);
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOther = 65534;  // nobody
    if (root) {
        ASSERT_EQ(::chown(path("theirs.svg").c_str(), kOther, kOther), 0);
    }
    EXPECT_EQ(select("Select Compound Paths", {"poster.svg", "-o", "theirs.svg"}).status, 0);
    EXPECT_TRUE(contains(readFile(path("theirs.svg")), "data-dedover-selected"));
    EXPECT_EQ(modeOf("theirs.svg"), 0640u);
    if (root) {
        struct stat st {};
        ASSERT_EQ(::stat(path("theirs.svg").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOther);
        EXPECT_EQ(st.st_gid, kOther);
    }
}

// --- worker processes

class CliParallel : public CliBatch {
protected:
    // Posters (which fail at their second mark), small drawings (one mark, which
    // succeed), one that is not well-formed, a link that leads nowhere, one the
    // renderer refuses: every kind of outcome, in an order the workers finish
    // out of.
    void SetUp() override {
        CliBatch::SetUp();
        for (int i = 0; i < 12; ++i) {
            const std::string n = std::to_string(10 + i);
            if (i % 3 == 0) copyPoster("in/" + n + "-poster.svg");
            else writeSmall("in/" + n + "-small.svg");
        }
        writeFile(path("in/30-broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>");
        fs::create_symlink("nowhere.svg", path("in/31-dangling.svg"));
        std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
        for (int i = 0; i < 300; ++i) deep += "<g>";
        deep += "<path id=\"p\" d=\"M0,0 L1,1\"/>";
        for (int i = 0; i < 300; ++i) deep += "</g>";
        writeFile(path("in/32-deep.svg"), deep + "</svg>");
    }

    struct Run {
        ToolResult result;
        Lines previews;
    };
    Run runWith(const char* jobs, const Lines& extra) {
        fs::remove_all(path("previews"));
        Lines args{"select", "-f", "Select Open Paths", "-j", jobs, "in", "-p", "previews", "--fail",
                   "SetArtUserAttr@2=NESS"};
        args.insert(args.end(), extra.begin(), extra.end());
        Run r{run(args), {}};
        if (fs::exists(path("previews"))) r.previews = treeOf(path("previews"));
        return r;
    }
};

TEST_F(CliParallel, WorkersPrintExactlyWhatTheSerialRunPrints) {
    for (const Lines& extra : {Lines{}, Lines{"--json"}}) {
        const Run serial = runWith("1", extra), parallel = runWith("4", extra);
        EXPECT_EQ(serial.result.status, 1);  // 1 (unreadable documents) wins over 3 (failed requests)
        EXPECT_EQ(parallel.result.status, serial.result.status);
        EXPECT_EQ(parallel.result.out, serial.result.out);
        EXPECT_EQ(parallel.result.err, serial.result.err);
        EXPECT_EQ(parallel.previews, serial.previews);
        // The deep drawing's path counts: only its preview failed.
        EXPECT_TRUE(contains(serial.result.err, "15 documents, 13 objects selected, 7 failed\n")) << serial.result.err;
        EXPECT_EQ(serial.previews.size(), 8u);  // the small drawings'
    }
}

// Enough documents that the workers are given several at a time: still the
// serial run's output, byte for byte, and the same files.
TEST_F(CliParallel, WorkersGivenSeveralDocumentsAtOncePrintWhatTheSerialRunPrints) {
    for (int i = 0; i < 150; ++i) {
        const std::string n = std::to_string(100 + i);
        if (i % 29 == 0) writeFile(path("in/" + n + "-broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><g>");
        else if (i % 5 == 0) copyPoster("in/" + n + "-poster.svg");
        else writeSmall("in/" + n + "-small.svg");
    }
    const Run serial = runWith("1", {}), parallel = runWith("3", {});
    EXPECT_EQ(parallel.result.status, serial.result.status);
    EXPECT_EQ(parallel.result.out, serial.result.out);
    EXPECT_EQ(parallel.result.err, serial.result.err);
    EXPECT_EQ(parallel.previews, serial.previews);
    EXPECT_TRUE(contains(serial.result.err, "165 documents, ")) << serial.result.err;
}

// Long names make long messages to the workers and long answers back (every
// line begins with the name): while a worker hands back answers that fill
// its pipe, the parent, handing it its next documents, must not wait on a
// full pipe of its own, or each would wait for the other.
TEST_F(CliParallel, LongNamesAndLongAnswersDoNotHoldTheWorkersUp) {
    std::string folder = "deep";
    for (int i = 0; i < 9; ++i) folder += "/" + std::string(240, static_cast<char>('a' + i));
    std::string drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 40; ++i) drawing += "<path id=\"p" + std::to_string(i) + "\" d=\"M0,0 L1,1\"/>";
    drawing += "</svg>";
    fs::create_directories(path(folder));
    for (int i = 0; i < 300; ++i) writeFile(path(folder + "/" + std::to_string(100 + i) + ".svg"), drawing);

    const ToolResult serial = run({"select", "-f", "Select Paths", "-j", "1", "-r", "deep", "-o", "out1"});
    const ToolResult parallel = run({"select", "-f", "Select Paths", "-j", "2", "-r", "deep", "-o", "out2"});
    EXPECT_EQ(serial.status, 0) << serial.err;
    EXPECT_EQ(parallel.status, 0) << parallel.err;
    EXPECT_EQ(parallel.out, serial.out);
    EXPECT_EQ(parallel.err, serial.err);
    EXPECT_GT(serial.out.size(), 300u * 40u * 2000u);
}

// A command that cannot go on ends at the same document, with the same status.
TEST_F(CliParallel, WorkersEndTheCommandAsTheSerialRunDoes) {
    for (const char* jobs : {"1", "3"}) {
        const ToolResult r = run({"select", "-f", "Select Circles", "-j", jobs, "in"});
        EXPECT_EQ(r.status, 2) << jobs;
        EXPECT_EQ(r.out, "") << jobs;
        EXPECT_EQ(r.err.rfind("dedover: no filter \"Select Circles\" in the Filter menu", 0), 0u) << r.err;
        const ToolResult noPlugin = run({"select", "-f", "Select Paths", "-j", jobs, "in", "--plugin", "in"});
        EXPECT_EQ(noPlugin.status, 1) << noPlugin.err;
    }
    const ToolResult none = run({"select", "-f", "Select Paths", "-j", "0", "in"});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(contains(none.err, "-j takes a whole number from 1 to 1024")) << none.err;
}

// A plug-in that takes its process down ends one worker, not the batch: each
// document it ran is reported as failed, and a new worker takes the next.
TEST_F(CliParallel, AWorkerThatDiesFailsItsDocumentAndTheBatchGoesOn) {
    const ToolResult r = run({"select", "-f", "Select Paths", "-j", "2", "in/10-poster.svg", "in/11-small.svg",
                              "in/12-small.svg", "--plugin", ABORTING_PLUGIN});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines(r.err),
              (Lines{"dedover: in/10-poster.svg: the worker process running it ended before it answered (it ended "
                     "with signal 6 (Aborted))",
                     "dedover: in/11-small.svg: the worker process running it ended before it answered (it ended "
                     "with signal 6 (Aborted))",
                     "dedover: in/12-small.svg: the worker process running it ended before it answered (it ended "
                     "with signal 6 (Aborted))",
                     "3 documents, 0 objects selected, 3 failed"}));
}

// The same when the worker was given several documents at once and it is not
// known which of them it was running: each is run again on its own, and each
// that ends its worker again is reported, once, in its place. The plug-in
// starts (and finds the filter) before a drawing is read, so the drawings
// that cannot be read end their workers too.
TEST_F(CliParallel, AWorkerThatDiesAmongSeveralDocumentsFailsOnlyThoseThatEndIt) {
    Lines args{"select", "-f", "Select Paths", "-j", "2", "--plugin", ABORTING_PLUGIN};
    for (int i = 0; i < 24; ++i) {
        const std::string file = "many/" + std::to_string(10 + i) + ".svg";
        if (i % 4 != 1) writeSmall(file);
        else writeFile(path(file), "<svg xmlns=\"http://www.w3.org/2000/svg\"><g>");
        args.push_back(file);
    }
    Lines expected;
    for (int i = 0; i < 24; ++i)
        expected.push_back("dedover: many/" + std::to_string(10 + i) +
                           ".svg: the worker process running it ended before it answered (it ended with signal 6 (Aborted))");
    expected.push_back("24 documents, 0 objects selected, 24 failed");
    const ToolResult r = run(args);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines(r.err), expected);
}

// --- interrupted

// The .dedover-*.tmp files under a folder.
Lines temporariesIn(const std::string& dir) {
    Lines found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind(".dedover-", 0) == 0) found.push_back(it->path().string());
    return found;
}

// SIGINT, SIGTERM or SIGHUP at any moment of a run, serial or with workers,
// sent to the tool alone or to its whole process group (as a terminal's
// Ctrl+C is): no temporary file is left, and the tool ends as the signal
// ends it (128+N in the shell).
TEST_F(CliBatch, AnInterruptedRunLeavesNoTemporaryFileAndEndsByTheSignal) {
    std::string big = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 20000; ++i) big += "<path id=\"p" + std::to_string(i) + "\" d=\"M0,0 L9,9\"/>";
    big += "</svg>";
    fs::create_directories(path("in"));
    for (int i = 0; i < 30; ++i) writeFile(path("in/d" + std::to_string(10 + i) + ".svg"), big);

    const Lines serial{"select", "-f", "Select Open Paths", "-j", "1", "in", "-o", "out/"};
    const Lines parallel{"select", "-f", "Select Open Paths", "-j", "4", "in", "-o", "out/"};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run(parallel).status, 0);
    const auto whole = std::chrono::steady_clock::now() - started;

    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    constexpr int kRounds = 24;
    int interrupted = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int signal = kSignals[round % 3];
        const bool toGroup = round % 2 == 1;
        const Lines& args = round % 4 < 2 ? parallel : serial;
        const auto delay = whole * (round + 1) / (kRounds + 2);
        fs::remove_all(path("out"));
        const int tool = startTool(args, dir, "", true);
        std::this_thread::sleep_for(delay);
        ::kill(toGroup ? -tool : tool, signal);
        const ToolResult r = waitForTool(tool, dir);
        const std::string what = std::string(args == serial ? "-j 1" : "-j 4") + ", signal " + std::to_string(signal) +
                                 (toGroup ? " to the group" : "") + " after " +
                                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) + " ms";
        if (r.signal != 0) {
            EXPECT_EQ(r.signal, signal) << what;
            ++interrupted;
        } else {
            EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        }
        EXPECT_EQ(temporariesIn(path("out")), Lines{}) << what;
        ::kill(-tool, SIGKILL);  // nothing of the run may outlive it
    }
    EXPECT_GT(interrupted, kRounds / 4);  // most rounds end by the signal; how many depends on the machine
}

}  // namespace
}  // namespace dedover::clitest

namespace dedover::clitest {
namespace {

// An output that replaces a file holds the old bytes or the whole new ones at
// every moment of a run killed at any moment (SIGKILL: nothing of the tool's
// own clean-up runs), never a mix and never an empty file: looked at while the
// run goes on, and after it was killed. The old bytes are a marked copy by
// another filter, so that old and new have the same size and differ inside.
TEST_F(CliBatch, AReplacedOutputIsWholeAtEveryMomentOfAKilledRun) {
    std::string big = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 60000; ++i)
        big += i % 2 ? "<path id=\"p" + std::to_string(i) + "\" d=\"M0,0 L9,9\"/>"
                     : "<path id=\"p" + std::to_string(i) + "\" d=\"M0,0 L9,9 Z\"/>";
    big += "</svg>";
    writeFile(path("big.svg"), big);
    ASSERT_EQ(select("Select Closed Paths", {"big.svg", "-o", "old.svg"}).status, 0);
    ASSERT_EQ(select("Select Open Paths", {"big.svg", "-o", "new.svg"}).status, 0);
    const std::string before = readFile(path("old.svg")), after = readFile(path("new.svg"));
    ASSERT_NE(before, after);
    const Lines args{"select", "-f", "Select Open Paths", "big.svg", "-o", "out.svg"};

    fs::copy_file(path("old.svg"), path("out.svg"));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run(args).status, 0);
    const auto whole = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(readFile(path("out.svg")), after);

    constexpr int kRounds = 40;
    int killedBefore = 0, killedAfter = 0, looks = 0;
    for (int round = 0; round < kRounds; ++round) {
        fs::copy_file(path("old.svg"), path("out.svg"), fs::copy_options::overwrite_existing);
        // From the start to a little past the end of a run left alone.
        const auto delay = whole * 11 * round / (10 * kRounds);
        const int tool = startTool(args, dir);
        for (const auto until = std::chrono::steady_clock::now() + delay; std::chrono::steady_clock::now() < until; ++looks) {
            const std::string now = readFile(path("out.svg"));
            ASSERT_TRUE(now == before || now == after) << "round " << round << ": " << now.size() << " bytes";
        }
        ::kill(tool, SIGKILL);
        const ToolResult r = waitForTool(tool, dir);
        const std::string left = readFile(path("out.svg"));
        ASSERT_TRUE(left == before || left == after) << "round " << round << ": " << left.size() << " bytes";
        if (r.signal == SIGKILL) ++(left == before ? killedBefore : killedAfter);
    }
    EXPECT_GT(killedBefore, 0);
    EXPECT_GT(looks, kRounds);
    std::printf("killed with the old bytes in place %d times, with the new %d times; %d looks\n", killedBefore,
                killedAfter, looks);
}

}  // namespace
}  // namespace dedover::clitest
