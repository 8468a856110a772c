// The tool's commands, each run from the options the command line gave it.
// Each returns the exit status (ToolErrors.h) or throws InputError or
// UsageError.
#pragma once

#include "FaultArguments.h"

#include <optional>
#include <string>
#include <vector>

namespace dedover::cli {

// What every command takes: where the plug-in is and which faults to inject.
struct CommonOptions {
    std::string plugin;  // empty: the module beside the executable
    std::vector<std::string> fail;
    std::vector<std::string> refuseSuite;
};

struct MenuOptions {
    CommonOptions common;
    std::string document;  // empty: no document open
    bool json = false;
};

struct SelectOptions {
    CommonOptions common;
    std::string filter;
    std::vector<std::string> inputs;  // files and directories
    std::string output;               // marked SVG: a file, a directory, or "-"
    std::string preview;              // PNG: a file, a directory, or "-"
    int previewWidth = 0;             // 0: the drawing's own size (at least 512 pixels on its longer side)
    std::optional<bool> withFileName;  // unset: file names with several documents or a directory
    bool json = false;
    bool lineNumbers = false;         // LINE:COLUMN: before each locator
    bool recursive = false;           // directories: their directories too
    int jobs = 0;                     // worker processes for a batch; 0: one per core
};

struct CheckOptions {
    CommonOptions common;
    std::vector<std::string> deny;    // filter titles
    std::vector<std::string> rules;   // rules files
    std::vector<std::string> inputs;  // files and directories
    std::size_t max = 0;              // stop after this many problems; 0: never
    bool json = false;
    bool recursive = false;
    int jobs = 0;
};

struct ReportOptions {
    CommonOptions common;
    std::vector<std::string> inputs;  // files and directories
    std::string output;               // the page (one drawing), or the folder of pages; "-" for standard output
    bool recursive = false;
};

struct AboutOptions {
    CommonOptions common;
    bool json = false;
};

struct DemoOptions {
    CommonOptions common;
    std::string input;
    std::string outDir;
    int previewWidth = 0;
};

int runMenu(const MenuOptions& options);
int runSelect(const SelectOptions& options);
int runCheck(const CheckOptions& options);
int runReport(const ReportOptions& options);
int runAbout(const AboutOptions& options);
int runDemo(const DemoOptions& options);

}  // namespace dedover::cli
