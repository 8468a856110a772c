// Starting a program as a child process with its standard streams pointed
// elsewhere, waiting for it, and telling how it ended; and the running
// program's own file, for starting it again. Shared by the validator's
// one-shot children and the batch workers of the dedover tool. One backend a
// platform: ChildStart_posix.cpp (posix_spawn, waitpid), ChildStart_win32.cpp
// (CreateProcessW with inherited handles, WaitForSingleObject).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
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

// What else a child is started with; the defaults start it plainly.
struct ChildSetup {
    // POSIX: further descriptors the child gets, each {the parent's
    // descriptor, the number the child sees it under}. Windows: handles the
    // child inherits as they are (the caller makes them inheritable; the
    // number is not used).
    std::vector<std::pair<StreamHandle, int>> extraStreams;
    // Variables the child's environment has beyond the parent's ("NAME=value").
    std::vector<std::string> environment;
    // POSIX: the child leads a process group of its own, so that it and
    // whatever it starts can be told apart and stopped together.
    bool ownProcessGroup = false;
    // Windows: a job object (a HANDLE) the child is put into before it runs
    // its first instruction; 0: none.
    std::intptr_t job = 0;
};

// Runs `file` with the arguments `argv`, whose first is the name the child
// sees as its own. On Windows, where a process gets one command line, argv
// is quoted the way the C runtime splits it and the system finds the program
// from argv[0]; `file` is the one POSIX runs.
StartedChild startChild(const std::string& file, const std::vector<std::string>& argv, const ChildStreams& streams,
                        const ChildSetup& setup = {});

// How a child ended.
struct ChildEnding {
    bool crashed = false;    // a signal or an exception ended it
    std::int64_t status = 0; // its exit status when it exited
    std::string how;         // when crashed: "signal 11 (Segmentation fault)", "exception 0xC0000005"
    std::uint64_t peakResidentBytes = 0;  // the most memory it had resident (POSIX; 0 when not known)
};

// Waits until the child has ended and releases it.
ChildEnding waitForChild(std::intptr_t process);
// Whether the child has ended, without waiting: its ending (and it is then
// released), or nothing while it runs.
std::optional<ChildEnding> childEnded(std::intptr_t process);

}  // namespace dedover::process
