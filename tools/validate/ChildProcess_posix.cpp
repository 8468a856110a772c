#include "ChildProcess.h"

#include "host/core/GuardPages.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace dedover::validate {

namespace {

void readSome(int& fd, std::string& into) {
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
        into.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fd);
        fd = -1;
    }
}

void onFault(int signal, siginfo_t* info, void*) {
    char line[512];
    const std::string what = host::pages::describe(info->si_addr);
    const int n = std::snprintf(line, sizeof line, "fault: signal %d (%s) at address %p%s%s\n", signal,
                                strsignal(signal), info->si_addr, what.empty() ? "" : ", in ", what.c_str());
    if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n));
    const std::string& during = whatRuns();
    if (!during.empty()) {
        (void)!write(2, "during: ", 8);
        (void)!write(2, during.data(), during.size());
        (void)!write(2, "\n", 1);
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds) {
    ChildOutcome outcome;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        outcome.how = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        outcome.how = program + ": " + std::strerror(spawned);
        return outcome;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int outFd = outPipe[0], errFd = errPipe[0];
    bool timedOut = false;
    while (outFd >= 0 || errFd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (outFd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readSome(outFd, outcome.out);
        if (errFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readSome(errFd, outcome.err);
    }
    if (timedOut) kill(pid, SIGKILL);
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        outcome.ending = ChildOutcome::Ending::TimedOut;
    } else if (WIFSIGNALED(status)) {
        outcome.ending = ChildOutcome::Ending::Crashed;
        outcome.how = "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        outcome.ending = ChildOutcome::Ending::Exited;
        outcome.status = WEXITSTATUS(status);
    }
    return outcome;
}

std::string selfExecutable() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

void reportFaultsOnStandardError() {
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(s, &action, nullptr);
}

}  // namespace dedover::validate
