// One check of the validator: a name, what it proves, and the function that
// runs it against a plug-in module. A check runs in a child process of its
// own (Runner.h), so a crash or a hang of the plug-in ends only that check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dedover::validate {

// What every check is given.
struct CheckContext {
    std::string modulePath;
    uint64_t seed = 0;  // drives the random documents; the same seed, the same run
    // The strict level: a request that answers 0 after one of its host calls
    // failed, where the host's rules do not let that failure be ignored, fails.
    bool strict = false;
    // The share of the check's work this process does: part `part` of
    // `parts` (Check::maxParts); part 0 of 1 is all of it.
    unsigned part = 0;
    unsigned parts = 1;
};

// What a check found. It passed when it found no problem.
struct CheckResult {
    std::vector<std::string> problems;  // each a sentence naming the request and what went wrong
    std::vector<std::string> notes;     // what the check covered (counts), shown with the result
    uint64_t faultPoints = 0;           // fault runs made (the fault sweep only)
    std::vector<uint64_t> requestCalls; // host calls of each request swept (the fault sweep only)
    std::string outOfMemory;            // what met the memory bound first ("" when nothing did)

    bool passed() const { return problems.empty(); }
    void fail(std::string problem);
    // Records each of found as "where: problem".
    void failEach(const std::string& where, const std::vector<std::string>& found);
    // Whether further problems are no longer recorded (the first ones and "... and more" are).
    bool full() const;
    // Takes in what a later share of the same work found, as if it had been
    // found here after this: its problems (within the same bound), fault
    // runs, requests swept and memory bound met. Not its notes.
    void append(const CheckResult& later);
};

struct Check {
    std::string name;    // e.g. "lifecycle.unload-reload"
    std::string proves;  // one sentence
    std::function<CheckResult(const CheckContext&)> run;
    // How many processes may share the work at most (1: it runs whole). A
    // check that can be shared does the part its context names, and `merge`
    // makes the one result of the parts' results, given in part order.
    unsigned maxParts = 1;
    std::function<CheckResult(std::vector<CheckResult>)> merge = nullptr;
};

// Every check, in the order they run.
const std::vector<Check>& allChecks();

}  // namespace dedover::validate
