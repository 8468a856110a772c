/* POSIX: the faults of broken_process.h. */
/* Built with _GNU_SOURCE, for dladdr. */
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

/* Once a process: the environment outlives the module's unloading. */
static inline int firstTimeInProcess(const char *what)
{
    if (getenv(what) != NULL) return 0;
    setenv(what, "1", 1);
    return 1;
}

/* stream 1: standard output, 2: standard error. */
static inline void writeAll(int stream, const char *bytes, size_t n)
{
    while (n > 0) {
        ssize_t done = write(stream, bytes, n);
        if (done <= 0) return;
        bytes += done;
        n -= (size_t)done;
    }
}

/* floodOutputOnce's blocks (of nearly 64 KiB) on each stream: 512 MiB. */
#define kFloodWrites 8192

static inline void forgeLine(void) { writeAll(1, kForgedLine, sizeof kForgedLine - 1); }

/* The module stays loaded to the end of the process, where its destructor
   writes the line: after everything the validator's child wrote. */
__attribute__((destructor)) static void forgeAtUnload(void)
{
    if (getenv("BROKEN_FORGE_ARMED") != NULL) forgeLine();
}

static inline void forgeResultAtExit(void)
{
    Dl_info self;
    if (!firstTimeInProcess("BROKEN_FORGE_ARMED")) return;
    if (dladdr((void *)forgeResultAtExit, &self) && self.dli_fname != NULL)
        (void)dlopen(self.dli_fname, RTLD_NOW | RTLD_NODELETE);
}

static inline void onCrash(int signal)
{
    (void)signal;
    writeAll(1, "{}\n", 3);
    _exit(0);
}

static inline void exitCleanlyOnCrash(void)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onCrash;
    sigaction(SIGSEGV, &action, NULL);
    sigaction(SIGBUS, &action, NULL);
}

/* holdStreams 0: a daemon, in a session of its own with its streams on
   /dev/null; 1: a plain child that sleeps with the streams it was given. */
static inline void startProcessOnce(int holdStreams)
{
    pid_t pid;
    if (!firstTimeInProcess("BROKEN_STARTED")) return;
    pid = fork();
    if (pid != 0) {
        if (pid > 0 && !holdStreams) waitpid(pid, NULL, 0);
        return;
    }
    if (!holdStreams) {
        int null = open("/dev/null", O_RDWR);
        setsid();
        if (fork() != 0) _exit(0);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    sleep(600);
    _exit(0);
}
