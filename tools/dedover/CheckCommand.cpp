// dedover check [--deny TITLE]... [--rules FILE]... FILE.svg|DIR|-... [-r] [-j N] [--max N] [--json]
//
// The filters as the rules of a preflight check: every object a rule's
// filter selects is a problem, printed as compilers and linters print them,
// FILE:LINE:COLUMN: RULE: LOCATOR, with a summary on standard error. The
// documents are planned, run and printed as select's are (BatchPlan.h,
// ParallelBatch.h): each in a run of the plug-in of its own, all of its
// rules in that one run.
#include "BatchPlan.h"
#include "BatchWorkers.h"
#include "CheckRules.h"
#include "Commands.h"
#include "DocumentRun.h"
#include "ParallelBatch.h"
#include "PluginRun.h"
#include "Progress.h"
#include "StandardOutput.h"
#include "ToolErrors.h"
#include "WorkerProcess.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace dedover::cli {

namespace {

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "3 drawings checked, 5 problems, 1 not checked"
std::string checkSummary(std::size_t documents, std::size_t problems, std::size_t unchecked) {
    std::string out = counted(documents, "drawing checked", "drawings checked") + ", " +
                      (problems == 0 ? std::string("no problems") : counted(problems, "problem", "problems"));
    if (unchecked > 0) out += ", " + counted(unchecked, "not checked", "not checked");
    return out;
}

// The first `lines` lines of text.
std::string firstLines(const std::string& text, std::size_t lines) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? text : text.substr(0, at);
}

CheckRules gatherRules(const CheckOptions& options) {
    CheckRules rules;
    for (const std::string& title : options.deny) rules.common.push_back({title, "--deny"});
    for (const std::string& file : options.rules) {
        const std::vector<CheckRule> read = readRulesFile(file);
        rules.common.insert(rules.common.end(), read.begin(), read.end());
    }
    rules.folders = findFolderRules(options.inputs);
    if (rules.empty())
        throw UsageError(std::string("no rules: give --deny TITLE or --rules FILE, or keep a ") + kFolderRulesName +
                         " file in the folder checked");
    return rules;
}

int checkDocuments(const CheckOptions& options) {
    SelectJob job;
    job.check = true;
    job.faults = parseFaults(options.common.fail, options.common.refuseSuite);
    job.json = options.json;
    job.rules = gatherRules(options);
    // Workers start while the batch is planned, as select's do.
    const std::size_t mostWorkers = std::min(workerCount(options.jobs), WorkerProcess::mostAtOnce());
    std::optional<WorkerStarts> starts;
    if (mayBeBatch(options.inputs) && mostWorkers > 1) {
        const std::size_t ahead = std::min<std::size_t>(mostWorkers, workerCount(0));
        if (const std::size_t count = documentsAtLeast(options.inputs, ahead, options.recursive); count > 1) starts.emplace(count);
    }
    const BatchPlan plan = planBatch({options.inputs, {}, {}, options.recursive});
    job.modulePath = pluginModulePath(options.common.plugin);
    job.batch = true;  // a drawing that cannot be read is reported, and the others are checked
    job.inputs = plan.inputs;
    for (const std::string& note : plan.notes) std::cerr << "dedover: " << note << "\n";

    const bool readsStandardInput =
        std::any_of(plan.items.begin(), plan.items.end(), [](const BatchItem& item) { return item.input == "-"; });
    const std::size_t workers =
        plan.items.size() > 1 && !readsStandardInput ? std::min(mostWorkers, plan.items.size()) : 1;
    std::optional<ParallelBatch> parallel;
    if (workers > 1) parallel.emplace(job, plan.items, workers, starts ? &*starts : nullptr);

    Progress progress(plan.items.size());
    std::size_t problems = 0, unchecked = 0, checked = 0;
    bool incomplete = plan.incomplete, stopped = false;
    for (std::size_t i = 0; i < plan.items.size() && !stopped; ++i) {
        const BatchItem& item = plan.items[i];
        progress.show(i, item.input);
        DocumentOutcome outcome = parallel ? parallel->take(i) : runDocument(job, item);
        progress.clear();
        // A plug-in that will not load: nothing can be checked (status 3, below).
        if (outcome.endStatus == kExitBadInput) throw InputError(outcome.endMessage);
        if (outcome.endStatus != 0) throw CommandEnded(outcome.endStatus, outcome.endMessage);
        if (options.max > 0 && problems + outcome.selected >= options.max) {
            outcome.out = firstLines(outcome.out, options.max - problems);
            outcome.selected = options.max - problems;
            stopped = true;
        }
        printOut(outcome.out);
        std::cerr << outcome.err;
        problems += outcome.selected;
        if (outcome.failed()) ++unchecked, incomplete = true;
        else ++checked;
    }
    progress.clear();
    std::cerr << "dedover: " << checkSummary(checked, problems, unchecked);
    if (stopped) std::cerr << "; stopped after " << counted(options.max, "problem", "problems") << " (--max)";
    std::cerr << "\n";
    if (incomplete) return kExitCheckIncomplete;
    return problems > 0 ? int(kExitCheckProblems) : int(kExitOk);
}

}  // namespace

int runCheck(const CheckOptions& options) {
    setOutputFailureStatus(kExitCheckIncomplete);
    try {
        return checkDocuments(options);
    } catch (const InputError& e) {
        // The plug-in will not load, a folder cannot be read: nothing could be checked.
        std::cerr << "dedover: " << e.what() << "\n";
        return kExitCheckIncomplete;
    }
}

}  // namespace dedover::cli
