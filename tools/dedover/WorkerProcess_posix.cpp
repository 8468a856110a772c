// POSIX backend of WorkerProcess.h: posix_spawn of /proc/self/exe with two
// pipes; SIGPIPE held off while the parent writes to a worker, so that a
// worker that died is an error to report rather than the end of the tool.
#include "WorkerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace dedover::cli {

const char* const kWorkerArgument = "--batch-worker";

namespace {

constexpr int kAnswerPipeBytes = 1 << 20;

bool writeAll(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, char* into, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes with SIGPIPE blocked in this thread; one raised by the write is
// taken back before the mask is restored.
bool writeWithoutSigpipe(int fd, std::string_view bytes) {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const bool written = writeAll(fd, bytes);
    if (!written && errno == EPIPE) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

struct WorkerProcess::Handles {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
};

WorkerProcess::WorkerProcess() : handles_(std::make_unique<Handles>()) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(in[0]);
        ::close(in[1]);
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(error));
    }
    // Answers carry every line a run of documents printed: a pipe of the
    // usual 64 KiB would have the worker wait for the parent every 64 KiB.
    // Where the system allows no more, the usual size does it too.
    ::fcntl(out[0], F_SETPIPE_SZ, kAnswerPipeBytes);
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const std::string program = ec ? std::string("/proc/self/exe") : self;
    std::string argument = kWorkerArgument;
    char* argv[] = {const_cast<char*>(program.c_str()), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start a worker process: " + std::string(std::strerror(spawned)));
    }
    handles_->pid = pid;
    handles_->toWorker = in[1];
    handles_->fromWorker = out[0];
}

WorkerProcess::~WorkerProcess() { finish(); }

bool WorkerProcess::send(std::string_view bytes) {
    return handles_->toWorker >= 0 && writeWithoutSigpipe(handles_->toWorker, bytes);
}

bool WorkerProcess::receive(char* into, std::size_t n) {
    return handles_->fromWorker >= 0 && readAll(handles_->fromWorker, into, n);
}

std::string WorkerProcess::finish() {
    // Its input ends, so it ends; nothing more is read from it.
    closeFd(handles_->toWorker);
    closeFd(handles_->fromWorker);
    std::string how;
    if (handles_->pid > 0) {
        int status = 0;
        while (::waitpid(handles_->pid, &status, 0) < 0 && errno == EINTR) {
        }
        handles_->pid = -1;
        if (WIFSIGNALED(status))
            how = "it ended with signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            how = "it ended with exit status " + std::to_string(WEXITSTATUS(status));
    }
    return how;
}

ParentChannel::ParentChannel() : in_(STDIN_FILENO), out_(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3)) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

bool ParentChannel::send(std::string_view bytes) { return out_ >= 0 && writeAll(static_cast<int>(out_), bytes); }

bool ParentChannel::receive(char* into, std::size_t n) { return readAll(static_cast<int>(in_), into, n); }

}  // namespace dedover::cli
