// The system calls behind OutputFile.h, one backend a platform:
// OutputFile_posix.cpp and OutputFile_win32.cpp. OutputFile.cpp holds the
// rest. A failure comes back as the system's own description of it.
#pragma once

#include "host/source/OutputFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace dedover::host::svg::platform {

struct NewFileResult {
    enum class Status {
        Written,      // created, written, flushed to disk and closed
        NameTaken,    // something of that name exists already: nothing done
        CreateFailed, // the file could not be created: nothing to clean up
        WriteFailed,  // created but not completely written: the caller removes it
    };
    Status status;
    std::string reason;  // with CreateFailed and WriteFailed
};

// Creates `path`, which must not exist yet, and writes to it what `produce`
// hands its writer (each piece written whole, at once). When produce throws,
// the file is removed and the exception passed on.
NewFileResult writeNewFile(const std::string& path, const ByteProducer& produce);

// Puts the file `from` in the place of `to`, replacing what is there (and
// giving `from` the permissions of the file it replaces, where the system
// has them). Returns the reason on failure, an empty string on success.
std::string moveOver(const std::string& from, const std::string& to);

void removeFile(const std::string& path);

// What the system knows a file by, whatever name leads to it: device and
// inode, or volume and file index. Links are followed; nothing when no file
// is there (or it cannot be looked at).
std::optional<FileIdentity> fileId(const std::string& path);

// A path as the file system compares names: unchanged where names are
// case-sensitive, folded to one case where they are not (Windows).
std::string comparableName(const std::string& path);

// Why no output file may be at `path` although it looks like a file name:
// "the system's proc file system" for a path inside /proc (and the like),
// "a device name" for NUL or COM1 on Windows; empty when nothing stands
// against it. Only the name and the folder it is in are looked at.
std::string systemPlace(const std::string& path);

// Writes bytes to the standard output as they are (no line-end translation).
// Returns the reason on failure, an empty string on success.
std::string writeStandardOutput(std::string_view bytes);

}  // namespace dedover::host::svg::platform
