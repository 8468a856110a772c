// When the outputs are on disk. A file an output replaces is never left
// empty or half-written: the new bytes are flushed to disk before they take
// its name (OutputFile.h). A new output is not flushed one by one: the run
// makes everything it wrote durable once, before it ends, with one flush of
// each file system it wrote to, so that a run that says it succeeded has its
// outputs on disk. One backend a platform: OutputDurability_posix.cpp
// (syncfs on a folder of each file system written to), OutputDurability_win32.cpp
// (nothing left to do: every file is flushed as it is written there).
#pragma once

#include <string>
#include <vector>

namespace dedover::host::svg {

// Flushes to disk what this process has written through OutputFile.h since
// the last call. Returns a message for each file system that could not be
// flushed, naming an output folder on it; empty when all is on disk.
std::vector<std::string> makeOutputsDurable();

}  // namespace dedover::host::svg
