// dedover: the command-line tool. See README.md.
#include "CommandLine.h"
#include "Interruptions.h"
#include "ParallelBatch.h"
#include "ProgramArguments.h"
#include "RendererProcess.h"
#include "ToolErrors.h"
#include "WorkerProcess.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace dedover::cli;
    cleanUpOnInterruption();
    if (argc == 2 && std::string(argv[1]) == kWorkerArgument) return runBatchWorker();
    if (argc >= 2 && std::string(argv[1]) == kRendererArgument) return runRendererProcess(argc, argv);
    try {
        std::vector<std::string> arguments = programArguments(argc, argv);
        std::vector<char*> pointers;
        for (std::string& argument : arguments) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        return runCommandLine(static_cast<int>(arguments.size()), pointers.data());
    } catch (...) {
        const CommandEnd end = commandEndOf(std::current_exception());
        std::cerr << "dedover: " << end.message << "\n";
        return end.status;
    }
}
