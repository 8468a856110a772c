// The command line: the subcommands and their options (CLI11), and which
// command runs. Usage errors end with kExitUsage, after one message.
#pragma once

namespace dedover::cli {

int runCommandLine(int argc, char** argv);

}  // namespace dedover::cli
