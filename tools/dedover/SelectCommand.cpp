// dedover select --filter TITLE FILE.svg|DIR... [-r] [-j N] [--output FILE|DIR|-] [--preview FILE|DIR|-] [--json]
//
// One document gets a run of its own: start-up, "AI Get Parameters" and
// "AI Go" for the filter, shut-down; the documents of a batch share a run per
// process where that changes nothing they print or write (SharedPluginRun.h),
// in N worker processes at once (-j), printed in the order of the inputs. A document that cannot be
// read, or whose files cannot be made or written, is reported and, in a
// batch, skipped; anything else that goes wrong ends the command.
#include "BatchPlan.h"
#include "BatchWorkers.h"
#include "Commands.h"
#include "DocumentRun.h"
#include "OutputNames.h"
#include "ParallelBatch.h"
#include "Progress.h"
#include "Reports.h"
#include "SharedPluginRun.h"
#include "StandardOutput.h"
#include "ToolErrors.h"
#include "WorkerProcess.h"


#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

namespace dedover::cli {

int runSelect(const SelectOptions& options) {
    SelectJob job;
    job.faults = parseFaults(options.common.fail, options.common.refuseSuite);
    job.title = options.filter;
    job.json = options.json;
    job.lineNumbers = options.lineNumbers;
    // A batch's workers start while it is planned (not more than there are
    // cores: the batch starts the rest when it has documents for them).
    // Nor more than the descriptors allow, or than there are documents.
    const std::size_t mostWorkers = std::min(workerCount(options.jobs), WorkerProcess::mostAtOnce());
    std::optional<WorkerStarts> starts;
    if (mayBeBatch(options.inputs) && mostWorkers > 1) {
        const std::size_t ahead = std::min<std::size_t>(mostWorkers, workerCount(0));
        if (const std::size_t count = documentsAtLeast(options.inputs, ahead, options.recursive); count > 1) starts.emplace(count);
    }
    refuseMistypedOutputs(options.output, options.preview);
    const BatchPlan plan = planBatch({options.inputs, options.output, options.preview, options.recursive, true});
    job.modulePath = pluginModulePath(options.common.plugin);
    job.batch = plan.batch;
    job.withFileName = options.withFileName.value_or(plan.batch);
    job.previewWidth = options.previewWidth;
    job.inputs = plan.inputs;
    job.selectionToStderr = options.output == kStandardOutput || options.preview == kStandardOutput;
    for (const std::string& note : plan.notes) std::cerr << "dedover: " << note << "\n";

    // One document runs here; a batch in worker processes, unless -j 1.
    // Standard input is this process's own: a batch that reads it (-) runs here.
    const bool readsStandardInput =
        std::any_of(plan.items.begin(), plan.items.end(), [](const BatchItem& item) { return item.input == "-"; });
    const std::size_t workers = plan.batch && !readsStandardInput ? std::min(mostWorkers, plan.items.size()) : 1;
    std::optional<ParallelBatch> parallel;
    if (workers > 1) parallel.emplace(job, plan.items, workers, starts ? &*starts : nullptr);
    // The documents of a batch run here share one run of the plug-in, as a worker's do.
    std::optional<SharedPluginRun> shared;
    if (plan.batch && !parallel) shared.emplace(job);

    Progress progress(plan.items.size(), !options.preview.empty());  // a preview may take a while
    std::size_t selected = 0, failed = 0;
    bool badInput = plan.incomplete, requestFailed = false;
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        const BatchItem& item = plan.items[i];
        progress.show(i, item.input);
        DocumentOutcome outcome = parallel ? parallel->take(i) : runDocument(job, item, shared ? &*shared : nullptr);
        progress.clear();
        if (outcome.endStatus != 0) throw CommandEnded(outcome.endStatus, outcome.endMessage);
        printOut(outcome.out);
        std::cerr << outcome.err;
        if (outcome.failed()) ++failed;
        badInput = badInput || outcome.badInput;
        requestFailed = requestFailed || outcome.requestFailed;
        selected += outcome.selected;
    }
    progress.clear();
    if (shared)
        for (const std::string& said : shared->end()) std::cerr << "dedover: " << said << "\n";
    // The workers end once they have flushed what they wrote to disk.
    if (parallel && !parallel->finish()) badInput = true;
    if (plan.batch) std::cerr << batchSummary(plan.items.size(), selected, failed) << "\n";
    if (badInput) return kExitBadInput;
    return requestFailed ? kExitRequestFailed : kExitOk;
}

}  // namespace dedover::cli
