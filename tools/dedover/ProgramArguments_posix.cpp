#include "ProgramArguments.h"

namespace dedover::cli {

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

// The shell has expanded what was meant to be: a `*` left is part of a name.
std::vector<std::string> expandFileArguments(const std::vector<std::string>& arguments) { return arguments; }

}  // namespace dedover::cli
