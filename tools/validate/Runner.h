// The validator's run: picks the checks, runs each in a child process of
// the program itself within its time and memory bounds (its hidden child
// mode runs one check and sends its result on the verdict channel,
// VerdictChannel.h), judges how each ended, and reports.
#pragma once

#include "Check.h"
#include "ExitStatus.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dedover::validate {

// The memory bound of a check by default. Dedover's heaviest check needs
// under 100 MiB of address space (most of it the tool's own libraries) and
// 20 MiB resident; a tenfold margin leaves room for a plug-in that keeps
// caches, and a runaway one takes no more than this of the machine.
constexpr uint64_t kDefaultMemoryMiB = 1024;

struct RunSettings {
    std::string modulePath;
    uint64_t seed = 0;
    double timeoutSeconds = 300;
    uint64_t memoryMiB = kDefaultMemoryMiB;  // the memory bound of each check
    bool strict = false;
    // Processes at once for a check whose work can be shared (Check::maxParts).
    unsigned jobs = 1;
    std::vector<std::string> only;  // globs; empty: every check
    std::vector<std::string> skip;  // globs
    bool json = false;              // the results as one JSON object on `out`; the text goes to `err`
    // How the child is started: the program and the arguments that come
    // before "--child NAME" (e.g. {"validate"}).
    std::string program;
    std::vector<std::string> childPrefix;
    // Told as each check starts (its place from 0, how many run, its name)
    // and ends, before its line is printed: for a progress line.
    std::function<void(std::size_t, std::size_t, const std::string&)> onCheckStart;
    std::function<void()> onCheckEnd;
};

enum class Status { Passed, Failed, Crashed, TimedOut, OutOfMemory };
// "passed", "failed", "crashed", "timed out", "out of memory"
const char* statusText(Status status);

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

// The child mode: takes the verdict channel out of the environment, bounds
// its own memory to `memoryBytes` (0: none), runs one check here and sends
// its result on the channel. The exit status is 0 whenever the check ran to
// its end; 2 when there is no channel (the mode is the validator's own).
int runChildCheck(const std::string& name, const CheckContext& context, uint64_t memoryBytes, std::ostream& err);

}  // namespace dedover::validate
