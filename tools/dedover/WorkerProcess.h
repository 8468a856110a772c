// The processes of a parallel batch (select -j N): the tool starts itself
// again in its worker mode, once per worker, and talks with each over two
// pipes, the worker's standard input and standard output. Workers are
// processes, not threads: the plug-in keeps its globals per process. One
// backend a platform: WorkerProcess_posix.cpp (posix_spawn),
// WorkerProcess_win32.cpp (CreateProcessW).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::cli {

// The first argument that starts the tool as a worker (not shown in --help).
extern const char* const kWorkerArgument;

// The parent's side: one worker.
class WorkerProcess {
public:
    // Starts this program with kWorkerArgument. Throws std::runtime_error
    // when it cannot be started.
    WorkerProcess();
    // How many workers this process has the descriptors for (POSIX: what
    // RLIMIT_NOFILE leaves beside the descriptors open now, four a worker
    // while it starts, two while it runs; at least 1). Windows has no such
    // bound.
    static std::size_t mostAtOnce();
    ~WorkerProcess();  // finish(), dropping the result
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    // False when the worker is gone.
    bool send(std::string_view bytes);
    // Exactly n bytes; false when the worker ended before.
    bool receive(char* into, std::size_t n);
    // Closes the worker's input, waits for it to end and says how it ended
    // when that was not an exit with status 0 ("it ended with signal 11").
    std::string finish();

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// The worker's side: the parent's requests come on standard input, the
// answers go out on what was standard output. Standard output itself goes to
// standard error from then on, so that nothing printed by chance lands among
// the answers.
class ParentChannel {
public:
    ParentChannel();
    ParentChannel(const ParentChannel&) = delete;
    ParentChannel& operator=(const ParentChannel&) = delete;

    bool send(std::string_view bytes);
    bool receive(char* into, std::size_t n);

private:
    std::intptr_t in_;
    std::intptr_t out_;
};

}  // namespace dedover::cli
