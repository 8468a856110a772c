#include "ChildProcess.h"

namespace dedover::validate {

void recordEnding(ChildOutcome& outcome, bool timedOut, const process::ChildEnding& ending) {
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

}  // namespace dedover::validate
