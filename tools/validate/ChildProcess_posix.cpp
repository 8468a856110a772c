#include "ChildProcess.h"

#include "VerdictChannel.h"

#include "host/core/GuardPages.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace dedover::validate {

namespace {

// A pipe whose reading end the parent keeps (non-blocking) and whose
// writing end goes to the child.
struct Pipe {
    int read = -1;
    int write = -1;
    bool open() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        fcntl(read, F_SETFL, fcntl(read, F_GETFL) | O_NONBLOCK);
        return true;
    }
    void closeWrite() {
        if (write >= 0) close(write);
        write = -1;
    }
    ~Pipe() {
        if (read >= 0) close(read);
        closeWrite();
    }
};

// Reads what is there now; false once the writers are gone (or on an error).
template <class Sink>
bool drain(int fd, Sink&& sink) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            sink(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && errno == EAGAIN;
    }
}

// A descriptor number for the child's end of the verdict channel: random,
// above the standard streams, below the descriptor limit.
int randomDescriptorNumber(int avoid) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const int top = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1024)) - 1;
    std::random_device device;
    std::uniform_int_distribution<int> pick(10, std::max(11, top));
    int n;
    do n = pick(device);
    while (n == avoid);
    return n;
}

// The checks' processes running now (several at once when a check's work
// is shared): each is this process's child, and none is what another left.
// A process is started and entered here under the lock, and the look for
// leftovers is made under it, so that no look sees a check's process that
// is not entered yet.
struct RunningChecks {
    std::mutex lock;
    std::set<pid_t> pids;
};

RunningChecks& runningChecks() {
    static RunningChecks running;
    return running;
}

// The processes that are left of a check: those of its process group, and
// those that left the group but were handed to this process (the
// subreaper) when their parent ended. Zombies are reaped, not counted; the
// checks still running are no one's leftovers.
struct Leftover {
    pid_t pid;
    bool ours;  // this process is its parent
};
std::vector<Leftover> leftovers(pid_t group) {
    std::vector<Leftover> out;
    RunningChecks& running = runningChecks();
    std::lock_guard<std::mutex> hold(running.lock);
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end || pid <= 0 || pid == self) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3) continue;
        // Another check's own process, running or ended but not yet reaped by
        // the thread that waits for it, is not this check's.
        if (running.pids.count(static_cast<pid_t>(pid))) continue;
        const bool ours = ppid == self;
        if (pgrp != group && !ours) continue;
        if (state == 'Z' || state == 'X') {
            if (ours) waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
            continue;
        }
        out.push_back({static_cast<pid_t>(pid), ours});
    }
    closedir(proc);
    return out;
}

// Stops everything left of the check and reaps what is this process's to
// reap; the count of processes that were running when it began.
int stopLeftovers(pid_t group) {
    std::vector<Leftover> left = leftovers(group);
    std::set<pid_t> seen;
    for (const Leftover& l : left) seen.insert(l.pid);
    for (int round = 0; !left.empty() && round < 200; ++round) {
        kill(-group, SIGKILL);
        for (const Leftover& l : left) kill(l.pid, SIGKILL);
        for (const Leftover& l : left)
            if (l.ours) waitpid(l.pid, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        left = leftovers(group);
        for (const Leftover& l : left) seen.insert(l.pid);
    }
    return static_cast<int>(seen.size());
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

ChildOutcome runChild(const ChildRequest& request) {
    ChildOutcome outcome;
    // Processes a check leaves behind come to this process when their parent
    // ends, even those that left the check's process group.
    static const bool subreaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)subreaper;

    Pipe out, err, verdict;
    const bool withVerdict = !request.verdictSecret.empty();
    if (!out.open() || !err.open() || (withVerdict && !verdict.open())) {
        outcome.how = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
    std::vector<std::string> argv{request.program};
    argv.insert(argv.end(), request.args.begin(), request.args.end());
    process::ChildStreams streams;
    streams.out = out.write;
    streams.err = err.write;
    process::ChildSetup setup;
    setup.ownProcessGroup = true;
    if (withVerdict) {
        const int number = randomDescriptorNumber(verdict.write);
        setup.extraStreams.push_back({verdict.write, number});
        setup.environment.push_back(std::string(kVerdictVariable) + "=" + std::to_string(number) + ":" +
                                    request.verdictSecret);
    }
    RunningChecks& running = runningChecks();
    std::unique_lock<std::mutex> entering(running.lock);
    const process::StartedChild child = process::startChild(request.program, argv, streams, setup);
    if (child.process) running.pids.insert(static_cast<pid_t>(child.process));
    entering.unlock();
    out.closeWrite();
    err.closeWrite();
    verdict.closeWrite();
    if (!child.process) {
        outcome.how = request.program + ": " + std::strerror(static_cast<int>(child.error));
        return outcome;
    }
    const pid_t pid = static_cast<pid_t>(child.process);

    auto toOut = [&](const char* b, std::size_t n) { outcome.out.append(b, n); };
    auto toErr = [&](const char* b, std::size_t n) { outcome.err.append(b, n); };
    auto toVerdict = [&](const char* b, std::size_t n) {
        const std::size_t room = kVerdictBytes - std::min(kVerdictBytes, outcome.verdict.size());
        outcome.verdict.append(b, std::min(room, n));
        if (n > room) outcome.verdictOverflowed = true;
    };

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(request.timeoutSeconds);
    bool open[3] = {true, true, withVerdict};
    const int fds[3] = {out.read, err.read, verdict.read};
    bool timedOut = false;
    std::optional<process::ChildEnding> ending;
    // Read until the child itself has ended: a process it started may hold
    // the pipes open for ever, and is no reason to wait.
    while (!ending) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd polled[3];
        nfds_t count = 0;
        int which[3];
        for (int i = 0; i < 3; ++i)
            if (open[i]) {
                polled[count] = {fds[i], POLLIN, 0};
                which[count++] = i;
            }
        // A short tick: the child's end is seen by waiting for it, not by the pipes' end.
        const int ready = poll(polled, count, static_cast<int>(std::min<long long>(left.count(), 20)));
        if (ready < 0 && errno != EINTR) break;
        for (nfds_t k = 0; ready > 0 && k < count; ++k) {
            if (!(polled[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const int i = which[k];
            const bool more = i == 0 ? drain(fds[i], toOut) : i == 1 ? drain(fds[i], toErr) : drain(fds[i], toVerdict);
            if (!more) open[i] = false;
        }
        ending = process::childEnded(child.process);
    }
    if (timedOut) {
        kill(-pid, SIGKILL);
        ending = process::waitForChild(child.process);
    }
    // What the child wrote before it ended is in the pipes now.
    if (open[0]) drain(fds[0], toOut);
    if (open[1]) drain(fds[1], toErr);
    if (open[2]) drain(fds[2], toVerdict);
    recordEnding(outcome, timedOut, *ending);
    {
        std::lock_guard<std::mutex> hold(running.lock);
        running.pids.erase(pid);
    }
    outcome.leftRunning = stopLeftovers(pid);
    return outcome;
}

void reportFaultsOnStandardError() {
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(s, &action, nullptr);
}

bool boundOwnMemory(std::uint64_t bytes) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEDOVER_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(DEDOVER_UNDER_ASAN)
    // The address sanitizer reserves terabytes of shadow memory up front: an
    // address-space bound cannot hold it. The host's own bound still holds.
    (void)bytes;
    return true;
#else
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

}  // namespace dedover::validate
