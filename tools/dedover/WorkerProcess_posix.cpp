// POSIX backend of WorkerProcess.h: this program (/proc/self/exe) started
// through ChildStart.h with two pipes; SIGPIPE held off while the parent
// writes to a worker, so that a worker that died is an error to report
// rather than the end of the tool.
#include "WorkerProcess.h"

#include "ChildStart.h"
#include "Interruptions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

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
    const std::string self = process::selfExecutable();
    const std::vector<std::string> argv{self.empty() ? std::string("/proc/self/exe") : self, kWorkerArgument};
    process::ChildStreams streams;
    streams.in = in[0];
    streams.out = out[1];
    const process::StartedChild child = process::startChild("/proc/self/exe", argv, streams);
    ::close(in[0]);
    ::close(out[1]);
    if (!child.process) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start a worker process: " +
                                 std::string(std::strerror(static_cast<int>(child.error))));
    }
    handles_->pid = static_cast<pid_t>(child.process);
    noteWorker(child.process);
    handles_->toWorker = in[1];
    handles_->fromWorker = out[0];
}

WorkerProcess::~WorkerProcess() { finish(); }

std::size_t WorkerProcess::mostAtOnce() {
    // Descriptors kept for what the tool opens itself beside its workers
    // (standard streams, the plug-in module, files being read).
    constexpr std::size_t kReserve = 16, kPerWorker = 4;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    std::size_t open = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds))
            if (entry->d_name[0] != '.') ++open;
        ::closedir(fds);
    }
    const std::size_t total = static_cast<std::size_t>(limit.rlim_cur);
    if (total <= open + kReserve + kPerWorker) return 1;
    return (total - open - kReserve) / kPerWorker;
}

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
        const process::ChildEnding ending = process::waitForChild(handles_->pid);
        forgetWorker(handles_->pid);
        handles_->pid = -1;
        if (ending.crashed)
            how = "it ended with " + ending.how;
        else if (ending.status != 0)
            how = "it ended with exit status " + std::to_string(ending.status);
    }
    return how;
}

ParentChannel::ParentChannel() : in_(STDIN_FILENO), out_(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3)) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

bool ParentChannel::send(std::string_view bytes) { return out_ >= 0 && writeAll(static_cast<int>(out_), bytes); }

bool ParentChannel::receive(char* into, std::size_t n) { return readAll(static_cast<int>(in_), into, n); }

}  // namespace dedover::cli
