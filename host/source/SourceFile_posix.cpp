// POSIX backend of SourceFile.h: open, fstat (an ordinary file of a known
// size, not on /proc or /sys), then read exactly that many bytes.
#include "host/source/SourceFile.h"

#include "host/source/SvgError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dedover::host::svg {

namespace {

constexpr long kProcMagic = 0x9fa0, kSysfsMagic = 0x62656572;

// Owns the descriptor, so every throw in readSourceFile closes it. Copying is deleted because two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Returns null for a directory, so the caller must deal with directories first: the result is
// appended to a string.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return nullptr;  // reported with the system's own words
    if (S_ISFIFO(mode)) return "a FIFO, not an ordinary file (use - to read standard input: - < FILE)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not an ordinary file";
}

}  // namespace

std::string readSourceFile(const std::string& path, std::uint64_t maxBytes) {
    // Both helpers leave by throwing, and the code after each call relies on that: nothing below
    // checks again.
    const auto fail = [&](const std::string& message) { throw SvgError(path, message); };
    const auto systemFail = [&](int error) { fail(std::string("cannot read the file: ") + std::strerror(error)); };
    // O_NONBLOCK: opening a FIFO must not wait for a writer before it is refused.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) systemFail(errno);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) systemFail(errno);
    // Opening a directory for reading succeeds, so the system's error for it has to be supplied
    // here.
    if (S_ISDIR(st.st_mode)) systemFail(EISDIR);
    if (!S_ISREG(st.st_mode))
        fail(std::string("cannot read the file: it is ") + kindOf(st.st_mode) +
             (S_ISFIFO(st.st_mode) ? "" : ", not an ordinary file"));
    struct statfs fs {};
    // Files on these systems pass the ordinary-file test above, so the file system itself is
    // asked.
    if (::fstatfs(file.get(), &fs) == 0 && (fs.f_type == kProcMagic || fs.f_type == kSysfsMagic))
        fail("cannot read the file: it is a /proc or /sys file, not an ordinary file");
    // Checked before the buffer is allocated, so the bound also limits the memory taken.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) fail(tooLargeMessage(maxBytes));

    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), &bytes[done], bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) systemFail(errno);
        // An end of file before st_size bytes means the file was cut short; without this the loop
        // would never finish.
        if (n == 0) fail("cannot read the file: it became shorter while it was read");
        done += static_cast<std::size_t>(n);
    }
    // One byte beyond the expected size is asked for. Getting none confirms the end; getting one
    // means the bytes held are not the whole file.
    char extra = 0;
    ssize_t n;
    while ((n = ::read(file.get(), &extra, 1)) < 0 && errno == EINTR) {}
    if (n > 0) fail("cannot read the file: it grew while it was read (or its size is not known in advance)");
    return bytes;
}

}  // namespace dedover::host::svg
