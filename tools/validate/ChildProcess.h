// Runs a program as a child process within bounds and collects what it
// wrote and how it ended; starting and waiting are tools/common's
// ChildStart.h. The child runs in a process group of its own (a job object
// on Windows): whatever it started and left running is counted and stopped
// with it. Its standard output and error are drained into bounded buffers
// while it runs; when asked, a verdict channel (VerdictChannel.h) is opened
// for it. One backend per platform: ChildProcess_posix.cpp (pipes read under
// poll, a subreaper that finds what escaped the group, SIGKILL),
// ChildProcess_win32.cpp (pipes read by threads, a job object with
// kill-on-close and a memory limit).
#pragma once

#include "BoundedText.h"
#include "ChildStart.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dedover::validate {

struct ChildRequest {
    std::string program;
    std::vector<std::string> args;  // after the program's own name
    double timeoutSeconds = 300;
    // The job's memory limit on Windows (0: none). Natively the child sets
    // its own address-space bound, told in an argument, before it loads anything.
    std::uint64_t memoryBytes = 0;
    // Non-empty: a verdict channel is opened and named to the child with this secret.
    std::string verdictSecret;
};

struct ChildOutcome {
    enum class Ending {
        Exited,    // it exited; `status` is its exit status
        Crashed,   // a signal or an exception ended it; `how` says which
        TimedOut,  // it ran past the bound and was killed
        NotStarted // it could not be started; `how` says why
    };
    Ending ending = Ending::NotStarted;
    int status = -1;
    std::string how;
    BoundedText out;  // its standard output
    BoundedText err;  // its standard error
    std::string verdict;           // what came on the verdict channel (at most kVerdictBytes)
    bool verdictOverflowed = false;
    int leftRunning = 0;           // processes it left running when it ended, since stopped
    std::uint64_t peakResidentBytes = 0;
};

ChildOutcome runChild(const ChildRequest& request);
// The plain form: no verdict channel, no memory limit.
ChildOutcome runChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds);

// For the backends: the ending of `outcome` from how the child ended, or
// TimedOut when it was killed for running past the bound.
void recordEnding(ChildOutcome& outcome, bool timedOut, const process::ChildEnding& ending);

// Set up in a child: a fault (a touch of a guarded page, a crash) is
// written to standard error, naming what was touched when the host knows,
// before the process ends with it; no system dialog is shown for it.
void reportFaultsOnStandardError();
// Set up in a child before it loads the plug-in: the process's memory is
// bounded to `bytes` (the address space natively; on Windows the parent's
// job holds the bound). False when the system refused.
bool boundOwnMemory(std::uint64_t bytes);
// What the child is doing now ("\"Select Paths\", call 17 failing with 1
// once"): the fault report names it, so that a crash says where it happened.
void noteWhatRuns(std::string what);
// The last note ("" when none).
const std::string& whatRuns();

}  // namespace dedover::validate
