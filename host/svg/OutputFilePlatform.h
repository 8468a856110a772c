// The system calls behind writeFileAtomically (OutputFile.h), one backend a
// platform: OutputFile_posix.cpp and OutputFile_win32.cpp. OutputFile.cpp
// holds the rest. A failure comes back as the system's own description of it.
#pragma once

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

// Creates `path`, which must not exist yet, and writes `bytes` to it.
NewFileResult writeNewFile(const std::string& path, std::string_view bytes);

// Puts the file `from` in the place of `to`, replacing what is there.
// Returns the reason on failure, an empty string on success.
std::string moveOver(const std::string& from, const std::string& to);

void removeFile(const std::string& path);

}  // namespace dedover::host::svg::platform
