// Runs a program as a child process with a time bound and collects what it
// wrote and how it ended; starting and waiting are tools/common's
// ChildStart.h. One backend per platform: ChildProcess_posix.cpp (two pipes
// read under poll, a kill on time-out), ChildProcess_win32.cpp (two
// temporary files, WaitForSingleObject, TerminateProcess).
#pragma once

#include "ChildStart.h"

#include <string>
#include <vector>

namespace dedover::validate {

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
    std::string out;  // its standard output
    std::string err;  // its standard error
};

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds);

// For the backends: the ending of `outcome` from how the child ended, or
// TimedOut when it was killed for running past the bound.
void recordEnding(ChildOutcome& outcome, bool timedOut, const process::ChildEnding& ending);

// Set up in a child: a fault (a touch of a guarded page, a crash) is
// written to standard error, naming what was touched when the host knows,
// before the process ends with it; no system dialog is shown for it.
void reportFaultsOnStandardError();
// What the child is doing now ("\"Select Paths\", call 17 failing with 1
// once"): the fault report names it, so that a crash says where it happened.
void noteWhatRuns(std::string what);
// The last note ("" when none).
const std::string& whatRuns();

}  // namespace dedover::validate
