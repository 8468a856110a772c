// What the commands print for the reader goes to std::cout, which the C
// runtime writes (on Windows in text mode: each line ends in CR LF). A write
// that fails there (a full disk, a pipe whose reader is gone on Windows,
// where no signal ends the writer) leaves the stream failed and drops
// whatever is printed after it, and tells nobody unless it is looked at:
// every print through here is looked at, and the end of every command.
#pragma once

#include <string>
#include <string_view>

namespace dedover::cli {

// Prints text and flushes it. Throws CommandEnded (outputFailureStatus(),
// "standard output: cannot write: REASON") when it could not all be
// written: nothing the command printed after it would reach the reader.
void printOut(std::string_view text);

// The status a command ends with when what it printed did not all reach
// the reader (printOut's, and the end of the command's): kExitBadInput,
// unless the command says otherwise. check does: a report that was not
// printed is a check not made (kExitCheckIncomplete), never "a rule selected
// something", which its 1 means.
void setOutputFailureStatus(int status);
int outputFailureStatus();

// Flushes the standard output: empty when all that was printed to it was
// written, else what printOut's error says (without the reason when it was
// an earlier write that failed, whose reason is gone). For the end of each
// command, whatever it printed with (help pages, the validator's lines).
std::string standardOutputFailure();

// One backend a platform: StandardOutput_posix.cpp, StandardOutput_win32.cpp.
namespace platform {
// Forgets why an earlier write failed (before a write); then says why the
// write failed, empty when nothing said so: errno on POSIX; on Windows the
// system's last error, which the C runtime's errno makes "Invalid
// argument" of for a pipe whose reader is gone.
void forgetWriteError();
std::string writeError();
}  // namespace platform

}  // namespace dedover::cli
