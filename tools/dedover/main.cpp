// dedover: the command-line tool. See README.md.
#include "CommandLine.h"
#include "ToolErrors.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    using namespace dedover::cli;
    try {
        return runCommandLine(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "dedover: " << e.what() << "\n";
        return kExitUsage;
    } catch (const InputError& e) {
        std::cerr << "dedover: " << e.what() << "\n";
        return kExitBadInput;
    } catch (const std::exception& e) {
        std::cerr << "dedover: " << e.what() << "\n";
        return kExitBadInput;
    }
}
