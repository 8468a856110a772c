// POSIX backend of RendererProcess.h: the renderer started through
// ChildStart.h with three pipes; the parent writes the scene, reads the
// answer and drains standard error (its last 64 KiB kept) in one poll loop
// with a deadline, after which the renderer is killed. The renderer bounds
// its own address space (RLIMIT_AS) and processor time (RLIMIT_CPU, a little
// past the deadline, should the parent be gone) before it reads anything.
#include "RendererProcess.h"

#include "ChildStart.h"
#include "WorkerMessages.h"

#include "host/marking/PreviewCodec.h"

#include "host/source/SvgError.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by a macro, Clang through __has_feature; either way the address
// space limit is left out below.
#define DEDOVER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEDOVER_ADDRESS_SANITIZER 1
#endif
#endif

namespace dedover::cli {

namespace svg = host::svg;

namespace {

constexpr std::size_t kErrorKept = 64 * 1024;

// Owns both ends of a pipe: 0 reads, 1 writes. An end that is closed or was never made is -1, so
// closing it again does nothing.
class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps these descriptors from staying open in a started program, where a
        // stray write end would hold off the end of the stream.
        if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool made() const { return ends_[0] >= 0; }
    int end(int i) const { return ends_[i]; }
    void closeEnd(int i) {
        if (ends_[i] >= 0) ::close(ends_[i]);
        ends_[i] = -1;
    }

private:
    int ends_[2];
};

// SIGPIPE held off in this thread while it lives: a renderer that died is
// seen by its pipes, not by the end of the tool. One raised is taken back.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld() {
        const timespec now{0, 0};
        // A zero timeout takes a pending SIGPIPE without waiting. This has to come before the old
        // mask is restored, which would deliver the signal.
        while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

private:
    sigset_t pipe_, before_;
};

// What the renderer's standard error shows of an allocation that failed:
// Rust's and GLib's words before they abort.
bool saysOutOfMemory(const std::string& err) {
    for (const char* words : {"memory allocation of", "failed to allocate", "out of memory"})
        if (err.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

void limitRendererProcess(const RendererBounds& bounds) {
#ifndef DEDOVER_ADDRESS_SANITIZER  // the sanitizer's shadow memory needs terabytes of address space
    const rlim_t bytes = static_cast<rlim_t>(bounds.mebibytes) << 20;
    // Soft and hard limit are the same, so the renderer meets failed allocations at this size
    // rather than a signal.
    const rlimit memory{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    // For 60 s the soft limit sends SIGXCPU at 62 s of processor time and the hard one kills at 64
    // s.
    const rlimit time{static_cast<rlim_t>(bounds.seconds) + 2, static_cast<rlim_t>(bounds.seconds) + 4};
    ::setrlimit(RLIMIT_CPU, &time);
}

svg::PreviewPicture renderInRendererProcess(const svg::PreviewScene& scene, const RendererBounds& bounds) {
    const auto fail = [&](const std::string& what) { return svg::SvgError(scene.fileName, "no preview: " + what); };
    Pipe in, out, err;
    if (!in.made() || !out.made() || !err.made())
        throw fail(std::string("cannot start the renderer: cannot make a pipe: ") + std::strerror(errno));
    const std::string self = process::selfExecutable();
    const std::vector<std::string> argv{self.empty() ? std::string("/proc/self/exe") : self, kRendererArgument,
                                        std::to_string(bounds.mebibytes), std::to_string(bounds.seconds)};
    process::ChildStreams streams;
    streams.in = in.end(0);
    streams.out = out.end(1);
    streams.err = err.end(1);
    const PipeSignalHeld held;
    const process::StartedChild child = process::startChild("/proc/self/exe", argv, streams);
    // The parent must drop its copies of the renderer's ends. With a write end still open here,
    // the reads below would never see the end of the stream, and the loop would run to the
    // deadline.
    in.closeEnd(0);
    out.closeEnd(1);
    err.closeEnd(1);
    if (!child.process)
        throw fail(std::string("cannot start the renderer: ") + std::strerror(static_cast<int>(child.error)));

    const std::string request = framed(svg::encodePreviewScene(scene));
    std::size_t written = 0;
    std::string answer, errors;
    std::size_t errorsSeen = 0;
    // A scene can be larger than a pipe holds. A blocking write would stop the parent while the
    // renderer may itself be stuck on a full output pipe, and the deadline would go unchecked.
    for (int fd : {in.end(1), out.end(0), err.end(0)}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(bounds.seconds);
    bool late = false;
    char buffer[65536];
    // The loop ends when both output streams have closed, whether or not the whole scene was
    // taken: a renderer that dies early closes them too.
    while (out.end(0) >= 0 || err.end(0) >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        // poll skips a negative descriptor and leaves its revents at 0, so a closed end drops out
        // by itself.
        pollfd fds[3] = {{in.end(1), POLLOUT, 0}, {out.end(0), POLLIN, 0}, {err.end(0), POLLIN, 0}};
        // An interrupted poll leaves nothing to handle, so the round passes and the deadline is
        // looked at again.
        if (::poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 && errno != EINTR) break;
        if (fds[0].revents) {
            const ssize_t n = ::write(in.end(1), request.data() + written, request.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // Closing after the last byte ends the renderer's input. Another error, such as EPIPE,
            // only stops the writing; the renderer's ending and its answer decide what is
            // reported.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == request.size()) in.closeEnd(1);
        }
        for (int i : {1, 2}) {
            if (!fds[i].revents) continue;
            // A hangup alone also leads here: what is left in the pipe is read first, and 0 comes
            // after it.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                (i == 1 ? out : err).closeEnd(0);
                continue;
            }
            if (i == 1) {
                answer.append(buffer, static_cast<std::size_t>(n));
            } else {
                errorsSeen += static_cast<std::size_t>(n);
                errors.append(buffer, static_cast<std::size_t>(n));
                // Cut back to 64 KiB only once past 128 KiB, so that the text is not shifted at
                // every read.
                if (errors.size() > 2 * kErrorKept) errors.erase(0, errors.size() - kErrorKept);
            }
        }
    }
    // The kill comes before the wait, which would otherwise last as long as the renderer does.
    // Lateness is then reported first, as this SIGKILL would look like a crash.
    if (late) ::kill(static_cast<pid_t>(child.process), SIGKILL);
    const process::ChildEnding ending = process::waitForChild(child.process);
    if (late) throw fail("the renderer took longer than " + std::to_string(bounds.seconds) + " s");
    const std::string tooMuch = "the renderer needed more than " + std::to_string(bounds.mebibytes) + " MiB";
    if (ending.crashed) {
        // Asked before the signal is looked at, because a library that aborts on a failed
        // allocation also ends by a signal.
        if (saysOutOfMemory(errors)) throw fail(tooMuch);
        if (ending.how.rfind("signal " + std::to_string(SIGXCPU) + " ", 0) == 0)
            throw fail("the renderer took longer than " + std::to_string(bounds.seconds) + " s");
        throw fail("the renderer crashed (it ended with " + ending.how + ")");
    }
    RendererAnswer decoded;
    bool whole = false;
    try {
        if (answer.size() >= 8) {
            std::string message = answer.substr(8);
            std::uint64_t length = 0;
            // The first 8 bytes are the length, lowest byte first: 2C 01 and six zeros give 300.
            // It must equal the bytes that follow, so an answer cut short or with something after
            // it is not decoded.
            for (int i = 7; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(answer[static_cast<std::size_t>(i)]);
            if (length == message.size()) {
                decoded = decodeRendererAnswer(message);
                whole = true;
            }
        }
    } catch (const MessageError&) {
        whole = false;
    }
    if (!whole || ending.status != 0) {
        if (saysOutOfMemory(errors)) throw fail(tooMuch);
        throw fail("the renderer crashed (it ended with exit status " + std::to_string(ending.status) +
                   " and no answer)");
    }
    // Asked before the rendered flag, because an answer made after a failed allocation has no
    // error text to show.
    if (decoded.outOfMemory) throw fail(tooMuch);
    // The answer carries only the message, so the drawing's file name is joined to it here.
    if (!decoded.rendered) throw svg::SvgError(scene.fileName, decoded.error);
    // A member of a local is not moved on return by itself; without the move the picture would be
    // copied.
    return std::move(decoded.picture);
}

}  // namespace dedover::cli
