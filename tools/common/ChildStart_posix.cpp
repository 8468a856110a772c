/*
 * Starts a child with posix_spawn and collects its end with wait4, which gives the exit status and
 * the resource usage in one call. The process id that startChild returns goes to waitForChild,
 * which blocks, or to childEnded, which polls; both turn the raw status into a ChildEnding through
 * endingOf. Once either has given an ending the child is reaped, and its id must not be used
 * again, since the system may hand it to another process.
 */
#include "ChildStart.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace dedover::process {

namespace {

ChildEnding endingOf(int status, const rusage& usage) {
    ChildEnding ending;
    if (WIFSIGNALED(status)) {
        ending.crashed = true;
        ending.how = "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        ending.status = WEXITSTATUS(status);
    }
    ending.peakResidentBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts KiB
    return ending;
}

}  // namespace

std::string selfExecutable() {
    char buf[4096];
    // readlink writes no terminating null, so the string is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

StartedChild startChild(const std::string& file, const std::vector<std::string>& argv, const ChildStreams& streams,
                        const ChildSetup& setup) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The index in this array is the descriptor number the child sees: 0, 1 and 2.
    const StreamHandle wanted[] = {streams.in, streams.out, streams.err};
    for (int target = 0; target < 3; ++target)
        if (wanted[target] != kParentStream)
            posix_spawn_file_actions_adddup2(&actions, static_cast<int>(wanted[target]), target);
    // dup2 leaves the new number open across exec, whatever the old one's flags.
    for (const auto& [from, to] : setup.extraStreams)
        posix_spawn_file_actions_adddup2(&actions, static_cast<int>(from), to);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (setup.ownProcessGroup) {
        // Group 0 stands for the child's own process id; the flag set next is what makes the group
        // take effect.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    }
    std::vector<char*> args;
    // The pointers lead into the strings of argv, which stay alive until posix_spawn has returned.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& e : setup.environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, file.c_str(), &actions, &attributes, args.data(),
                                    setup.environment.empty() ? environ : env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    StartedChild started;
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) started.error = static_cast<unsigned long>(spawned);
    else started.process = pid;
    return started;
}

ChildEnding waitForChild(std::intptr_t process) {
    int status = 0;
    rusage usage{};
    // A signal handled in the parent can interrupt the wait before the child has ended; it is then
    // begun again.
    while (wait4(static_cast<pid_t>(process), &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return endingOf(status, usage);
}

std::optional<ChildEnding> childEnded(std::intptr_t process) {
    int status = 0;
    rusage usage{};
    pid_t done;
    while ((done = wait4(static_cast<pid_t>(process), &status, WNOHANG, &usage)) < 0 && errno == EINTR) {
    }
    // With WNOHANG, wait4 returns 0 while the child still runs.
    if (done != static_cast<pid_t>(process)) return std::nullopt;
    return endingOf(status, usage);
}

}  // namespace dedover::process
