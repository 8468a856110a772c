// The system calls behind OutputFile.h, one backend a platform:
// OutputFile_posix.cpp and OutputFile_win32.cpp. OutputFile.cpp holds the
// rest. A failure comes back as the system's own description of it.
#pragma once

#include "host/output/OutputFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dedover::host::svg::platform {

// A folder outputs are made in, held open from the making of a temporary
// file to its move into place, so that the name checked at the move is the
// name replaced, whatever becomes of the names on the way to the folder.
struct OpenFolder {
    std::string path;            // for messages, and the names a signal handler removes
    std::intptr_t handle = -1;   // a descriptor of the folder (POSIX); -1 where names are used (Windows)
};

// Opens `path` as OpenFolder. Returns the reason on failure, empty on success.
std::string openFolder(const std::string& path, OpenFolder& folder);
void closeFolder(OpenFolder& folder);

struct NewFileResult {
    enum class Status {
        Written,      // created and written (flushed to disk on Windows; see moveOver)
        NameTaken,    // something of that name exists already: nothing done
        CreateFailed, // the file could not be created: nothing to clean up
        WriteFailed,  // created but not completely written: the caller removes it
    };
    Status status;
    std::string reason;         // with CreateFailed and WriteFailed
    std::intptr_t file = -1;    // with Written: the file, still open where the system lets it be (closeFile)
    bool unnamed = false;       // with Written: the file is in the folder but not yet under `name` (see moveOver)
};

// Creates `name` in the folder, which must not exist yet (a link of that name
// is not followed), with the permissions `mode` less the umask, and writes to
// it what `produce` hands its writer (each piece written whole, at once).
// Where the file system can hold a file without a name (Linux: O_TMPFILE),
// the file is made without one (`unnamed`): until moveOver names it, nothing
// in the folder changes, and a process that ends on the way leaves nothing.
// When produce throws, the file is removed and the exception passed on.
NewFileResult writeNewFile(const OpenFolder& folder, const std::string& name, const ByteProducer& produce,
                           unsigned mode);
// A new file of the name `name` in the folder, written whole without a name
// and given it in one step that replaces nothing (Linux: O_TMPFILE, then
// linkat). False, with nothing in the folder changed, where something has
// the name, the system or file system makes no files without a name, the
// file could not be made or written, or `produce` threw.
bool writeUnderNewName(const OpenFolder& folder, const std::string& name, const ByteProducer& produce, unsigned mode);
// Whether writeNewFile makes files without a name where it can (the
// default): off, it makes each under its name, as where it cannot. For tests
// of both ways; no effect where files have no such way (Windows).
void makeUnnamedFiles(bool on);
void closeFile(std::intptr_t file);

// Keeps a way to the folder's file system, for makeOutputsDurable
// (OutputDurability.h) to flush it before the run ends.
void rememberFileSystemOf(const OpenFolder& folder);

// What decides, at the last moment, whether the file at the output's name
// may be replaced: the reason it may not, or an empty string.
using ReplaceCheck = std::function<std::string(const FileIdentity& replaced)>;

// Puts the file `from` (open as `file`, from writeNewFile) in the place of
// `to`, both names in the folder, replacing what is there. What is there is
// looked at just before: a symbolic link (one that came since the target was
// found) or anything but a regular file is not replaced, nor a file `check`
// refuses; a regular file gives the new one its owner and group, where the
// process may set them, and its permissions, less setuid and setgid, and the
// new file is flushed to disk before it takes the name, so that the file it
// replaces is never left empty or half-written. A new name is taken only
// while it is still free (a file that comes there meanwhile is looked at, and
// replaced, as above); it is made durable at the run's end (OutputDurability.h).
// Returns the reason on failure, an empty string on success.
// An unnamed file takes a new name `to` at once (one change to the folder);
// to replace a file, it is first given the name `from`.
std::string moveOver(const OpenFolder& folder, std::intptr_t file, bool unnamed, const std::string& from,
                     const std::string& to, const ReplaceCheck& check);

void removeFile(const OpenFolder& folder, const std::string& name);

// Removes the file of that path; safe in a signal handler (POSIX) and a
// console control handler (Windows).
void removeFileNow(const char* path);

// The permissions of the file `path` leads to, or of what standard input is
// (path empty), as a new file copied from it takes them: without setuid,
// setgid and sticky bits; 0666 when it is no regular file or there are no
// such bits (Windows).
unsigned copiedPermissions(const std::string& path);

// The identity of the file standard input reads, when it is a regular file.
std::optional<FileIdentity> standardInputId();

// What the system knows a file by, whatever name leads to it: device and
// inode, or volume and file index. Links are followed; nothing when no file
// is there (or it cannot be looked at).
std::optional<FileIdentity> fileId(const std::string& path);

// fileId, and where it finds nothing, whether that is because nothing is
// there: no such name, or a part of the path that is no folder (rather
// than a file that could not be looked at).
struct FileLookup {
    std::optional<FileIdentity> id;
    bool absent = false;
};
FileLookup lookUpFile(const std::string& path);

// A path as the file system compares names: unchanged where names are
// case-sensitive, folded to one case where they are not (Windows).
std::string comparableName(const std::string& path);

// Whether comparableName leaves every name as it is.
bool namesCompareAsWritten();

// Why no output file may be at `path` although it looks like a file name:
// "the system's proc file system" for a path inside /proc (and the like),
// "a device name" for NUL or COM1 on Windows; empty when nothing stands
// against it. Only the name and the folder it is in are looked at.
std::string systemPlace(const std::string& path);

// Writes bytes to the standard output as they are (no line-end translation).
// Returns the reason on failure, an empty string on success.
std::string writeStandardOutput(std::string_view bytes);

}  // namespace dedover::host::svg::platform
