// `dedover validate` end to end: it passes Dedover, and it fails each
// deliberately broken plug-in on the check meant for it, marking a crash
// and a hang as such, while the same check passes the same plug-in built
// without its fault.
#include "BoundedText.h"
#include "ChildProcess.h"
#include "Probe.h"
#include "Check.h"
#include "VerdictChannel.h"
#include "support/PluginUnderTest.h"

#include "host/core/HostState.h"
#include "host/core/MemoryBound.h"
#include "host/suites/SuiteTables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace dedover::test {
namespace {

using Ending = validate::ChildOutcome::Ending;

// A run of `dedover validate`, its streams as text.
struct ToolRun {
    Ending ending;
    int status;
    std::string how, out, err;
    uint64_t peakResidentBytes;
};

ToolRun validateRun(std::vector<std::string> args) {
    args.insert(args.begin(), "validate");
    const validate::ChildOutcome c = validate::runChild(DEDOVER_EXE, args, 600);
    return {c.ending, c.status, c.how, c.out.text(), c.err.text(), c.peakResidentBytes};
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
    const ToolRun run = validateRun({"--strict", "--seed", "20261218", pluginPath()});
    ASSERT_EQ(run.ending, Ending::Exited) << run.how << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(lastLine(run.out), "15 passed, 0 failed") << run.out;
    EXPECT_NE(run.out.find("seed 20261218"), std::string::npos) << "the seed comes first, for a replay";
}

struct BrokenCase {
    const char* module;    // broken_<module>
    const char* check;     // the check meant for it
    const char* status;    // what the validator marks it
    const char* evidence;  // a piece of one of the check's problems
    const char* timeout = "60";  // the time bound, seconds
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.module; }

const BrokenCase kBroken[] = {
    {"leaks_match_list", "filters.selection", "failed", "match list(s) not disposed"},
    {"keeps_suite", "lifecycle.startup-shutdown", "failed", "suite \"AI Art Suite\" still held"},
    {"calls_released_suite", "lifecycle.startup-shutdown", "failed",
     "GetArtType: called through a \"AI Art Suite\" table already released"},
    {"crashes_in_filter", "filters.selection", "crashed", "the check's process"},  // "ended with SIGSEGV", or under ASan "exited with status 1"
    {"hangs", "filters.selection", "timed out", "timed out after 3 s", "3"},
    {"selects_locked", "filters.selection", "failed", "is selected, but it is locked"},
    {"writes_other_attr", "filters.selection", "failed", "attributes other than selected changed"},
    {"keeps_globals", "order.filter-after-shutdown", "crashed", "the freed SP block \"globals\""},
    {"writes_message", "filters.selection", "failed", "PluginMain: \"AI Go\" wrote the message's self field"},
    // Faults aimed at the validator: its verdict comes from its own channel,
    // and every check is bounded.
    {"forges_result", "filters.selection", "failed", "is selected, but it is locked"},
    // (natively its handler's status 0; under AddressSanitizer the sanitizer's
    // own handler comes first and ends it with 1: a crash either way)
    {"fakes_clean_exit", "filters.selection", "crashed", "before it gave its result"},
    {"overruns_globals", "filters.selection", "failed",
     "PluginMain: \"Startup\" wrote 256 bytes past the end of the SP block \"globals\" (8 bytes)"},
    {"floods_output", "filters.selection", "failed", "is selected, but it is locked"},
    {"starts_daemon", "filters.selection", "failed", "left 1 process running; stopped"},
    {"starts_sleeper", "filters.selection", "failed", "left 1 process running; stopped"},
    {"allocates_10gb", "lifecycle.startup-shutdown", "out of memory", "needed more than 256 MiB"},
    {"leaks_2gb", "filters.selection", "out of memory", "needed more than 256 MiB"},
    {"swallows_failure", "faults.filters", "failed", "a failure the host's rules do not let it ignore (strict)"},
};

// A check whose work is shared among processes reports what one process
// doing all of it would: its parts' problems in part order, within the same
// bound and with the same "... and more", their fault runs and requests
// added up, the first memory bound met.
TEST(Validate, APartedChecksResultsMergeAsOneProcessFindsThem) {
    const std::vector<std::vector<int>> cases = {{3, 0, 4}, {10, 10}, {19, 0, 1}, {20, 1}, {0, 25}, {30, 30}, {0, 0}};
    for (const std::vector<int>& problemsPerPart : cases) {
        validate::CheckResult whole, merged;
        int found = 0;
        for (std::size_t part = 0; part < problemsPerPart.size(); ++part) {
            validate::CheckResult share;
            for (int i = 0; i < problemsPerPart[part]; ++i) {
                const std::string problem = "problem " + std::to_string(++found);
                share.fail(problem);
                whole.fail(problem);
            }
            share.faultPoints = 10 * (part + 1);
            share.requestCalls = {part, part + 100};
            if (part == 1) share.outOfMemory = "the second part's";
            merged.append(share);
        }
        SCOPED_TRACE(testing::PrintToString(problemsPerPart));
        EXPECT_EQ(merged.problems, whole.problems);
        EXPECT_EQ(merged.full(), whole.full());
        uint64_t runs = 0;
        for (std::size_t part = 0; part < problemsPerPart.size(); ++part) runs += 10 * (part + 1);
        EXPECT_EQ(merged.faultPoints, runs);
        EXPECT_EQ(merged.requestCalls.size(), 2 * problemsPerPart.size());
        EXPECT_EQ(merged.outOfMemory, problemsPerPart.size() > 1 ? "the second part's" : "");
    }
}

class BrokenPlugin : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPlugin, FailsTheCheckMeantForIt) {
    const BrokenCase& c = GetParam();
    const ToolRun run = validateRun({"--only", c.check, "--timeout", c.timeout, "--memory", "256", "--strict",
                                     "--json", "--seed", "5", brokenModule(c.module)});
    ASSERT_EQ(run.ending, Ending::Exited) << run.how << run.err;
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
    args.push_back("--strict");
    args.push_back(brokenModule("none"));
    const ToolRun run = validateRun(args);
    ASSERT_EQ(run.ending, Ending::Exited) << run.how << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(lastLine(run.out), "4 passed, 0 failed") << run.out;
}

// A flood of a check's standard output and error costs the validator no
// more than the tails it keeps.
TEST(Validate, AFloodOfOutputKeepsTheValidatorsMemoryBounded) {
    const ToolRun run = validateRun({"--only", "filters.selection", brokenModule("floods_output")});
    ASSERT_EQ(run.ending, Ending::Exited) << run.how << run.err;
    EXPECT_EQ(lastLine(run.out), "0 passed, 1 failed") << run.out;
    EXPECT_NE(run.out.find("on its standard output and error, the last 64 KiB of each kept"), std::string::npos)
        << run.out;
#ifndef _WIN32
    EXPECT_LT(run.peakResidentBytes, 200u << 20) << "the validator kept what the check wrote";
#endif
}

// The child mode of the validator runs only with the channel the validator opens for it.
TEST(Validate, TheChildModeRefusesToRunWithoutItsChannel) {
    const ToolRun run = validateRun({"--child", "filters.selection", pluginPath()});
    ASSERT_EQ(run.ending, Ending::Exited) << run.how;
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the validator's own mode"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The parent takes a result only whole, with this run's secret and its check's name.
TEST(VerdictChannel, AcceptsOnlyTheWholeResultOfItsCheckAndRun) {
    const std::string good = R"({"secret":"s3","check":"filters.selection","result":{"problems":[],"notes":["n"]}})";
    const struct {
        std::string channel;
        bool overflowed;
        const char* why;  // "" accepted
    } cases[] = {
        {good + "\n", false, ""},
        {"", false, "no result"},
        {good, false, "one whole result line"},
        {good + "\n" + good + "\n", false, "one whole result line"},
        {"{}\n", false, "without this run's secret"},
        {R"({"secret":"s4","check":"filters.selection","result":{"problems":[],"notes":[]}})" "\n", false,
         "without this run's secret"},
        {R"({"secret":"s3","check":"faults.filters","result":{"problems":[],"notes":[]}})" "\n", false,
         "another check"},
        {R"({"secret":"s3","check":"filters.selection","result":{"notes":[]}})" "\n", false, "incomplete"},
        {R"({"secret":"s3","check":"filters.selection","result":{"problems":[1],"notes":[]}})" "\n", false,
         "ill-formed"},
        {"{\"secret\":\n", false, "not a result"},
        {"not json\n", false, "not a result"},
        {good + "\n", true, "more than"},
    };
    for (const auto& c : cases) {
        const validate::Verdict v = validate::readVerdict(c.channel, c.overflowed, "s3", "filters.selection");
        EXPECT_EQ(v.accepted, std::string(c.why).empty()) << c.channel;
        EXPECT_NE(v.why.find(c.why), std::string::npos) << c.channel << " -> " << v.why;
    }
    EXPECT_NE(validate::newVerdictSecret(), validate::newVerdictSecret());
    EXPECT_EQ(validate::newVerdictSecret().size(), 32u);
}

TEST(BoundedText, KeepsTheLast64KiBAndCountsTheRest) {
    validate::BoundedText t;
    std::string all;
    for (int i = 0; i < 5000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        t.append(line.data(), line.size());
        all += line;
    }
    const std::string big(200000, 'x');
    t.append(big.data(), big.size());
    all += big;
    t.append("end", 3);
    all += "end";
    EXPECT_EQ(t.text(), all.substr(all.size() - validate::BoundedText::kKeptBytes));
    EXPECT_EQ(t.dropped(), all.size() - validate::BoundedText::kKeptBytes);
}

// Every block and handle the host lends has guard bytes before and after
// it; a write past either end is a violation naming the block, its size
// and the call that found it, at the end of a request and at the free.
TEST(GuardBytes, AWritePastABlockIsAViolationNamingTheBlockItsSizeAndTheCall) {
    for (bool guardPages : {false, true}) {
        host::HostState state;
        state.guardPages = guardPages;
        auto* block = static_cast<unsigned char*>(state.memory.allocateBlock(8, "globals", guardPages));
        AIMdMemoryHandle handle = state.memory.newHandle(32);
        state.memory.checkGuards("PluginMain", "\"Startup\"");
        EXPECT_TRUE(state.violations.empty()) << "untouched guards";
        std::memset(block + 8, 0x5A, guardPages ? 256 : 16);
        block[-1] = 0;
        static_cast<unsigned char*>(*handle)[32] = 0;
        state.memory.checkGuards("PluginMain", "\"Startup\"");
        ASSERT_EQ(state.violations.size(), 2u) << guardPages;
        EXPECT_EQ(state.violations[0], "PluginMain: \"Startup\" wrote " + std::string(guardPages ? "256" : "16") +
                                           " bytes past the end of the SP block \"globals\" (8 bytes) and 1 byte "
                                           "before the start of the SP block \"globals\" (8 bytes)");
        EXPECT_EQ(state.violations[1],
                  "PluginMain: \"Startup\" wrote 1 byte past the end of a memory handle's block (32 bytes)");
        state.violations.clear();
        block[9] = 1;
        EXPECT_TRUE(state.memory.freeBlock(block));
        EXPECT_TRUE(state.memory.disposeHandle(handle));
        ASSERT_EQ(state.violations.size(), 1u) << "the guards are set again once told";
        EXPECT_EQ(state.violations[0], "FreeBlock: the plug-in wrote 2 bytes past the end of the SP block \"globals\" "
                                       "(8 bytes) before it was freed");
    }
}

// The host refuses what would pass the process's memory bound, and notes it.
TEST(MemoryBound, TheHostRefusesWhatWouldPassTheBoundAndNotesIt) {
    host::MemoryBound::set(64u << 20);
    {
        host::HostState state;
        void* first = state.memory.allocateBlock(40u << 20, "first");
        EXPECT_THROW(state.memory.allocateBlock(40u << 20, "second"), std::bad_alloc);
        EXPECT_EQ(host::MemoryBound::refused(),
                  "the host refused a request for 41943040 bytes (the SP block \"second\"), with 40 MiB held");
        state.memory.freeBlock(first);
        EXPECT_NE(state.memory.allocateBlock(40u << 20, "third"), nullptr) << "what was freed is given back";
    }
    host::MemoryBound::set(0);
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// Natively a check's process bounds its own address space before it loads the plug-in.
TEST(MemoryBoundDeathTest, TheChildsBoundHoldsThePlugInsOwnAllocations) {
    EXPECT_EXIT(
        {
            if (!validate::boundOwnMemory(256u << 20)) std::_Exit(2);
            void* p = std::malloc(std::size_t{10} << 30);
            std::_Exit(p ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

// A check that crashes is one failed check: the run goes on with the next.
TEST(Validate, ACrashFailsOneCheckAndTheRunGoesOn) {
    const ToolRun run = validateRun({"--only", "lifecycle.startup-shutdown", "--only", "order.shutdown-twice",
                                          "--only", "filters.selection", brokenModule("crashes_in_filter")});
    ASSERT_EQ(run.ending, Ending::Exited) << run.how << run.err;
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
    const ToolRun list = validateRun({"--list"});
    ASSERT_EQ(list.ending, Ending::Exited);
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
        const ToolRun run = validateRun(r.args);
        ASSERT_EQ(run.ending, Ending::Exited) << r.says;
        EXPECT_EQ(run.status, r.status) << run.err;
        EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
        if (r.printsNothing) {
            EXPECT_EQ(run.out, "") << r.says;
        }
    }
}

}  // namespace
}  // namespace dedover::test
