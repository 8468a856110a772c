// `dedover validate [PLUGIN]`: the conformance run of a plug-in module
// (tools/validate). Its options are registered here, apart from the other
// commands', since they share none of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace dedover::cli {

struct ValidateOptions {
    std::string plugin;  // empty: the module beside the executable
    bool list = false;
    std::vector<std::string> only;
    std::vector<std::string> skip;
    std::string seed;  // empty: a fresh one, printed
    double timeout = 300;
    uint64_t memory = 0;  // MiB; 0: the validator's default
    bool strict = false;
    bool json = false;
    int jobs = 0;       // processes at once for a check that can share its work; 0: one per core
    std::string child;  // hidden: run this one check here (the validator's child mode)
    std::string part;   // hidden, with child: "I/N", the share of the check's work to do
};

// Adds the subcommand to `app`, and its options (read into `options`) where
// `withOptions` says; returns it.
CLI::App* addValidateCommand(CLI::App& app, bool withOptions, ValidateOptions& options);
int runValidate(const ValidateOptions& options);

}  // namespace dedover::cli
