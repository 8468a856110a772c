// dedover: the command-line tool. See README.md.
#include "CommandLine.h"
#include "ParallelBatch.h"
#include "ToolErrors.h"
#include "WorkerProcess.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace dedover::cli;
    if (argc == 2 && std::string(argv[1]) == kWorkerArgument) return runBatchWorker();
    try {
        return runCommandLine(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "dedover: " << e.what() << "\n";
        return kExitUsage;
    } catch (const std::exception& e) {  // InputError, and anything else that ends the command
        std::cerr << "dedover: " << e.what() << "\n";
        return kExitBadInput;
    }
}
