// POSIX backend of Interruptions.h: sigaction handlers that do only what is
// safe in a handler (unlink, kill, waitpid, nanosleep on fixed tables), then
// raise the signal again with its default action.
#include "Interruptions.h"

#include "host/output/TemporaryFiles.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace dedover::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// More than -j ever starts; a worker beyond it is not waited for (its own
// handler still removes its files).
constexpr int kMostWorkers = 4096;
std::atomic<long> workers[kMostWorkers];  // process ids; 0: free
std::atomic<int> interruptedBy{0};        // the signal, once one came

// How long an interrupted parent waits for its workers to remove their files.
constexpr int kWaitTicks = 500;  // of 10 ms: 5 s

static_assert(std::atomic<long>::is_always_lock_free, "the tables are read in a signal handler");

void sleepTick() {
    timespec tick{0, 10 * 1000 * 1000};
    while (nanosleep(&tick, &tick) != 0 && errno == EINTR) {
    }
}

// Sends each worker the signal and waits for them to end (the workers of
// another thread's making included, should one be noted meanwhile); those
// left after the wait are killed.
void endWorkers(int signal) {
    bool sent[kMostWorkers] = {};
    for (int tick = 0;; ++tick) {
        bool left = false;
        for (int i = 0; i < kMostWorkers; ++i) {
            const long pid = workers[i].load();
            if (pid <= 0) continue;
            if (!sent[i]) ::kill(static_cast<pid_t>(pid), signal);
            sent[i] = true;
            int status = 0;
            const pid_t ended = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
            if (ended == static_cast<pid_t>(pid) || (ended < 0 && errno == ECHILD)) {
                long expected = pid;
                workers[i].compare_exchange_strong(expected, 0);
                continue;
            }
            if (tick >= kWaitTicks) ::kill(static_cast<pid_t>(pid), SIGKILL);
            left = true;
        }
        if (!left) return;
        sleepTick();
    }
}

void onInterruption(int signal) {
    int expected = 0;
    if (!interruptedBy.compare_exchange_strong(expected, signal)) {
        // Another thread is cleaning up already; it ends the process.
        for (;;) sleepTick();
    }
    const int savedErrno = errno;
    host::svg::removeTemporaryFilesNow();
    endWorkers(signal);
    host::svg::removeTemporaryFilesNow();  // any made meanwhile by a thread of this process
    errno = savedErrno;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    // Blocked while this handler runs: taken, with its default action, when it returns.
    raise(signal);
}

}  // namespace

void cleanUpOnInterruption() {
    for (const int signal : kSignals) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = onInterruption;
        sigemptyset(&handler.sa_mask);
        for (const int other : kSignals) sigaddset(&handler.sa_mask, other);
        handler.sa_flags = SA_RESTART;
        sigaction(signal, &handler, nullptr);
    }
}

void noteWorker(std::intptr_t process) {
    const long pid = static_cast<long>(process);
    for (std::atomic<long>& slot : workers) {
        long expected = 0;
        if (slot.compare_exchange_strong(expected, pid)) break;
    }
    // Started while an interruption was being handled, and perhaps not seen
    // by the handler: it gets the signal here.
    if (const int signal = interruptedBy.load(); signal != 0) ::kill(static_cast<pid_t>(pid), signal);
}

void forgetWorker(std::intptr_t process) {
    const long pid = static_cast<long>(process);
    for (std::atomic<long>& slot : workers) {
        long expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

}  // namespace dedover::cli
