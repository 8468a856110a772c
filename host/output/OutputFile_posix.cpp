// POSIX backend of OutputFile.cpp: a file without a name in the output's
// folder (O_TMPFILE; where the file system has none, openat(O_CREAT |
// O_EXCL) of the temporary name), write, the write-out to disk begun
// (sync_file_range); then a new name is taken with linkat, which refuses a
// name that is there (or renameat2 with RENAME_NOREPLACE), made durable by
// the run's syncfs (OutputDurability_posix.cpp); an existing output, after
// fstatat looked at it, is replaced by fsync and renameat in that same
// folder. Identities from stat, pseudo file systems from statfs.
#include "host/output/OutputFilePlatform.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace dedover::host::svg::platform {

std::string openFolder(const std::string& path, OpenFolder& folder) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    folder.path = path;
    folder.handle = fd;
    return {};
}

void closeFolder(OpenFolder& folder) {
    if (folder.handle >= 0) ::close(static_cast<int>(folder.handle));
    folder.handle = -1;
}

namespace {

// Whether files are made without a name and named by linkat through /proc:
// where /proc is there (looked at when the first file is made), until a file
// system turns out not to have them. 1 yes, 0 no, -1 not known yet.
std::atomic<int> g_unnamedFiles{-1};

bool unnamedFiles() {
    int known = g_unnamedFiles.load(std::memory_order_relaxed);
    if (known < 0) {
        known = ::access("/proc/self/fd", X_OK) == 0 ? 1 : 0;
        g_unnamedFiles.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

// Gives the unnamed file open as fd the name `name` in the folder; fails
// with EEXIST where the name is taken, as O_EXCL and RENAME_NOREPLACE do.
int linkUnnamed(int fd, int dir, const std::string& name) {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, descriptor.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Writes what `produce` hands its writer to fd; the first failure's errno, or 0.
int writeAll(int fd, const ByteProducer& produce) {
    int error = 0;
    const ByteWriter write = [&](std::string_view bytes) {
        for (std::size_t done = 0; done < bytes.size() && error == 0;) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno != EINTR) error = errno;
            else if (n > 0) done += static_cast<std::size_t>(n);
        }
    };
    produce(write);
    // The disk starts on the bytes now, without waiting for them: the flush
    // that makes them durable (fsync before a replacing rename, or the run's
    // syncfs) then finds little left to write. A hint only: what it fails to
    // start, that flush writes.
    if (error == 0) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return error;
}

// A file without a name in the folder, or -1 (errno set): where the system
// or the file system has none, from now on none is asked for.
int openUnnamed(int dir, unsigned mode) {
    if (!unnamedFiles()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = ::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, static_cast<mode_t>(mode & 0777));
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        g_unnamedFiles.store(0, std::memory_order_relaxed);  // not on this system or file system: by name
    return fd;
}

}  // namespace

void makeUnnamedFiles(bool on) { g_unnamedFiles.store(on ? -1 : 0, std::memory_order_relaxed); }

NewFileResult writeNewFile(const OpenFolder& folder, const std::string& name, const ByteProducer& produce,
                           unsigned mode) {
    const int dir = static_cast<int>(folder.handle);
    int fd = openUnnamed(dir, mode);
    const bool unnamed = fd >= 0;
    if (fd < 0)
        fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(mode & 0777));
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) return {NewFileResult::Status::NameTaken, {}};
        return {NewFileResult::Status::CreateFailed, std::strerror(error)};
    }
    int error = 0;
    try {
        error = writeAll(fd, produce);
    } catch (...) {
        ::close(fd);
        if (!unnamed) ::unlinkat(dir, name.c_str(), 0);
        throw;
    }
    if (error != 0) {
        ::close(fd);
        return {NewFileResult::Status::WriteFailed, std::strerror(error)};
    }
    return {NewFileResult::Status::Written, {}, fd, unnamed};
}

bool writeUnderNewName(const OpenFolder& folder, const std::string& name, const ByteProducer& produce, unsigned mode) {
    const int dir = static_cast<int>(folder.handle);
    const int fd = openUnnamed(dir, mode);
    if (fd < 0) return false;
    bool written = false;
    try {
        written = writeAll(fd, produce) == 0 && linkUnnamed(fd, dir, name) == 0;
    } catch (...) {
        // Left for the careful way to meet again, in its own order.
    }
    ::close(fd);  // an unnamed file that was given no name is gone with it
    return written;
}

void closeFile(std::intptr_t file) {
    if (file >= 0) ::close(static_cast<int>(file));
}

namespace {

// Looks at what `to` is, and makes the file open as `fd` like it, as cp leaves
// a file it writes over: its owner and group where the process may set them
// (or the group alone), its permissions; never setuid or setgid, which the
// new bytes were not given. Returns the reason it may not be replaced.
std::string takeOverFrom(const struct stat& replaced, int fd, const ReplaceCheck& check) {
    if (S_ISLNK(replaced.st_mode)) return "it became a symbolic link while it was being written; not replacing it";
    if (!S_ISREG(replaced.st_mode)) return "it is not a regular file (a device or a pipe?)";
    if (check) {
        const std::string refused =
            check({static_cast<std::uint64_t>(replaced.st_dev), static_cast<std::uint64_t>(replaced.st_ino)});
        if (!refused.empty()) return refused;
    }
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    ::fchmod(fd, replaced.st_mode & 01777);
    return {};
}

}  // namespace

std::string moveOver(const OpenFolder& folder, std::intptr_t file, bool unnamed, const std::string& from,
                     const std::string& to, const ReplaceCheck& check) {
    const int dir = static_cast<int>(folder.handle);
    const int fd = static_cast<int>(file);
    if (unnamed) {
        // A new name in one step; a name that is there is replaced as below, from `from`.
        if (linkUnnamed(fd, dir, to) == 0) return {};
        if (errno != EEXIST || linkUnnamed(fd, dir, from) != 0) return std::strerror(errno);
    }
    // Twice at most: a file that comes at the new name between the look and
    // the move is looked at as one that was there.
    for (int look = 0; look < 2; ++look) {
        struct stat replaced {};
        if (::fstatat(dir, to.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0) {
            if (std::string refused = takeOverFrom(replaced, fd, check); !refused.empty()) return refused;
            // The old bytes stay under the name until the new ones are on disk.
            if (::fsync(fd) != 0) return std::strerror(errno);
            if (::renameat(dir, from.c_str(), dir, to.c_str()) != 0) return std::strerror(errno);
            return {};
        }
        if (errno != ENOENT) return std::strerror(errno);
        if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return {};
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::strerror(errno);
        // A file system that cannot refuse to replace: flushed first, so that
        // whatever the name holds by now is not given up for unflushed bytes.
        if (::fsync(fd) != 0) return std::strerror(errno);
        if (::renameat(dir, from.c_str(), dir, to.c_str()) != 0) return std::strerror(errno);
        return {};
    }
    return "the name was taken and given up again while the file was being moved into place";
}

void removeFile(const OpenFolder& folder, const std::string& name) {
    ::unlinkat(static_cast<int>(folder.handle), name.c_str(), 0);
}

void removeFileNow(const char* path) { ::unlink(path); }

unsigned copiedPermissions(const std::string& path) {
    struct stat st {};
    const int got = path.empty() ? ::fstat(STDIN_FILENO, &st) : ::stat(path.c_str(), &st);
    if (got != 0 || !S_ISREG(st.st_mode)) return 0666;
    return st.st_mode & 0777;
}

std::optional<FileIdentity> standardInputId() {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> fileId(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileLookup lookUpFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {std::nullopt, errno == ENOENT || errno == ENOTDIR};
    return {FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

std::string comparableName(const std::string& path) { return path; }

bool namesCompareAsWritten() { return true; }

std::string systemPlace(const std::string& path) {
    const std::filesystem::path p(path);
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
        if (n < 0 && errno != EINTR) return std::strerror(errno);
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace dedover::host::svg::platform
