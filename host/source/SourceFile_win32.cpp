// Windows backend of SourceFile.h: _wopen, _fstat64 (an ordinary file, not
// a device such as CON or a pipe), then read exactly that many bytes. The C
// runtime's calls keep the system's messages the same as elsewhere.
#include "host/source/SourceFile.h"

#include "host/core/WideText_win32.h"
#include "host/source/SvgError.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dedover::host::svg {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::_close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string readSourceFile(const std::string& path, std::uint64_t maxBytes) {
    const auto fail = [&](const std::string& message) { throw SvgError(path, message); };
    const auto systemFail = [&](int error) { fail(std::string("cannot read the file: ") + std::strerror(error)); };
    const Descriptor file(::_wopen(systemPath(path).c_str(), _O_RDONLY | _O_BINARY));
    // A name with a wildcard in it (a pattern that matched no file) names no
    // file: the system would call it an invalid argument.
    if (file.get() < 0) systemFail(path.find_first_of("*?") != std::string::npos ? ENOENT : errno);
    struct _stat64 st {};
    if (::_fstat64(file.get(), &st) != 0) systemFail(errno);
    if ((st.st_mode & _S_IFMT) != _S_IFREG)
        fail(std::string("cannot read the file: it is ") +
             ((st.st_mode & _S_IFMT) == _S_IFCHR ? "a device, not an ordinary file"
              : (st.st_mode & _S_IFMT) == _S_IFIFO ? "a pipe, not an ordinary file (use - to read standard input: - < FILE)"
                                                    : "not a file, not an ordinary file"));
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) fail(tooLargeMessage(maxBytes));

    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        const int n = ::_read(file.get(), &bytes[done], chunk);
        if (n < 0) systemFail(errno);
        if (n == 0) fail("cannot read the file: it became shorter while it was read");
        done += static_cast<std::size_t>(n);
    }
    char extra = 0;
    if (::_read(file.get(), &extra, 1) > 0) fail("cannot read the file: it grew while it was read");
    return bytes;
}

}  // namespace dedover::host::svg
