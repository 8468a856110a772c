// The exit statuses of the dedover tool, its validate command included: the
// one table both the tool and the validator's engine answer with.
#pragma once

namespace dedover {

enum ExitStatus : int {
    kExitOk = 0,
    // A file could not be read or written, or is not valid SVG; a document ran
    // out of memory; the plug-in would not load; the system refused a worker
    // process or a pipe.
    kExitBadInput = 1,
    // The command line is wrong (also: an unknown filter title, an output that
    // is an input).
    kExitUsage = 2,
    // A request to the plug-in answered with a code other than 0.
    kExitRequestFailed = 3,
    // validate: a check did not pass.
    kExitCheckFailed = 4,
    // The tool itself is at fault: a broken invariant, an exception it did not
    // expect (as sysexits.h's EX_SOFTWARE).
    kExitInternalError = 70,
};

}  // namespace dedover
