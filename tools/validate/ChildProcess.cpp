/*
 * Turns a child's raw ending into the outcome's fields, and offers a short form of runChild that
 * leaves the request's other settings at their defaults.
 */
#include "ChildProcess.h"

namespace dedover::validate {

void recordEnding(ChildOutcome& outcome, bool timedOut, const process::ChildEnding& ending) {
    outcome.peakResidentBytes = ending.peakResidentBytes;
    // Tested first, because a child killed for running too long can also count as crashed.
    if (timedOut) {
        outcome.ending = ChildOutcome::Ending::TimedOut;
    } else if (ending.crashed) {
        outcome.ending = ChildOutcome::Ending::Crashed;
        outcome.how = ending.how;
    } else {
        outcome.ending = ChildOutcome::Ending::Exited;
        outcome.status = static_cast<int>(ending.status);
    }
}

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds) {
    ChildRequest request;
    request.program = program;
    request.args = args;
    request.timeoutSeconds = timeoutSeconds;
    return runChild(request);
}

}  // namespace dedover::validate
