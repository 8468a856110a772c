/*
 * Collects problems up to a bound, takes in the results of shared work under that same bound, and
 * builds the one list of checks from the four families.
 */
#include "Check.h"

#include "Checks.h"

namespace dedover::validate {

namespace {
// A check stops recording problems after this many: the first ones tell the story.
constexpr std::size_t kMaxProblems = 20;
}  // namespace

void CheckResult::fail(std::string problem) {
    if (problems.size() < kMaxProblems) problems.push_back(std::move(problem));
    else if (problems.size() == kMaxProblems) problems.push_back("... and more");
}

void CheckResult::failEach(const std::string& where, const std::vector<std::string>& found) {
    for (const std::string& p : found) fail(where + ": " + p);
}

bool CheckResult::full() const { return problems.size() > kMaxProblems; }

void CheckResult::append(const CheckResult& later) {
    for (std::size_t i = 0; i < later.problems.size() && i < kMaxProblems; ++i) fail(later.problems[i]);
    // A full result has just had twenty problems copied, so this list holds at least twenty and
    // the empty text is never stored: fail adds its marker or does nothing.
    if (later.full()) fail(std::string());  // its "... and more"
    faultPoints += later.faultPoints;
    requestCalls.insert(requestCalls.end(), later.requestCalls.begin(), later.requestCalls.end());
    if (outOfMemory.empty()) outOfMemory = later.outOfMemory;
}

const std::vector<Check>& allChecks() {
    static const std::vector<Check> checks = [] {
        std::vector<Check> all;
        for (auto add : {lifecycleChecks, suiteChecks, filterChecks, faultSweepChecks})
            for (Check& c : add()) all.push_back(std::move(c));
        return all;
    }();
    return checks;
}

}  // namespace dedover::validate
