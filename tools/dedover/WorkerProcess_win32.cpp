// Windows backend of WorkerProcess.h: CreateProcessW of this program with two
// anonymous pipes as its standard input and output. The child's ends are
// made inheritable only while it is started, under a lock, so that no other
// worker inherits them (a worker that died would otherwise never be seen
// to end).
#include "WorkerProcess.h"

#include "host/core/WideText_win32.h"

#include <io.h>

#include <algorithm>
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
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return false;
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

std::wstring thisProgram() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0) throw std::runtime_error("cannot find this program's file: " + systemMessage(GetLastError()));
        if (n < self.size()) return self.substr(0, n);
        self.resize(self.size() * 2);
    }
}

// A program name as one argument of a command line.
std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    for (wchar_t c : argument) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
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
    const std::wstring program = thisProgram();
    std::wstring commandLine = quoted(program) + L" " + host::widen(kWorkerArgument);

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

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &info);
    const DWORD error = GetLastError();
    closeHandle(childIn);
    closeHandle(childOut);
    closeHandle(childErr);
    if (!started) {
        closeHandle(handles_->toWorker);
        closeHandle(handles_->fromWorker);
        throw std::runtime_error("cannot start a worker process: " + systemMessage(error));
    }
    CloseHandle(info.hThread);
    handles_->process = info.hProcess;
}

WorkerProcess::~WorkerProcess() { finish(); }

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
        WaitForSingleObject(handles_->process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(handles_->process, &code);
        closeHandle(handles_->process);
        if (code >= 0xC0000000u) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
            how = std::string("it ended with exception ") + text;
        } else if (code != 0) {
            how = "it ended with exit status " + std::to_string(code);
        }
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
