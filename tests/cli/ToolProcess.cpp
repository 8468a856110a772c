/*
 * Starts a program with posix_spawn, its output and errors going to .stdout and .stderr in the
 * work folder, then waits for it and reads both files back into a ToolResult. Starting and waiting
 * can be done in one call or apart, but both need the same folder, which must already exist. The
 * two file names are fixed, so runs that overlap in time need separate folders.
 */
#include "ToolProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

extern char** environ;

namespace dedover::clitest {

namespace {

int startProgram(std::vector<std::string> argv, const std::string& workDir, const std::string& input, bool ownGroup) {
    const std::string outPath = workDir + "/.stdout", errPath = workDir + "/.stderr";
    // The pointers lead into argv's own strings, so argv must stay unchanged until the spawn; the
    // null pointer ends the list.
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no input named, the child reads end of file at once. The files are opened before the
    // change of folder, as actions run in the order added, so a relative workDir is not applied
    // twice.
    const std::string inPath = input.empty() ? std::string("/dev/null") : workDir + "/" + input;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts in workDir, so that relative paths in args are taken from there.
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        // Group 0 means the child's own process id becomes its group's id, which is what lets
        // kill(-process, ...) work.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = 0;
    // PATH is not searched, so argv[0] must be a path. Failure comes back as the return value, not
    // through errno.
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

}  // namespace

int startTool(const std::vector<std::string>& args, const std::string& workDir, const std::string& input,
              bool ownGroup, const std::vector<std::string>& launcher) {
    // The launcher's words go first, so it is the program spawned; with none, that is the tool
    // itself.
    std::vector<std::string> argv = launcher;
    argv.push_back(DEDOVER_EXE);
    argv.insert(argv.end(), args.begin(), args.end());
    return startProgram(std::move(argv), workDir, input, ownGroup);
}

ToolResult waitForTool(int process, const std::string& workDir) {
    int wstatus = 0;
    // This reaps the child, so wait only once for each process.
    waitpid(process, &wstatus, 0);
    ToolResult result;
    // An exit with 3 gives status 3 and signal 0; an end by SIGKILL gives -1 and 9.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    result.out = readFile(workDir + "/.stdout");
    result.err = readFile(workDir + "/.stderr");
    return result;
}

ToolResult runTool(const std::vector<std::string>& args, const std::string& workDir, const std::string& input,
                   const std::vector<std::string>& launcher) {
    return waitForTool(startTool(args, workDir, input, false, launcher), workDir);
}

ToolResult runToolAt(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir) {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return waitForTool(startProgram(std::move(argv), workDir, "", false), workDir);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // "a\nb\n" gives two lines, with no empty one after the last line end; an empty text gives
    // none.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace dedover::clitest
