/*
 * Writes to std::cout and turns a failed write into an error text, or into a CommandEnded with the
 * status held in one process-wide variable. The platform's last error is forgotten before each
 * write or flush, so that a reason found afterwards is not a stale one.
 */
#include "StandardOutput.h"

#include "ToolErrors.h"

#include <cstdio>
#include <iostream>

namespace dedover::cli {

namespace {

int g_outputFailureStatus = kExitBadInput;

std::string cannotWrite(const std::string& reason) {
    return "standard output: cannot write" + (reason.empty() ? std::string() : ": " + reason);
}

}  // namespace

void setOutputFailureStatus(int status) { g_outputFailureStatus = status; }

int outputFailureStatus() { return g_outputFailureStatus; }

void printOut(std::string_view text) {
    platform::forgetWriteError();
    if (std::cout.write(text.data(), static_cast<std::streamsize>(text.size())).flush()) return;
    throw CommandEnded(g_outputFailureStatus, cannotWrite(platform::writeError()));
}

std::string standardOutputFailure() {
    platform::forgetWriteError();
    // fflush is skipped when cout has failed already; the ferror test below also catches an
    // earlier failure that left nothing to flush.
    const bool flushed = static_cast<bool>(std::cout.flush()) && std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return {};
    return cannotWrite(platform::writeError());
}

}  // namespace dedover::cli
