// A batch's documents share a run of the plug-in per process ("Startup" once,
// "Shutdown" at the end): over the openclipart package, for every filter, a
// -j batch prints and writes byte for byte what runs of one session per
// document print and write. A job with --refuse-suite keeps a session per
// document (an @N counts the acquisitions of one document's run); one that
// is never reached refuses nothing, so it gives the one-session-per-document
// run of the same job.
#include "ToolProcess.h"

#include "support/ShippedFilters.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dedover::clitest {
namespace {

namespace fs = std::filesystem;

const char* const kOpenclipart = "/usr/share/openclipart/svg";

// Every file under a folder, by its path there, with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& dir) {
    std::map<std::string, std::string> files;
    if (!fs::exists(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(dir).generic_string()] = readFile(entry.path().string());
    return files;
}

// What the runs print for a filter; what they write for three of them (the
// marks follow from the selection printed), in memory where the system has a
// tmpfs at /dev/shm, since 8,000 files a run make the disk the test's
// bottleneck. One test per filter, so that they run side by side.
class CliSharedRun : public ::testing::TestWithParam<std::string> {};

TEST_P(CliSharedRun, ABatchPrintsAndWritesWhatOneSessionPerDocumentDoesOnOpenclipart) {
    if (!fs::is_directory(kOpenclipart)) GTEST_SKIP() << kOpenclipart << " is not installed (openclipart-svg)";
    const std::string& title = GetParam();
    const std::string dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path(CLI_TEST_WORK_DIR)) /
                            ("dedover-cli-shared-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::string> written{"Select Paths", "Select Open Paths", "Select Groups"};
    const bool writes = std::find(written.begin(), written.end(), title) != written.end();
    const std::vector<std::string> args{"select", "-f", title, "-r", kOpenclipart, "-j", "4"};
    std::vector<std::string> shared = args, alone = args;
    if (writes) {
        shared.insert(shared.end(), {"-o", "shared"});
        alone.insert(alone.end(), {"-o", "alone"});
    }
    alone.insert(alone.end(), {"--refuse-suite", "ADM Icon Suite@1000000"});
    const ToolResult one = runTool(shared, dir), each = runTool(alone, dir);
    EXPECT_EQ(one.status, each.status);
    EXPECT_EQ(one.out, each.out);
    EXPECT_EQ(one.err, each.err);
    if (writes) {
        const auto made = filesUnder(dir + "/shared"), expected = filesUnder(dir + "/alone");
        EXPECT_GT(expected.size(), 1000u);
        EXPECT_EQ(made.size(), expected.size());
        EXPECT_TRUE(made == expected) << "the outputs differ";
    }
    fs::remove_all(dir);
}

// The test's name for a filter: its title without spaces.
std::string filterName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param)
        if (c != ' ') name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Filters, CliSharedRun, ::testing::ValuesIn(test::shippedTitles()), filterName);

}  // namespace
}  // namespace dedover::clitest
