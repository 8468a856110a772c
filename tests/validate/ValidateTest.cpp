// `dedover validate` end to end: it passes Dedover, and it fails each
// deliberately broken plug-in on the check meant for it, marking a crash
// and a hang as such, while the same check passes the same plug-in built
// without its fault.
#include "ChildProcess.h"
#include "Probe.h"
#include "support/PluginUnderTest.h"

#include "host/core/HostState.h"
#include "host/suites/SuiteTables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dedover::test {
namespace {

using validate::ChildOutcome;

ChildOutcome validateRun(std::vector<std::string> args) {
    args.insert(args.begin(), "validate");
    return validate::runChild(DEDOVER_EXE, args, 600);
}

std::string brokenModule(const std::string& name) {
#ifdef _WIN32
    return std::string(BROKEN_DIR) + "/broken_" + name + ".aip";
#else
    return std::string(BROKEN_DIR) + "/broken_" + name + ".so";
#endif
}

std::string lastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t.substr(t.find_last_of('\n') == std::string::npos ? 0 : t.find_last_of('\n') + 1);
}

TEST(Validate, PassesDedoverOnEveryCheck) {
    const ChildOutcome run = validateRun({"--seed", "20261218", pluginPath()});
    ASSERT_EQ(run.ending, ChildOutcome::Ending::Exited) << run.how << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(lastLine(run.out), "15 passed, 0 failed") << run.out;
    EXPECT_NE(run.out.find("seed 20261218"), std::string::npos) << "the seed comes first, for a replay";
}

struct BrokenCase {
    const char* module;    // broken_<module>
    const char* check;     // the check meant for it
    const char* status;    // what the validator marks it
    const char* evidence;  // a piece of one of the check's problems
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.module; }

const BrokenCase kBroken[] = {
    {"leaks_match_list", "filters.selection", "failed", "match list(s) not disposed"},
    {"keeps_suite", "lifecycle.startup-shutdown", "failed", "suite \"AI Art Suite\" still held"},
    {"calls_released_suite", "lifecycle.startup-shutdown", "failed",
     "GetArtType: called through a \"AI Art Suite\" table already released"},
    {"crashes_in_filter", "filters.selection", "crashed", "the check's process"},  // "ended with SIGSEGV", or under ASan "exited with status 1"
    {"hangs", "filters.selection", "timed out", "still running after 3 s"},
    {"selects_locked", "filters.selection", "failed", "is selected, but it is locked"},
    {"writes_other_attr", "filters.selection", "failed", "attributes other than selected changed"},
    {"keeps_globals", "order.filter-after-shutdown", "crashed", "the freed SP block \"globals\""},
    {"writes_message", "filters.selection", "failed", "PluginMain: \"AI Go\" wrote the message's self field"},
};

class BrokenPlugin : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPlugin, FailsTheCheckMeantForIt) {
    const BrokenCase& c = GetParam();
    const ChildOutcome run =
        validateRun({"--only", c.check, "--timeout", "3", "--json", "--seed", "5", brokenModule(c.module)});
    ASSERT_EQ(run.ending, ChildOutcome::Ending::Exited) << run.how << run.err;
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(lastLine(run.err), "0 passed, 1 failed") << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    ASSERT_EQ(result["checks"].size(), 1u);
    const nlohmann::json& check = result["checks"][0];
    EXPECT_EQ(check["name"], c.check);
    EXPECT_EQ(check["status"], c.status) << check.dump(2);
    bool found = false;
    for (const auto& p : check["problems"]) found = found || p.get<std::string>().find(c.evidence) != std::string::npos;
    EXPECT_TRUE(found) << "no problem mentions \"" << c.evidence << "\":\n" << check.dump(2);
}

INSTANTIATE_TEST_SUITE_P(Validate, BrokenPlugin, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.module); });

// The same plug-in without a fault passes every check the broken ones fail.
TEST(Validate, PassesTheBrokenPluginsBuiltWithoutTheirFault) {
    std::vector<std::string> args;
    for (const BrokenCase& c : kBroken) {
        args.push_back("--only");
        args.push_back(c.check);
    }
    args.push_back(brokenModule("none"));
    const ChildOutcome run = validateRun(args);
    ASSERT_EQ(run.ending, ChildOutcome::Ending::Exited) << run.how << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(lastLine(run.out), "3 passed, 0 failed") << run.out;
}

// A check that crashes is one failed check: the run goes on with the next.
TEST(Validate, ACrashFailsOneCheckAndTheRunGoesOn) {
    const ChildOutcome run = validateRun({"--only", "lifecycle.startup-shutdown", "--only", "order.shutdown-twice",
                                          "--only", "filters.selection", brokenModule("crashes_in_filter")});
    ASSERT_EQ(run.ending, ChildOutcome::Ending::Exited) << run.how << run.err;
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("crashed  lifecycle.startup-shutdown"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("passed  order.shutdown-twice"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("crashed  filters.selection"), std::string::npos) << run.out;
    EXPECT_EQ(lastLine(run.out), "1 passed, 2 failed") << run.out;
}

// With guard pages a lent table is read-only and a freed block has no
// access: a write into the one, or a touch of the other, faults at the spot,
// and the fault report of a check's process names what was touched.
TEST(GuardPagesDeathTest, AWriteIntoATableOrATouchOfAFreedBlockFaultsAndIsNamed) {
    auto guardedHost = [] {
        static host::HostState state;
        static host::CurrentHostScope scope(state);
        state.guardPages = true;
        validate::reportFaultsOnStandardError();
        return host::suites::basicSuite();
    };
    EXPECT_DEATH(
        {
            const void* table = nullptr;
            guardedHost()->AcquireSuite(kAIArtSuite, kAIArtSuiteVersion, &table);
            const_cast<AIArtSuite*>(static_cast<const AIArtSuite*>(table))->GetArtType = nullptr;
        },
        "a suite table the host lent");
    EXPECT_DEATH(
        {
            const void* table = nullptr;
            guardedHost()->AcquireSuite(kSPBlocksSuite, kSPBlocksSuiteVersion, &table);
            const auto* blocks = static_cast<const SPBlocksSuite*>(table);
            void* block = nullptr;
            blocks->AllocateBlock(16, "globals", &block);
            blocks->FreeBlock(block);
            *static_cast<volatile char*>(block) = 1;
        },
        "the freed SP block \"globals\"");
}

// --seed replays a run: the same seed makes the same random documents.
TEST(Validate, TheSeedMakesTheSameRandomDocuments) {
    auto shape = [](uint64_t seed) {
        std::vector<std::string> out;
        auto doc = validate::randomDocument(seed);
        for (const host::Art* a : doc->preorder())
            out.push_back(doc->locator(*a) + "/" + std::to_string(a->userAttrs) + "/" + std::to_string(a->closed) +
                          std::to_string(a->guide) + "/" + std::to_string(a->style().fillPaint) +
                          std::to_string(a->style().strokePaint) + "/" + (a->layer ? a->layer->name : ""));
        return out;
    };
    EXPECT_EQ(shape(42), shape(42));
    EXPECT_NE(shape(42), shape(43));
}

TEST(Validate, ListsEveryCheckAndRefusesAnUnknownOne) {
    const ChildOutcome list = validateRun({"--list"});
    ASSERT_EQ(list.ending, ChildOutcome::Ending::Exited);
    EXPECT_EQ(list.status, 0);
    for (const char* name : {"lifecycle.unload-reload", "suites.refused", "faults.filters", "order.second-startup"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name;

    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;   // a part of standard error
        bool printsNothing; // on standard output
    } refusals[] = {
        {{"--only", "no.such-check", pluginPath()}, 2, "no check matches \"no.such-check\"", false},
        // A module that is not there: bad input, named, before any check runs.
        {{std::string(BROKEN_DIR) + "/no-such-module.so"}, 1, "no-such-module.so", true},
        {{"--seed", "12x", pluginPath()}, 2, "--seed: \"12x\" is not a whole number", false},
    };
    for (const auto& r : refusals) {
        const ChildOutcome run = validateRun(r.args);
        ASSERT_EQ(run.ending, ChildOutcome::Ending::Exited) << r.says;
        EXPECT_EQ(run.status, r.status) << run.err;
        EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
        if (r.printsNothing) {
            EXPECT_EQ(run.out, "") << r.says;
        }
    }
}

}  // namespace
}  // namespace dedover::test
