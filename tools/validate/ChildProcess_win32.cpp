#include "ChildProcess.h"

#include "host/core/GuardPages.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dedover::validate {

namespace {

// A temporary file the child writes one of its streams into.
struct CaptureFile {
    std::wstring path;
    HANDLE handle = INVALID_HANDLE_VALUE;

    CaptureFile() {
        wchar_t dir[MAX_PATH], name[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        GetTempFileNameW(dir, L"dvc", 0, name);
        path = name;
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_TEMPORARY, nullptr);
    }
    ~CaptureFile() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        DeleteFileW(path.c_str());
    }
    std::string read() {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        std::string out;
        if (FILE* f = _wfopen(path.c_str(), L"rb")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            std::fclose(f);
        }
        return out;
    }
};

LONG WINAPI onException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    const void* address = record.ExceptionAddress;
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

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& args, double timeoutSeconds) {
    ChildOutcome outcome;
    CaptureFile out, err;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    process::ChildStreams streams;
    streams.out = reinterpret_cast<process::StreamHandle>(out.handle);
    streams.err = reinterpret_cast<process::StreamHandle>(err.handle);
    const process::StartedChild child = process::startChild(program, argv, streams);
    if (!child.process) {
        outcome.how = program + ": cannot start it (error " + std::to_string(child.error) + ")";
        return outcome;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(child.process);
    const bool timedOut = WaitForSingleObject(handle, static_cast<DWORD>(timeoutSeconds * 1000)) == WAIT_TIMEOUT;
    if (timedOut) TerminateProcess(handle, 1);
    const process::ChildEnding ending = process::waitForChild(child.process);
    recordEnding(outcome, timedOut, ending);
    outcome.out = out.read();
    outcome.err = err.read();
    return outcome;
}

void reportFaultsOnStandardError() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onException);
}

}  // namespace dedover::validate
