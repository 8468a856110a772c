// POSIX backend of OutputFile.cpp: open(O_CREAT | O_EXCL), write, fsync,
// then rename over the output.
#include "host/svg/OutputFilePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dedover::host::svg::platform {

NewFileResult writeNewFile(const std::string& path, std::string_view bytes) {
    // O_EXCL makes an existing name fail, even a dangling link, instead of opening it. The
    // process's umask still narrows the 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) return {NewFileResult::Status::NameTaken, {}};
        return {NewFileResult::Status::CreateFailed, std::strerror(error)};
    }
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // write() may take only part of the bytes, and the loop goes on from `done`; an
        // interrupted call changes neither variable and is simply repeated.
        if (n < 0 && errno != EINTR) error = errno;
        else if (n > 0) done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the output's name on incomplete contents.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // Closed after a failure too, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return {NewFileResult::Status::WriteFailed, std::strerror(error)};
    return {NewFileResult::Status::Written, {}};
}

std::string moveOver(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
    return {};
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace dedover::host::svg::platform
