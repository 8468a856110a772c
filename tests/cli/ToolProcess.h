// Runs the built dedover executable as a child process and collects what it
// printed and how it ended.
#pragma once

#include "support/FileText.h"

#include <string>
#include <vector>

namespace dedover::clitest {

struct ToolResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// dedover with these arguments (no shell in between), in workDir; standard
// input is the file `input` in workDir (empty: nothing). A launcher (a
// program's full path and its arguments, such as prlimit's) runs the tool
// when given.
ToolResult runTool(const std::vector<std::string>& args, const std::string& workDir, const std::string& input = "",
                   const std::vector<std::string>& launcher = {});

using dedover::test::readFile;
using dedover::test::writeFile;

// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

}  // namespace dedover::clitest
