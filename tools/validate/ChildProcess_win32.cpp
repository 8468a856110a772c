#include "ChildProcess.h"

#include "host/core/GuardPages.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace dedover::validate {

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// One argument quoted the way the C runtime splits a command line.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
        else out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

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
    std::wstring commandLine = quoted(wide(program));
    for (const std::string& a : args) commandLine += L" " + quoted(wide(a));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.handle;
    startup.hStdError = err.handle;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        outcome.how = program + ": cannot start it (error " + std::to_string(GetLastError()) + ")";
        return outcome;
    }
    CloseHandle(process.hThread);
    const DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds * 1000));
    if (waited == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        outcome.ending = ChildOutcome::Ending::TimedOut;
    } else {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        // An exception ends a process with its code: 0xC0000005 and the like.
        if (code >= 0xC0000000u) {
            outcome.ending = ChildOutcome::Ending::Crashed;
            char text[32];
            std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
            outcome.how = text;
        } else {
            outcome.ending = ChildOutcome::Ending::Exited;
            outcome.status = static_cast<int>(code);
        }
    }
    CloseHandle(process.hProcess);
    outcome.out = out.read();
    outcome.err = err.read();
    return outcome;
}

std::string selfExecutable() {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(sizeof buf / sizeof buf[0]));
    return narrow(std::wstring(buf, n));
}

void reportFaultsOnStandardError() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onException);
}

}  // namespace dedover::validate
