// Where output files may go: names compared as the file system compares
// them, files known by identity whatever name leads to them, the longest
// name an output may have, links written through, and places that are no
// places for output files.
#include "SvgTestSupport.h"

#include "host/output/OutputFile.h"
#include "host/output/OutputFilePlatform.h"
#include "host/source/SvgError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dedover::host::svg::test {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kNamesIgnoreCase = true;
#else
constexpr bool kNamesIgnoreCase = false;
#endif

std::size_t entriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(OutputFile, NamesCompareAsTheFileSystemComparesThem) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "d1");
    EXPECT_EQ(nameKey(dir.file("d1/./x.svg")), nameKey(dir.file("d2/../d1/x.svg")));
    EXPECT_EQ(nameKey(dir.file("d1/x.svg")), nameKey(dir.file("d2/../d1/x.svg")));
    EXPECT_EQ(nameKey(dir.file("d1/x.svg")), nameKey(dir.file("d1//x.svg")));
    EXPECT_NE(nameKey(dir.file("d1/x.svg")), nameKey(dir.file("d2/x.svg")));
    // Outputs that are not there yet: their names alone tell whether they meet.
    EXPECT_EQ(placeKey(dir.file("d1/Doc.svg")) == placeKey(dir.file("D1/doc.svg")), kNamesIgnoreCase);
    EXPECT_EQ(nameKey(dir.file("d1/Doc.svg")) == nameKey(dir.file("d1/DOC.SVG")), kNamesIgnoreCase);
}

// The keys of many paths, folders resolved once, are placeKey's, and their
// identities fileIdentity's: through a linked folder, at a linked file, in
// folders that are not there or are files, with "..".
TEST(OutputFile, PlaceKeysOfManyPathsArePlaceKeysOwn) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "real/sub");
    writeFile(dir.file("real/there.svg"), "drawing");
    writeFile(dir.file("elsewhere.svg"), "drawing");
    std::error_code ec;
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "linked", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    fs::create_symlink(dir.path() / "elsewhere.svg", dir.path() / "real/link.svg");
    PlaceKeys keys;
    for (const char* name : {"real/new.svg", "linked/new.svg", "real/there.svg", "linked/there.svg", "real/link.svg",
                             "linked/link.svg", "linked/sub/../new.svg", "missing/deeper/new.svg", "linked/missing/x.svg",
                             "real/sub", "real/.", "real/there.svg/x.svg", "missing/../real/there.svg"}) {
        EXPECT_EQ(keys.of(dir.file(name)), placeKey(dir.file(name))) << name;
        EXPECT_EQ(keys.of(dir.file(name)), placeKey(dir.file(name))) << name << ", asked again";
        EXPECT_EQ(keys.identity(dir.file(name)), fileIdentity(dir.file(name))) << name;
    }
    EXPECT_EQ(keys.of(dir.file("linked/new.svg")), keys.of(dir.file("real/new.svg")));
    EXPECT_EQ(keys.of(dir.file("real/link.svg")), keys.of(dir.file("elsewhere.svg")));
}

TEST(OutputFile, AFileIsKnownByItsIdentityWhateverNameLeadsThere) {
    ScratchDir dir;
    writeFile(dir.file("a.svg"), "drawing");
    writeFile(dir.file("b.svg"), "drawing");
    fs::create_hard_link(dir.file("a.svg"), dir.file("hard.svg"));
    ASSERT_TRUE(fileIdentity(dir.file("a.svg")));
    EXPECT_EQ(*fileIdentity(dir.file("hard.svg")), *fileIdentity(dir.file("a.svg")));
    EXPECT_FALSE(*fileIdentity(dir.file("b.svg")) == *fileIdentity(dir.file("a.svg")));
    EXPECT_FALSE(fileIdentity(dir.file("missing.svg")));
    EXPECT_THROW(refuseToOverwrite(dir.file("a.svg"), dir.file("hard.svg")), SvgError);
    if (kNamesIgnoreCase) {
        EXPECT_THROW(refuseToOverwrite(dir.file("a.svg"), dir.file("A.SVG")), SvgError);
    }
    EXPECT_NO_THROW(refuseToOverwrite(dir.file("a.svg"), dir.file("b.svg")));
}

// Every name that leads to the input is refused, whether the name is there
// or only would be once its folders are made ("new/../a.svg"), and no name of
// another file or of none; through links too, where links can be made.
TEST(OutputFile, EveryNameOfTheInputIsRefusedAndNoOther) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "sub");
    fs::create_directories(dir.path() / "other/deep");
    writeFile(dir.file("a.svg"), "drawing");
    writeFile(dir.file("b.svg"), "drawing");
    std::vector<std::pair<const char*, bool>> cases{
        {"a.svg", true},        {"./a.svg", true},    {"sub/../a.svg", true},  {"new/../a.svg", true},
        {"new/deeper/../../a.svg", true}, {"b.svg", false}, {"new.svg", false}, {"new/a.svg", false},
        {"a.svg/x.svg", false}, {"sub/a.svg", false}};
    std::error_code ec;
    fs::create_symlink(dir.path() / "a.svg", dir.path() / "link.svg", ec);
    if (!ec) {
        fs::create_directory_symlink(dir.path() / "other/deep", dir.path() / "far");
        fs::create_symlink(dir.path() / "nowhere.svg", dir.path() / "dangling.svg");
        cases.insert(cases.end(), {{"link.svg", true},
                                   {"far/../a.svg", false},  // other/a.svg: ".." leaves the folder the link leads to
                                   {"dangling.svg", false}});
    }
    for (const auto& [name, refused] : cases) {
        if (refused) EXPECT_THROW(refuseToOverwrite(dir.file("a.svg"), dir.file(name)), SvgError) << name;
        else EXPECT_NO_THROW(refuseToOverwrite(dir.file("a.svg"), dir.file(name))) << name;
    }
}

// The temporary file beside an output has a name of its own length, so an
// output may have the longest name there is (255), in a folder of any depth.
// The writes below, both ways a file can be made before it takes its name:
// without a name (where the system has them) and under a temporary one.
class OutputFileWays : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { platform::makeUnnamedFiles(GetParam()); }
    void TearDown() override { platform::makeUnnamedFiles(true); }
};

INSTANTIATE_TEST_SUITE_P(Ways, OutputFileWays, testing::Bool(),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(OutputFileWays, AnOutputMayHaveTheLongestNameThereIs) {
    ScratchDir dir;
    const std::string longest = dir.file(std::string(251, 'x') + ".svg");
    writeFileAtomically(longest, "drawing");
    EXPECT_EQ(readFile(longest), "drawing");
    writeFileAtomically(longest, "drawing again");
    EXPECT_EQ(readFile(longest), "drawing again");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A write that stops half way leaves the folder as it was: no new file, no
// temporary one, the file it was to replace untouched.
TEST_P(OutputFileWays, AWriteThatStopsLeavesTheFolderAsItWas) {
    ScratchDir dir;
    writeFile(dir.file("old.svg"), "old");
    const ByteProducer stops = [](const ByteWriter& write) {
        write("half a drawing");
        throw std::runtime_error("stopped");
    };
    for (const char* name : {"new.svg", "old.svg"})
        EXPECT_THROW(writeFilesAtomically({{dir.file(name), {}, stops}}), std::runtime_error) << name;
    EXPECT_EQ(readFile(dir.file("old.svg")), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A file written where nothing has its name yet takes the name; where
// anything has it (a file, a link to one, a dangling link, a folder), or
// the bytes cannot be made, nothing changes and the caller is told to take
// the way that looks first. Without files that have no name (the Named way,
// Windows), it never writes.
TEST_P(OutputFileWays, AFileIsWrittenInOneStepOnlyWhereNothingHasItsName) {
    ScratchDir dir;
    writeFile(dir.file("old.svg"), "old");
    fs::create_directories(dir.path() / "folder.svg");
    std::vector<std::string> taken{"old.svg", "folder.svg"};
#ifndef _WIN32
    fs::create_symlink("old.svg", dir.file("link.svg"));
    fs::create_symlink("nowhere/new.svg", dir.file("dangling.svg"));
    taken.insert(taken.end(), {"link.svg", "dangling.svg"});
#endif
    const std::size_t before = entriesIn(dir.path());
    for (const std::string& name : taken) EXPECT_FALSE(writeIfNew({dir.file(name), "new"})) << name;
    const ByteProducer stops = [](const ByteWriter& write) {
        write("half a drawing");
        throw std::runtime_error("stopped");
    };
    EXPECT_FALSE(writeIfNew({dir.file("stopped.svg"), {}, stops}));
    EXPECT_FALSE(writeIfNew({dir.file("missing/new.svg"), "new"}));
    EXPECT_EQ(readFile(dir.file("old.svg")), "old");
    EXPECT_EQ(entriesIn(dir.path()), before);

    const bool written = writeIfNew({dir.file("new.svg"), "new"});
#ifdef _WIN32
    EXPECT_FALSE(written);
#else
    EXPECT_EQ(written, GetParam());
#endif
    EXPECT_EQ(fs::exists(dir.file("new.svg")), written);
    if (written) {
        EXPECT_EQ(readFile(dir.file("new.svg")), "new");
    }
    EXPECT_EQ(entriesIn(dir.path()), before + (written ? 1 : 0));
}

#ifndef _WIN32
TEST_P(OutputFileWays, ALinkIsWrittenThroughToTheFileItLeadsTo) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "other");
    writeFile(dir.file("other/target.svg"), "old");
    fs::create_symlink("other/target.svg", dir.file("link.svg"));
    fs::create_symlink("link.svg", dir.file("link-to-link.svg"));
    EXPECT_EQ(outputTarget(dir.file("link-to-link.svg")), dir.file("other/target.svg"));
    writeFileAtomically(dir.file("link-to-link.svg"), "new");
    EXPECT_EQ(readFile(dir.file("other/target.svg")), "new");
    EXPECT_TRUE(fs::is_symlink(dir.file("link.svg")));
    EXPECT_TRUE(fs::is_symlink(dir.file("link-to-link.svg")));
    EXPECT_EQ(entriesIn(dir.path() / "other"), 1u);  // no temporary file left in the target's folder
    EXPECT_EQ(entriesIn(dir.path()), 3u);
}
#endif

#ifndef _WIN32
// Looked at again as each output takes its place, on the file its name leads
// to then: no input of the run is replaced, and the other files of the same
// write are left as they were too.
TEST_P(OutputFileWays, AnInputIsRefusedWhenTheOutputTakesItsPlace) {
    ScratchDir dir;
    writeFile(dir.file("in.svg"), "the input");
    fs::create_symlink("in.svg", dir.file("link.svg"));
    fs::create_hard_link(dir.file("in.svg"), dir.file("hard.svg"));
    const ProtectedFiles inputs{{*fileIdentity(dir.file("in.svg")), "in.svg"}};
    OutputGuard guard;
    guard.inputs = &inputs;
    for (const char* name : {"in.svg", "link.svg", "hard.svg"}) {
        for (const bool withPicture : {true, false}) {
            std::vector<OutputBytes> files{{dir.file(name), "marked"}};
            if (withPicture) files.insert(files.begin(), {dir.file("new.png"), "picture"});
            try {
                writeFilesAtomically(files, guard);
                ADD_FAILURE() << name;
            } catch (const SvgError& e) {
                EXPECT_EQ(e.message(), "refusing to write over the input in.svg") << name;
            }
        }
    }
    EXPECT_EQ(readFile(dir.file("in.svg")), "the input");
    EXPECT_EQ(entriesIn(dir.path()), 3u);  // no new.png, no temporary file

    writeFilesAtomically({{dir.file("other.svg"), "marked"}}, guard);
    EXPECT_EQ(readFile(dir.file("other.svg")), "marked");
}

// As cp gives them: a new file its input's permissions less the umask, a
// replaced one its own; never setuid or setgid.
TEST_P(OutputFileWays, PermissionsAreTheInputsForANewFileAndTheirOwnForAReplacedOne) {
    ScratchDir dir;
    const mode_t umask = ::umask(0);
    ::umask(umask);
    auto modeOf = [&](const char* name) { return static_cast<unsigned>(fs::status(dir.file(name)).permissions()) & 07777; };
    writeFile(dir.file("in.svg"), "the input");
    fs::permissions(dir.file("in.svg"), static_cast<fs::perms>(06750));
    OutputGuard guard;
    guard.newFileMode = newFileMode(dir.file("in.svg"));
    EXPECT_EQ(guard.newFileMode, 0750u);
    writeFilesAtomically({{dir.file("new.svg"), "marked"}}, guard);
    EXPECT_EQ(modeOf("new.svg"), 0750u & ~umask);

    writeFile(dir.file("old.svg"), "old");
    fs::permissions(dir.file("old.svg"), static_cast<fs::perms>(06604));
    writeFilesAtomically({{dir.file("old.svg"), "marked"}}, guard);
    EXPECT_EQ(readFile(dir.file("old.svg")), "marked");
    EXPECT_EQ(modeOf("old.svg"), 0604u);
}
#endif

TEST(OutputFile, PlacesThatAreNoPlacesForOutputsAreRefused) {
    ScratchDir dir;
    std::vector<std::pair<std::string, const char*>> refused;
#ifdef _WIN32
    refused = {{"NUL", "a device name"}, {dir.file("con.svg"), "a device name"}, {"\\\\.\\PhysicalDrive0", "a device path"}};
#else
    fs::create_symlink("nowhere/new.svg", dir.file("dangling.svg"));
    refused = {{dir.file("dangling.svg"), "not writing through the dangling symbolic link"},
               {"/dev/null", "not a regular file"},
               {"/dev/stdout", "it leads to /proc/self/fd/1, in the system's proc file system"},
               {"/proc/self/comm", "the system's proc file system"},
               {"/sys/kernel/notes.svg", "the system's sysfs file system"}};
#endif
    const std::size_t before = entriesIn(dir.path());
    for (const auto& [path, message] : refused) {
        try {
            writeFileAtomically(path, "drawing");
            ADD_FAILURE() << path;
        } catch (const SvgError& e) {
            EXPECT_NE(e.message().find(message), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(entriesIn(dir.path()), before);
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

}  // namespace
}  // namespace dedover::host::svg::test
