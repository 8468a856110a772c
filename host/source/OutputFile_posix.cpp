// POSIX backend of OutputFile.cpp: open(O_CREAT | O_EXCL), write, fsync,
// then rename over the output; identities from stat, pseudo file systems
// from statfs.
#include "host/source/OutputFilePlatform.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace dedover::host::svg::platform {

NewFileResult writeNewFile(const std::string& path, const ByteProducer& produce) {
    // O_EXCL makes the test for an existing name and the creation one step, so a file made by
    // another process in between is never opened or overwritten. The mode 0666 is still narrowed
    // by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) return {NewFileResult::Status::NameTaken, {}};
        return {NewFileResult::Status::CreateFailed, std::strerror(error)};
    }
    int error = 0;
    const ByteWriter write = [&](std::string_view bytes) {
        // A short write moves done forward and the loop sends the rest; EINTR leaves done as it is
        // and tries again. Once error is set, later pieces are dropped, so produce runs to its end
        // and the first failure is the one reported.
        for (std::size_t done = 0; done < bytes.size() && error == 0;) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno != EINTR) error = errno;
            else if (n > 0) done += static_cast<std::size_t>(n);
        }
    };
    try {
        produce(write);
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    // A flush or close can be the first to report a full disk, so both count as write failures.
    // close runs in either case, but its error is kept only if none came before.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return {NewFileResult::Status::WriteFailed, std::strerror(error)};
    return {NewFileResult::Status::Written, {}};
}

std::string moveOver(const std::string& from, const std::string& to) {
    struct stat replaced {};
    // The mode is set before the rename, so the file never stands under its final name with other
    // permissions. The mask 07777 drops the file type bits from st_mode. When nothing is at the
    // target yet, the new file's own mode stays.
    if (::stat(to.c_str(), &replaced) == 0) ::chmod(from.c_str(), replaced.st_mode & 07777);
    if (std::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
    return {};
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

std::optional<FileIdentity> fileId(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string comparableName(const std::string& path) { return path; }

std::string systemPlace(const std::string& path) {
    const std::filesystem::path p(path);
    // A bare name such as "a.svg" has no parent path, so the current folder is examined. The
    // folder is asked because the output itself need not exist yet.
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return {};
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC: return "the system's proc file system";
    case SYSFS_MAGIC: return "the system's sysfs file system";
    case DEVPTS_SUPER_MAGIC: return "the system's terminal devices";
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC: return "a file system of the system's kernel";
    default: return {};
    }
}

std::string writeStandardOutput(std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        // An interrupted call matches neither condition, so the loop repeats it with the same
        // range.
        if (n < 0 && errno != EINTR) return std::strerror(errno);
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace dedover::host::svg::platform
