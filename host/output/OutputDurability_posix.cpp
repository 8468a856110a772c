// POSIX backend of OutputDurability.h: a descriptor of one output folder per
// file system written to, kept until the run's end, when syncfs flushes that
// file system (its files' data and the renames into their folders). Where no
// descriptor can be kept (none left), sync flushes every file system.
#include "host/output/OutputDurability.h"
#include "host/output/OutputFilePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace dedover::host::svg {

namespace {

struct WrittenFileSystems {
    struct Folder {
        int fd;
        std::string path;
    };
    std::mutex lock;
    std::map<dev_t, Folder> folders;  // by file system
    bool all = false;                 // a folder could not be kept: flush them all
};

WrittenFileSystems& written() {
    static WrittenFileSystems systems;
    return systems;
}

}  // namespace

namespace platform {

void rememberFileSystemOf(const OpenFolder& folder) {
    struct stat st {};
    WrittenFileSystems& systems = written();
    std::lock_guard<std::mutex> hold(systems.lock);
    if (::fstat(static_cast<int>(folder.handle), &st) != 0) {
        systems.all = true;
        return;
    }
    if (systems.folders.count(st.st_dev)) return;
    const int fd = ::fcntl(static_cast<int>(folder.handle), F_DUPFD_CLOEXEC, 3);
    if (fd < 0) systems.all = true;
    else systems.folders.emplace(st.st_dev, WrittenFileSystems::Folder{fd, folder.path});
}

}  // namespace platform

std::vector<std::string> makeOutputsDurable() {
    WrittenFileSystems& systems = written();
    std::lock_guard<std::mutex> hold(systems.lock);
    std::vector<std::string> failures;
    if (systems.all) ::sync();
    for (auto& [device, folder] : systems.folders) {
        if (!systems.all && ::syncfs(folder.fd) != 0)
            failures.push_back(folder.path + ": cannot flush the outputs written to its file system to disk: " +
                               std::strerror(errno));
        ::close(folder.fd);
    }
    systems.folders.clear();
    systems.all = false;
    return failures;
}

}  // namespace dedover::host::svg
