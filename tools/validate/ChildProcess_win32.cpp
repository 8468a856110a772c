/*
 * Runs a program as a child process on Windows, with a time limit and an optional memory limit,
 * and gathers what it writes and how it ended. The child starts in a job object and writes into
 * pipes, which one thread each empties into the outcome while the calling thread waits for the
 * process. The job is ended before the readers are joined, because a pipe reaches its end only
 * when the last writing handle is closed. The file also holds the child's side: a filter that
 * reports an unhandled exception on standard error.
 */
#include "ChildProcess.h"

#include "VerdictChannel.h"

#include "host/core/GuardPages.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace dedover::validate {

namespace {

// An anonymous pipe: the parent reads, the child inherits the writing end.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    bool open() {
        // CreatePipe applies these attributes to both ends, so the reading end has its inheritance
        // taken away again below; otherwise the child would hold a copy of it.
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&read, &write, &inherit, 1 << 16)) return false;
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        return true;
    }
    // The null left behind lets the destructor call this again without closing the handle twice.
    void closeWrite() {
        if (write) CloseHandle(write);
        write = nullptr;
    }
    ~Pipe() {
        if (read) CloseHandle(read);
        closeWrite();
    }
};

// A thread that reads one pipe to its end into a sink.
class PipeReader {
public:
    // The thread gets `this` and starts at once, so the object must stay where it is until
    // finish() has joined it.
    PipeReader(HANDLE pipe, std::function<void(const char*, std::size_t)> sink)
        : pipe_(pipe), sink_(std::move(sink)) {
        thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
    }
    // Waits for the end of the pipe; a read that is still blocked after
    // `ms` (a writer outside the job holds the pipe) is cancelled.
    void finish(DWORD ms) {
        if (!thread_) return;
        if (WaitForSingleObject(thread_, ms) == WAIT_TIMEOUT) {
            // Cancelling makes the blocked ReadFile fail, which ends the loop in run().
            CancelSynchronousIo(thread_);
            WaitForSingleObject(thread_, INFINITE);
        }
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    ~PipeReader() { finish(INFINITE); }

private:
    static DWORD WINAPI run(void* self) {
        auto* reader = static_cast<PipeReader*>(self);
        char buf[65536];
        DWORD n = 0;
        while (ReadFile(reader->pipe_, buf, sizeof buf, &n, nullptr) && n > 0) reader->sink_(buf, n);
        return 0;
    }
    HANDLE pipe_;
    std::function<void(const char*, std::size_t)> sink_;
    HANDLE thread_ = nullptr;
};

// A job object with kill-on-close: the child and whatever it starts end
// with it; with a memory limit for each of its processes.
class Job {
public:
    explicit Job(std::uint64_t memoryBytes) : handle_(CreateJobObjectW(nullptr, nullptr)) {
        if (!handle_) return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
        if (memoryBytes) {
            limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
            // Where SIZE_T has 32 bits, a request of 6 GiB is cut to the largest value it holds
            // instead of wrapping round to 2 GiB.
            limits.ProcessMemoryLimit = static_cast<SIZE_T>(std::min<std::uint64_t>(memoryBytes, SIZE_MAX));
        }
        SetInformationJobObject(handle_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    ~Job() {
        if (handle_) CloseHandle(handle_);
    }
    HANDLE handle() const { return handle_; }
    int activeProcesses() const {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        if (!handle_ || !QueryInformationJobObject(handle_, JobObjectBasicAccountingInformation, &info, sizeof info,
                                                   nullptr))
            return 0;
        return static_cast<int>(info.ActiveProcesses);
    }
    // The highest committed memory of a single process in the job, not the sum over them; 0 when
    // the job cannot be asked.
    std::uint64_t peakProcessMemory() const {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
        if (!handle_ || !QueryInformationJobObject(handle_, JobObjectExtendedLimitInformation, &info, sizeof info,
                                                   nullptr))
            return 0;
        return info.PeakProcessMemoryUsed;
    }
    void terminate() {
        if (handle_) TerminateJobObject(handle_, 1);
    }

private:
    HANDLE handle_;
};

LONG WINAPI onException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    const void* address = record.ExceptionAddress;
    // For an access violation the second parameter is the data address that was touched, while
    // ExceptionAddress is the instruction that touched it. The guard-page lookup needs the former.
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2)
        address = reinterpret_cast<const void*>(record.ExceptionInformation[1]);
    const std::string what = host::pages::describe(address);
    std::fprintf(stderr, "fault: exception 0x%08lX at address %p%s%s\n", static_cast<unsigned long>(record.ExceptionCode),
                 address, what.empty() ? "" : ", in ", what.c_str());
    if (!whatRuns().empty()) std::fprintf(stderr, "during: %s\n", whatRuns().c_str());
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

ChildOutcome runChild(const ChildRequest& request) {
    ChildOutcome outcome;
    Pipe out, err, verdict;
    const bool withVerdict = !request.verdictSecret.empty();
    // A process started inherits every inheritable handle there is: while
    // this child's pipe ends are inheritable, no other check's process
    // starts (they run at once when a check's work is shared).
    static std::mutex starting;
    std::unique_lock<std::mutex> alone(starting);
    if (!out.open() || !err.open() || (withVerdict && !verdict.open())) {
        outcome.how = "no pipe (error " + std::to_string(GetLastError()) + ")";
        return outcome;
    }
    Job job(request.memoryBytes);
    std::vector<std::string> argv{request.program};
    argv.insert(argv.end(), request.args.begin(), request.args.end());
    process::ChildStreams streams;
    streams.out = reinterpret_cast<process::StreamHandle>(out.write);
    streams.err = reinterpret_cast<process::StreamHandle>(err.write);
    process::ChildSetup setup;
    setup.job = reinterpret_cast<std::intptr_t>(job.handle());
    if (withVerdict) {
        setup.extraStreams.push_back({reinterpret_cast<process::StreamHandle>(verdict.write), 0});
        // An inherited handle has the same value in the child, so the parent's number can be
        // passed on as text.
        setup.environment.push_back(std::string(kVerdictVariable) + "=" +
                                    std::to_string(reinterpret_cast<std::uintptr_t>(verdict.write)) + ":" +
                                    request.verdictSecret);
    }
    const process::StartedChild child = process::startChild(request.program, argv, streams, setup);
    // While the parent held its own writing ends, the readers would never see the end of the
    // pipes. They are closed before the lock is released, so that no other child inherits them.
    out.closeWrite();
    err.closeWrite();
    verdict.closeWrite();
    alone.unlock();
    if (!child.process) {
        outcome.how = request.program + ": cannot start it (error " + std::to_string(child.error) + ")";
        return outcome;
    }
    // Reading starts before the wait: a child that fills a pipe blocks until someone empties it.
    // Each reader changes its own fields of the outcome, so they need no lock among themselves.
    PipeReader outReader(out.read, [&](const char* b, std::size_t n) { outcome.out.append(b, n); });
    PipeReader errReader(err.read, [&](const char* b, std::size_t n) { outcome.err.append(b, n); });
    PipeReader verdictReader(verdict.read ? verdict.read : nullptr, [&](const char* b, std::size_t n) {
        // With room for 10 more bytes and 25 arriving, 10 are kept and the overflow is marked.
        // Later bytes are still read and dropped, so the child does not block on a full pipe.
        const std::size_t room = kVerdictBytes - std::min(kVerdictBytes, outcome.verdict.size());
        outcome.verdict.append(b, std::min(room, n));
        if (n > room) outcome.verdictOverflowed = true;
    });

    const HANDLE handle = reinterpret_cast<HANDLE>(child.process);
    const bool timedOut = WaitForSingleObject(handle, static_cast<DWORD>(request.timeoutSeconds * 1000)) == WAIT_TIMEOUT;
    // This must come before waitForChild, which would otherwise wait on a child that is still
    // running.
    if (timedOut) job.terminate();
    const process::ChildEnding ending = process::waitForChild(child.process);
    // The direct child has ended; what is still in the job, it left running.
    int left = job.activeProcesses();
    // Processes that are just ending get up to 20 times 10 ms to go before they count as left
    // running. After a timeout the job has already been terminated, so there is nothing to wait
    // for.
    for (int tries = 0; left > 0 && tries < 20 && !timedOut; ++tries) {
        Sleep(10);
        left = job.activeProcesses();
    }
    outcome.leftRunning = timedOut ? 0 : left;
    outcome.peakResidentBytes = job.peakProcessMemory();
    // Ends whatever still holds a writing end, so that the readers come to the end of their pipes.
    job.terminate();
    // What the child wrote is in the pipes, and every writer in the job is gone.
    outReader.finish(2000);
    errReader.finish(2000);
    verdictReader.finish(2000);
    // recordEnding may change the outcome, so the job's figure is kept aside and put back if the
    // field is zero afterwards.
    const std::uint64_t peak = outcome.peakResidentBytes;
    recordEnding(outcome, timedOut, ending);
    if (!outcome.peakResidentBytes) outcome.peakResidentBytes = peak;
    return outcome;
}

void reportFaultsOnStandardError() {
    // Keeps Windows from showing an error box, which would hold the failed process open until
    // someone answers it or the time runs out.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onException);
}

bool boundOwnMemory(std::uint64_t) { return true; }  // the parent's job holds the bound

}  // namespace dedover::validate
