// The temporary files this process has made beside its outputs and not yet
// moved into place, kept where a signal handler can reach them: a table of
// fixed size, with no allocation and no lock, so that an interrupted run
// removes them before it ends (see the tool's Interruptions.h).
#pragma once

#include <string>

namespace dedover::host::svg {

// A temporary file's place in the table, held while the file may exist:
// taken before the file is made, given back once it is moved or removed.
class TemporaryFileEntry {
public:
    // Throws SvgError naming `path` when the table is full or the path longer
    // than an entry holds.
    explicit TemporaryFileEntry(const std::string& path);
    ~TemporaryFileEntry();
    TemporaryFileEntry(const TemporaryFileEntry&) = delete;
    TemporaryFileEntry& operator=(const TemporaryFileEntry&) = delete;
    TemporaryFileEntry(TemporaryFileEntry&& other) noexcept;
    TemporaryFileEntry& operator=(TemporaryFileEntry&&) = delete;

private:
    int slot_;
};

// Removes every temporary file in the table. Safe in a signal handler: no
// allocation, no lock; the files' paths are as they were made (relative ones
// to the working folder, which the tool does not change).
void removeTemporaryFilesNow();

}  // namespace dedover::host::svg
