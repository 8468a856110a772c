#include "ChildStart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace dedover::process {

std::string selfExecutable() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

StartedChild startChild(const std::string& file, const std::vector<std::string>& argv, const ChildStreams& streams) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const StreamHandle wanted[] = {streams.in, streams.out, streams.err};
    for (int target = 0; target < 3; ++target)
        if (wanted[target] != kParentStream)
            posix_spawn_file_actions_adddup2(&actions, static_cast<int>(wanted[target]), target);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, file.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    StartedChild started;
    if (spawned != 0) started.error = static_cast<unsigned long>(spawned);
    else started.process = pid;
    return started;
}

ChildEnding waitForChild(std::intptr_t process) {
    int status = 0;
    while (waitpid(static_cast<pid_t>(process), &status, 0) < 0 && errno == EINTR) {
    }
    ChildEnding ending;
    if (WIFSIGNALED(status)) {
        ending.crashed = true;
        ending.how = "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        ending.status = WEXITSTATUS(status);
    }
    return ending;
}

}  // namespace dedover::process
