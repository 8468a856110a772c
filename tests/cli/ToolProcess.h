// Runs the built dedover executable as a child process and collects what it
// printed and how it ended.
#pragma once

#include "support/FileText.h"

#include <string>
#include <vector>

namespace dedover::clitest {

struct ToolResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    int signal = 0;   // the signal that ended it, when one did
    std::string out;
    std::string err;
};

// dedover with these arguments (no shell in between), in workDir; standard
// input is the file `input` in workDir (empty: nothing). A launcher (a
// program's full path and its arguments, such as prlimit's) runs the tool
// when given.
ToolResult runTool(const std::vector<std::string>& args, const std::string& workDir, const std::string& input = "",
                   const std::vector<std::string>& launcher = {});

// The same for a copy of the tool at `exe`, which looks for its modules
// beside itself.
ToolResult runToolAt(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir);

// The same in two steps: started, then waited for (what lies between is the
// caller's: a signal sent, a file changed while it runs). With ownGroup, the
// tool leads a process group of its own, which its workers join, as a shell
// starts a job: kill(-process, ...) reaches them all, as a terminal's Ctrl+C does.
int startTool(const std::vector<std::string>& args, const std::string& workDir, const std::string& input = "",
              bool ownGroup = false, const std::vector<std::string>& launcher = {});
ToolResult waitForTool(int process, const std::string& workDir);

using dedover::test::readFile;
using dedover::test::writeFile;

// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

}  // namespace dedover::clitest
