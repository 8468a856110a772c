/* Windows: the faults of broken_process.h. A process of its own is
   rundll32 running this module's BrokenSleep. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

/* An empty value or a missing variable makes the call return 0 and counts as a first time. A value
   too long for the buffer still returns a size above 0 and counts as set. The process that
   startProcessOnce creates inherits BROKEN_STARTED, so the module running there does not start
   another. */
static inline int firstTimeInProcess(const char *what)
{
    char value[4];
    if (GetEnvironmentVariableA(what, value, sizeof value) > 0) return 0;
    SetEnvironmentVariableA(what, "1");
    return 1;
}

/* stream 1: standard output, 2: standard error. */
static inline void writeAll(int stream, const char *bytes, size_t n)
{
    HANDLE h = GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    while (n > 0) {
        DWORD done = 0;
        /* WriteFile may take only part of the block, so the loop goes on from what was written. A
           success with 0 bytes ends it too, or it would spin. */
        if (!WriteFile(h, bytes, (DWORD)n, &done, NULL) || done == 0) return;
        bytes += done;
        n -= done;
    }
}

/* floodOutputOnce's blocks (of nearly 64 KiB) on each stream: 64 MiB. */
#define kFloodWrites 1024

static inline HMODULE ownModule(DWORD flags)
{
    HMODULE self = NULL;
    /* FROM_ADDRESS makes the second argument an address inside the module instead of a name, so
       the file's name need not be known. */
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flags, (LPCSTR)(void *)ownModule, &self);
    return self;
}

#ifdef BROKEN_FORGES_RESULT
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)module;
    /* reserved is set when the process ends. */
    if (reason == DLL_PROCESS_DETACH && reserved != NULL && GetEnvironmentVariableA("BROKEN_FORGE_ARMED", NULL, 0) > 0)
        writeAll(1, kForgedLine, sizeof kForgedLine - 1);
    return TRUE;
}

/* Pinning keeps the DLL loaded until the process ends. After a mere FreeLibrary, DllMain would see
   reserved as NULL and write nothing. The variable set here is the one DllMain tests. */
static inline void forgeResultAtExit(void)
{
    if (!firstTimeInProcess("BROKEN_FORGE_ARMED")) return;
    (void)ownModule(GET_MODULE_HANDLE_EX_FLAG_PIN);
}
#endif

static inline LONG CALLBACK onCrash(EXCEPTION_POINTERS *info)
{
    (void)info;
    writeAll(1, "{}\n", 3);
    /* The exit code is 0, as after a normal run. The return below only satisfies the handler's
       signature. */
    TerminateProcess(GetCurrentProcess(), 0);
    return EXCEPTION_CONTINUE_SEARCH;
}

/* Vectored handlers run before any __try frame, and the 1 puts this one at the front of their
   list. */
static inline void exitCleanlyOnCrash(void) { AddVectoredExceptionHandler(1, onCrash); }

static inline void startProcessOnce(int holdStreams)
{
    char module[MAX_PATH], command[2 * MAX_PATH + 64];
    STARTUPINFOA startup;
    PROCESS_INFORMATION info;
    if (!firstTimeInProcess("BROKEN_STARTED")) return;
    GetModuleFileNameA(ownModule(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT), module, sizeof module);
    snprintf(command, sizeof command, "rundll32.exe \"%s\",BrokenSleep", module);
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    if (holdStreams) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    if (CreateProcessA(NULL, command, NULL, NULL, holdStreams ? TRUE : FALSE,
                       holdStreams ? 0 : DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, NULL, NULL, &startup, &info)) {
        /* Closing both handles does not end the new process, which is never waited for. */
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
}
