/*
 * Registers the options of validate and runs it in one of three ways: listing the checks, doing a
 * single check in this process (--child), or starting the whole run, which is given this
 * executable and the prefix "validate" to start its children with. Seed, module path and memory
 * bound are settled before the child branch, so both modes read them alike. In a whole run the
 * name patterns and then the module are tried before the checks start, so that a wrong argument
 * ends the command once, with its own status.
 */
#include "ValidateCommand.h"

#include "BatchWorkers.h"
#include "PluginRun.h"
#include "Progress.h"
#include "ToolErrors.h"

#include "host/session/PluginSession.h"

#include "ChildStart.h"
#include "Runner.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>

namespace dedover::cli {

CLI::App* addValidateCommand(CLI::App& app, bool withOptions, ValidateOptions& options) {
    CLI::App* cmd = app.add_subcommand(
        "validate", "Check a plug-in module against the host's rules: lifecycle, suites, a sweep of every host call "
                    "failing, filters; each check in a child process");
    // A module path such as /work/Dedover.aip is a path, not a Windows-style option.
    cmd->allow_windows_style_options(false);
    // The caller still gets the subcommand, but the parser knows none of its options.
    if (!withOptions) return cmd;
    cmd->add_option("plugin", options.plugin, "The plug-in module (default: Dedover.so beside dedover)")
        ->type_name("PLUGIN");
    cmd->add_flag("--list", options.list, "Name every check and what it proves, and run none");
    // Each --only takes a single value, so that what follows is free to be the positional: in
    // "--only suites x.so" the module is x.so, not a second pattern.
    cmd->add_option("--only", options.only, "Run only the checks matching this name or glob (repeatable)")
        ->allow_extra_args(false)
        ->type_name("GLOB");
    cmd->add_option("--skip", options.skip, "Leave out the checks matching this name or glob (repeatable)")
        ->allow_extra_args(false)
        ->type_name("GLOB");
    cmd->add_option("--seed", options.seed, "Replay a run: the seed of its random documents (printed by every run)")
        ->type_name("N");
    cmd->add_option("--timeout", options.timeout, "Seconds a check may run before it is stopped and fails")
        ->capture_default_str()
        ->check(CLI::PositiveNumber)
        ->type_name("SECONDS");
    cmd->add_option("--memory", options.memory,
                    "MiB of memory a check may use; one that needs more fails (default " +
                        std::to_string(validate::kDefaultMemoryMiB) + ")")
        ->check(CLI::PositiveNumber)
        ->type_name("MIB");
    cmd->add_flag("--strict", options.strict,
                  "Also fail a request that answers 0 after one of its host calls failed, where the host's rules do "
                  "not let that failure be ignored");
    cmd->add_flag("--json", options.json, "Print the results as one JSON object (the text goes to standard error)");
    cmd->add_option("-j,--jobs", options.jobs,
                    "Share the long checks' work among N processes at once (default: one per core); the results are "
                    "the same")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
    // An empty group name keeps an option out of the help page while it still parses.
    cmd->add_option("--child", options.child)->group("");  // the child mode, started by the validator itself
    cmd->add_option("--part", options.part)->group("");    // with --child: I/N, the share of the check to do
    return cmd;
}

namespace {

// Without a text, two 32-bit draws are joined to 64 bits and reduced below 10^12, so that a fresh
// seed has at most twelve digits to type back. A given seed is not reduced.
uint64_t parseSeed(const std::string& text) {
    if (text.empty()) {
        std::random_device device;
        return (uint64_t{device()} << 32 | device()) % 1000000000000ull;
    }
    std::size_t used = 0;
    uint64_t seed = 0;
    try {
        seed = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoull stops at the first character it cannot use, so "12x" uses 2 of 3 and is refused;
    // after an exception used is 0, which never equals the length of a text that is not empty. It
    // also accepts a minus sign and wraps the value, hence the look at the first character.
    if (used != text.size() || text[0] == '-') throw UsageError("--seed: \"" + text + "\" is not a whole number");
    return seed;
}

// "I/N": part I (from 0) of N.
bool parsePart(const std::string& text, unsigned& part, unsigned& parts) {
    unsigned i = 0, n = 0;
    char slash = 0, extra = 0;
    // The last %c is there to find a tail: "0/4" converts three items and passes, "0/4x" converts
    // four and fails. "4/4" fails too, since parts count from 0. On failure part and parts keep
    // their values.
    if (std::sscanf(text.c_str(), "%u%c%u%c", &i, &slash, &n, &extra) != 3 || slash != '/' || n == 0 || i >= n)
        return false;
    part = i;
    parts = n;
    return true;
}

}  // namespace

int runValidate(const ValidateOptions& options) {
    if (options.list) {
        validate::listChecks(std::cout);
        return kExitOk;
    }
    const uint64_t seed = parseSeed(options.seed);
    std::string module = pluginModulePath(options.plugin);
    // An absolute path names the same file whatever the working directory of the process that
    // opens it.
    module = std::filesystem::absolute(module).string();
    const uint64_t memoryMiB = options.memory ? options.memory : validate::kDefaultMemoryMiB;
    if (!options.child.empty()) {
        validate::CheckContext context{module, seed, options.strict};
        if (!options.part.empty() && !parsePart(options.part, context.part, context.parts))
            throw UsageError("--part: \"" + options.part + "\" is not I/N");
        // The shift turns MiB into bytes: 512 becomes 536870912.
        return validate::runChildCheck(options.child, context, memoryMiB << 20, std::cerr);
    }

    validate::RunSettings settings;
    settings.modulePath = module;
    settings.seed = seed;
    settings.timeoutSeconds = options.timeout;
    settings.memoryMiB = memoryMiB;
    settings.strict = options.strict;
    settings.jobs = static_cast<unsigned>(workerCount(options.jobs));
    settings.only = options.only;
    settings.skip = options.skip;
    settings.json = options.json;
    settings.program = process::selfExecutable();
    settings.childPrefix = {"validate"};
    try {
        // Called for its exception alone: the checks it picks are not kept, and a pattern it
        // refuses becomes a usage error.
        validate::pickChecks(settings.only, settings.skip);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    // A file that is no plug-in module is bad input, told once, not a failure of every check.
    try {
        // The probe is gone at the end of this block, before the validation starts.
        host::PluginSession probe(module);
    } catch (const std::exception& e) {
        throw InputError(e.what());
    }
    // On a terminal, the check that runs (some run for many seconds).
    std::unique_ptr<Progress> progress;
    // The line is made at the first check, when the total is first known. Both callbacks refer to
    // the local progress, so the settings must not be used after this function returns.
    settings.onCheckStart = [&](std::size_t index, std::size_t total, const std::string& name) {
        if (!progress) progress = std::make_unique<Progress>(total, true);
        progress->show(index, name);
    };
    settings.onCheckEnd = [&] {
        if (progress) progress->clear();
    };
    return validate::runValidation(settings, std::cout, std::cerr);
}

}  // namespace dedover::cli
