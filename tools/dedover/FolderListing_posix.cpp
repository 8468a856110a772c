/*
 * Reads a folder with readdir and turns each name into a ListedEntry, calling fstatat only where
 * the listing's own type is not enough. That call is relative to the open folder's descriptor, so
 * the DIR stream must outlive the loop.
 */
#include "FolderListing.h"

#include "host/source/DrawingFileName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace dedover::cli {

namespace fs = std::filesystem;

namespace {

fs::file_type typeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return fs::file_type::regular;
    if (S_ISDIR(mode)) return fs::file_type::directory;
    if (S_ISLNK(mode)) return fs::file_type::symlink;
    if (S_ISFIFO(mode)) return fs::file_type::fifo;
    if (S_ISSOCK(mode)) return fs::file_type::socket;
    if (S_ISBLK(mode)) return fs::file_type::block;
    if (S_ISCHR(mode)) return fs::file_type::character;
    return fs::file_type::unknown;
}

// Closing the stream also closes the descriptor that dirfd gives, so nothing else may close it.
struct CloseFolder {
    void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::string listFolder(const fs::path& folder, bool identities, std::vector<ListedEntry>& entries) {
    const std::unique_ptr<DIR, CloseFolder> d(::opendir(folder.c_str()));
    if (!d) return std::strerror(errno);
    const int fd = ::dirfd(d.get());
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is reset on each pass because a failed fstatat, as on a dangling link, leaves its own
        // error there.
        errno = 0;
        const dirent* e = ::readdir(d.get());
        if (!e) {
            if (errno != 0) return std::strerror(errno);
            return {};
        }
        // Skips exactly "." and ".."; a name such as ".hidden" or "..a" is kept.
        if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0'))) continue;
        ListedEntry entry{e->d_name, fs::file_type::none, std::nullopt};
        const bool known =
            e->d_type == DT_DIR || (e->d_type == DT_REG && !(identities && host::svg::isSvgFileName(entry.name)));
        if (known) {
            entry.type = e->d_type == DT_DIR ? fs::file_type::directory : fs::file_type::regular;
        } else {
            // A link, a file whose identity is wanted, or a file system that
            // does not tell types in its listing: looked at, links followed.
            struct stat st {};
            // Flag 0 follows links, so type and identity are the target's.
            if (::fstatat(fd, e->d_name, &st, 0) == 0) {
                entry.type = typeOfMode(st.st_mode);
                entry.identity = host::svg::FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                                                         static_cast<std::uint64_t>(st.st_ino)};
            } else {
                // One entry that cannot be looked at is still listed and does not end the listing.
                entry.type = fs::file_type::not_found;
            }
        }
        entries.push_back(std::move(entry));
    }
}

}  // namespace dedover::cli
