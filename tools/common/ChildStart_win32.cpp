/*
 * Starts a child with CreateProcessW and reads its ending from the process handle. startChild
 * quotes and joins the arguments into one command line, settles the three standard streams and,
 * when a job is given, holds the child suspended until it is in the job. The handle it returns
 * stays open until waitForChild or childEnded reports an ending; endingOf closes it then, so it
 * must not be used afterwards.
 */
#include "ChildStart.h"

#include "host/core/WideText_win32.h"

#include <cstdio>
#include <cwchar>

namespace dedover::process {

namespace {

// One argument quoted the way the C runtime splits a command line.
std::wstring quoted(const std::wstring& arg) {
    // An empty argument needs its quotes, or it would vanish from the command line. Without blanks
    // or quotes, backslashes stand for themselves and the argument goes as it is.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote: n of them are doubled and one more escapes the
        // quote, so 1 becomes 3. Before other characters they are copied unchanged.
        if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
        else out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE streamOr(StreamHandle stream, DWORD parentStream) {
    // STARTF_USESTDHANDLES applies to all three streams at once, so one the caller left alone is
    // filled in with the parent's own handle.
    return stream == kParentStream ? GetStdHandle(parentStream) : reinterpret_cast<HANDLE>(stream);
}

// The parent's environment with `extra` added ("NAME=value"), as the block
// CreateProcessW takes with CREATE_UNICODE_ENVIRONMENT.
std::wstring environmentBlock(const std::vector<std::string>& extra) {
    std::wstring block;
    if (wchar_t* own = GetEnvironmentStringsW()) {
        // Each entry ends with a null and an empty entry ends the block; the + 1 takes the null
        // along.
        for (const wchar_t* e = own; *e; e += wcslen(e) + 1) block.append(e, wcslen(e) + 1);
        FreeEnvironmentStringsW(own);
    }
    for (const std::string& e : extra) block += host::widen(e) + L'\0';
    return block + L'\0';
}

ChildEnding endingOf(HANDLE handle) {
    DWORD code = 0;
    GetExitCodeProcess(handle, &code);
    CloseHandle(handle);
    ChildEnding ending;
    // An exception ends a process with its code: 0xC0000005 and the like.
    if (code >= 0xC0000000u) {
        ending.crashed = true;
        char text[32];
        std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
        ending.how = text;
    } else {
        ending.status = code;
    }
    return ending;
}

}  // namespace

std::string selfExecutable() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0) return {};
        // When the buffer is too small the call returns the buffer's size, so only a smaller n is
        // a whole name; otherwise the buffer is doubled.
        if (n < self.size()) return host::narrow(self.data(), n);
        self.resize(self.size() * 2);
    }
}

StartedChild startChild(const std::string&, const std::vector<std::string>& argv, const ChildStreams& streams,
                        const ChildSetup& setup) {
    std::wstring commandLine;
    for (const std::string& a : argv) commandLine += (commandLine.empty() ? L"" : L" ") + quoted(host::widen(a));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streamOr(streams.in, STD_INPUT_HANDLE);
    startup.hStdOutput = streamOr(streams.out, STD_OUTPUT_HANDLE);
    startup.hStdError = streamOr(streams.err, STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    StartedChild started;
    std::wstring environment;
    DWORD flags = 0;
    if (!setup.environment.empty()) {
        environment = environmentBlock(setup.environment);
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }
    // Suspended, the child cannot run or start processes of its own before it is in the job.
    if (setup.job) flags |= CREATE_SUSPENDED;
    // TRUE lets the child inherit the inheritable handles, its redirected streams among them. The
    // command line is passed as a writable buffer because CreateProcessW may change it.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags,
                        environment.empty() ? nullptr : environment.data(), nullptr, &startup, &info)) {
        started.error = GetLastError();
        return started;
    }
    if (setup.job) {
        if (!AssignProcessToJobObject(reinterpret_cast<HANDLE>(setup.job), info.hProcess)) {
            // The error is taken before the cleanup calls below, which could replace it. The child
            // is still suspended and would otherwise stay behind.
            started.error = GetLastError();
            TerminateProcess(info.hProcess, 1);
            WaitForSingleObject(info.hProcess, INFINITE);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
            return started;
        }
        ResumeThread(info.hThread);
    }
    CloseHandle(info.hThread);
    started.process = reinterpret_cast<std::intptr_t>(info.hProcess);
    return started;
}

ChildEnding waitForChild(std::intptr_t process) {
    const HANDLE handle = reinterpret_cast<HANDLE>(process);
    WaitForSingleObject(handle, INFINITE);
    return endingOf(handle);
}

std::optional<ChildEnding> childEnded(std::intptr_t process) {
    const HANDLE handle = reinterpret_cast<HANDLE>(process);
    // A timeout of 0 only asks for the state; while the child runs, the handle stays open for the
    // next call.
    if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) return std::nullopt;
    return endingOf(handle);
}

}  // namespace dedover::process
