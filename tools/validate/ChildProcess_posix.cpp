#include "ChildProcess.h"

#include "host/core/GuardPages.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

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
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        outcome.how = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    process::ChildStreams streams;
    streams.out = outPipe[1];
    streams.err = errPipe[1];
    const process::StartedChild child = process::startChild(program, argv, streams);
    close(outPipe[1]);
    close(errPipe[1]);
    if (!child.process) {
        close(outPipe[0]);
        close(errPipe[0]);
        outcome.how = program + ": " + std::strerror(static_cast<int>(child.error));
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
    if (timedOut) kill(static_cast<pid_t>(child.process), SIGKILL);
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
    const process::ChildEnding ending = process::waitForChild(child.process);
    recordEnding(outcome, timedOut, ending);
    return outcome;
}

void reportFaultsOnStandardError() {
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(s, &action, nullptr);
}

}  // namespace dedover::validate
