// An interrupted run leaves nothing behind: on SIGINT, SIGTERM or SIGHUP
// (Ctrl+C, Ctrl+Break and the console's closing on Windows) the temporary
// files of the run are removed, its workers' included, and the process ends
// as the signal ends it (status 128+N in the shell). One backend a platform:
// Interruptions_posix.cpp, Interruptions_win32.cpp.
#pragma once

#include <cstdint>

namespace dedover::cli {

// Installs the handlers, once, first thing in the process (the command and
// each worker). A signal the process was started with ignored (a job started
// in the background by a shell without job control) stays ignored, as
// command-line tools leave it.
void cleanUpOnInterruption();

// A worker process of this one (WorkerProcess.h), from its start until it
// has been waited for. Interrupted, this process sends the worker the same
// signal and waits a little for it to end, so that the worker's temporary
// files are gone when this process has ended. On Windows the workers share
// the console and get its events themselves: nothing to do.
void noteWorker(std::intptr_t process);
void forgetWorker(std::intptr_t process);

}  // namespace dedover::cli
