// The validator's run: picks the checks, runs each in a child process of
// the program itself (its hidden child mode runs one check and prints its
// result as one JSON line), and reports.
#pragma once

#include "Check.h"
#include "ExitStatus.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace dedover::validate {

struct RunSettings {
    std::string modulePath;
    uint64_t seed = 0;
    double timeoutSeconds = 300;
    std::vector<std::string> only;  // globs; empty: every check
    std::vector<std::string> skip;  // globs
    bool json = false;              // the results as one JSON object on `out`; the text goes to `err`
    // How the child is started: the program and the arguments that come
    // before "--child NAME" (e.g. {"validate"}).
    std::string program;
    std::vector<std::string> childPrefix;
};

enum class Status { Passed, Failed, Crashed, TimedOut };
const char* statusText(Status status);  // "passed", "failed", "crashed", "timed out"

struct CheckOutcome {
    std::string name;
    Status status = Status::Failed;
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    uint64_t faultPoints = 0;
    double seconds = 0;
};

// Whether `name` matches `glob` (* any run of characters, ? one).
bool globMatches(const std::string& glob, const std::string& name);
// The checks the settings pick, in run order. Throws std::invalid_argument
// for a glob that matches no check.
std::vector<const Check*> pickChecks(const std::vector<std::string>& only, const std::vector<std::string>& skip);

// `--list`: every check, its name and what it proves.
void listChecks(std::ostream& out);

// Runs the picked checks; the exit status: kExitOk when every one passed,
// kExitCheckFailed otherwise.
int runValidation(const RunSettings& settings, std::ostream& out, std::ostream& err);

// The child mode: runs one check here and prints its result as one JSON
// line. The exit status is 0 whenever the check ran to its end.
int runChildCheck(const std::string& name, const CheckContext& context, std::ostream& out);

}  // namespace dedover::validate
