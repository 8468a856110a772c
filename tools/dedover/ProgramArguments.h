// The command line as the platform gives it, in UTF-8, and the file
// arguments expanded where no shell has expanded them.
#pragma once

#include <string>
#include <vector>

namespace dedover::cli {

// The program's arguments, argv[0] first, in UTF-8: on Windows read from the
// wide command line (the narrow argv is in the ANSI code page), with the
// console set to show UTF-8.
std::vector<std::string> programArguments(int argc, char** argv);

// File arguments with `*` and `?` in their last part expanded, in name order,
// where the shell leaves that to the program (Windows); the folder part is
// kept as written. A pattern that matches nothing stays as it is. Elsewhere
// the arguments come back unchanged.
std::vector<std::string> expandFileArguments(const std::vector<std::string>& arguments);

}  // namespace dedover::cli
