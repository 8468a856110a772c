// Windows backend of WorkerProcess.h: this program started through
// ChildStart.h with two anonymous pipes as its standard input and output.
// The child's ends are made inheritable only while it is started, under a
// lock, so that no other worker inherits them (a worker that died would
// otherwise never be seen to end).
#include "WorkerProcess.h"

#include "ChildStart.h"
#include "host/core/WideText_win32.h"

#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace dedover::cli {

const char* const kWorkerArgument = "--batch-worker";

namespace {

using host::systemMessage;

bool writeAll(HANDLE h, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

bool readAll(HANDLE h, char* into, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
        if (!ReadFile(h, into + done, chunk, &got, nullptr) || got == 0) return false;
        done += got;
    }
    return true;
}

void closeHandle(HANDLE& h) {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
}

std::mutex& startLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

struct WorkerProcess::Handles {
    HANDLE process = nullptr;
    HANDLE toWorker = nullptr;
    HANDLE fromWorker = nullptr;
};

WorkerProcess::WorkerProcess() : handles_(std::make_unique<Handles>()) {
    const std::string program = process::selfExecutable();
    if (program.empty()) throw std::runtime_error("cannot find this program's file: " + systemMessage(GetLastError()));

    std::lock_guard<std::mutex> lock(startLock());
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&childIn, &handles_->toWorker, &inherited, 0))
        throw std::runtime_error("cannot make a pipe: " + systemMessage(GetLastError()));
    // Answers carry every line a run of documents printed: a larger pipe
    // spares the worker waiting for the parent every few KiB.
    if (!CreatePipe(&handles_->fromWorker, &childOut, &inherited, 1u << 20)) {
        const DWORD error = GetLastError();
        closeHandle(childIn);
        closeHandle(handles_->toWorker);
        throw std::runtime_error("cannot make a pipe: " + systemMessage(error));
    }
    SetHandleInformation(handles_->toWorker, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(handles_->fromWorker, HANDLE_FLAG_INHERIT, 0);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE)
        DuplicateHandle(GetCurrentProcess(), err, GetCurrentProcess(), &childErr, 0, TRUE, DUPLICATE_SAME_ACCESS);

    process::ChildStreams streams;
    streams.in = reinterpret_cast<process::StreamHandle>(childIn);
    streams.out = reinterpret_cast<process::StreamHandle>(childOut);
    streams.err = reinterpret_cast<process::StreamHandle>(childErr);
    const process::StartedChild child = process::startChild(program, {program, kWorkerArgument}, streams);
    closeHandle(childIn);
    closeHandle(childOut);
    closeHandle(childErr);
    if (!child.process) {
        closeHandle(handles_->toWorker);
        closeHandle(handles_->fromWorker);
        throw std::runtime_error("cannot start a worker process: " + systemMessage(child.error));
    }
    handles_->process = reinterpret_cast<HANDLE>(child.process);
}

WorkerProcess::~WorkerProcess() { finish(); }

// Handles are not bounded as POSIX descriptors are.
std::size_t WorkerProcess::mostAtOnce() { return SIZE_MAX; }

bool WorkerProcess::send(std::string_view bytes) { return handles_->toWorker && writeAll(handles_->toWorker, bytes); }

bool WorkerProcess::receive(char* into, std::size_t n) {
    return handles_->fromWorker && readAll(handles_->fromWorker, into, n);
}

std::string WorkerProcess::finish() {
    // Its input ends, so it ends; nothing more is read from it.
    closeHandle(handles_->toWorker);
    closeHandle(handles_->fromWorker);
    std::string how;
    if (handles_->process) {
        const process::ChildEnding ending = process::waitForChild(reinterpret_cast<std::intptr_t>(handles_->process));
        handles_->process = nullptr;
        if (ending.crashed)
            how = "it ended with " + ending.how;
        else if (ending.status != 0)
            how = "it ended with exit status " + std::to_string(ending.status);
    }
    return how;
}

namespace {

// A handle of the standard output of its own, which stays open when the C
// runtime's standard output is pointed elsewhere.
std::intptr_t ownStandardOutput() {
    HANDLE own = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &own, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return reinterpret_cast<std::intptr_t>(own);
}

}  // namespace

ParentChannel::ParentChannel()
    : in_(reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE))), out_(ownStandardOutput()) {
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    _dup2(2, 1);
}

bool ParentChannel::send(std::string_view bytes) { return writeAll(reinterpret_cast<HANDLE>(out_), bytes); }

bool ParentChannel::receive(char* into, std::size_t n) { return readAll(reinterpret_cast<HANDLE>(in_), into, n); }

}  // namespace dedover::cli
