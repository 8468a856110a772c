// dedover: the command-line tool. See README.md.
#include "CommandLine.h"
#include "Interruptions.h"
#include "ParallelBatch.h"
#include "ProgramArguments.h"
#include "RendererProcess.h"
#include "StandardOutput.h"
#include "ToolErrors.h"
#include "WorkerProcess.h"

#include "host/output/OutputDurability.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace dedover;
using namespace dedover::cli;

// An output that could not be written is status 1, unless the command
// already ends with a status that says more; or the command's own status
// for it (check's), unless it ends with a usage error or an internal one.
int withOutputFailed(int status) {
    if (const int failed = outputFailureStatus(); failed != kExitBadInput)
        return status == kExitUsage || status == kExitInternalError ? status : failed;
    return status == kExitOk || status == kExitRequestFailed ? kExitBadInput : status;
}

// Whatever the command printed reached the standard output, or it is said
// that it did not.
int withStandardOutputWritten(int status) {
    const std::string failure = standardOutputFailure();
    if (failure.empty()) return status;
    std::cerr << "dedover: " << failure << "\n";
    return withOutputFailed(status);
}

int runCommand(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == kWorkerArgument) return runBatchWorker();
    if (argc >= 2 && std::string(argv[1]) == kRendererArgument) return runRendererProcess(argc, argv);
    try {
        std::vector<std::string> arguments = programArguments(argc, argv);
        std::vector<char*> pointers;
        for (std::string& argument : arguments) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        return withStandardOutputWritten(runCommandLine(static_cast<int>(arguments.size()), pointers.data()));
    } catch (...) {
        const CommandEnd end = commandEndOf(std::current_exception());
        std::cerr << "dedover: " << end.message << "\n";
        return end.status;
    }
}

// Whatever the command wrote is on disk before it ends (a worker's too,
// before the parent is told it ended): a file system that cannot be flushed
// is an output that cannot be written.
int withOutputsOnDisk(int status) {
    const std::vector<std::string> failures = dedover::host::svg::makeOutputsDurable();
    for (const std::string& failure : failures) std::cerr << "dedover: " << failure << "\n";
    return failures.empty() ? status : withOutputFailed(status);
}

}  // namespace

int main(int argc, char** argv) {
    cleanUpOnInterruption();
    return withOutputsOnDisk(runCommand(argc, argv));
}
