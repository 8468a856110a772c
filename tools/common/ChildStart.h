// Starting a program as a child process with its standard streams pointed
// elsewhere, waiting for it, and telling how it ended; and the running
// program's own file, for starting it again. Shared by the validator's
// one-shot children and the batch workers of the dedover tool. One backend a
// platform: ChildStart_posix.cpp (posix_spawn, waitpid), ChildStart_win32.cpp
// (CreateProcessW with inherited handles, WaitForSingleObject).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dedover::process {

// The running program's own file ("" when the system does not tell it; on
// Windows the system's error code is then left for GetLastError).
std::string selfExecutable();

// A stream of the child: a file descriptor (POSIX) or a HANDLE (Windows) the
// child inherits; on Windows the caller makes it inheritable.
using StreamHandle = std::intptr_t;
// The stream the parent has itself.
constexpr StreamHandle kParentStream = -1;

struct ChildStreams {
    StreamHandle in = kParentStream;
    StreamHandle out = kParentStream;
    StreamHandle err = kParentStream;
};

// The child as started: a process id (POSIX) or a process handle (Windows);
// 0 when it could not be started, `error` then the errno or GetLastError code.
struct StartedChild {
    std::intptr_t process = 0;
    unsigned long error = 0;
};

// Runs `file` with the arguments `argv`, whose first is the name the child
// sees as its own. On Windows, where a process gets one command line, argv
// is quoted the way the C runtime splits it and the system finds the program
// from argv[0]; `file` is the one POSIX runs.
StartedChild startChild(const std::string& file, const std::vector<std::string>& argv, const ChildStreams& streams);

// How a child ended.
struct ChildEnding {
    bool crashed = false;    // a signal or an exception ended it
    std::int64_t status = 0; // its exit status when it exited
    std::string how;         // when crashed: "signal 11 (Segmentation fault)", "exception 0xC0000005"
};

// Waits until the child has ended and releases it.
ChildEnding waitForChild(std::intptr_t process);

}  // namespace dedover::process
