// dedover select --filter TITLE FILE.svg... [--output FILE|DIR] [--preview FILE|DIR] [--json]
//
// Each document gets a run of its own: start-up, "AI Get Parameters" and
// "AI Go" for the filter, shut-down. A document that cannot be read, or
// whose files cannot be made or written, is reported and, in a batch,
// skipped; anything else that goes wrong ends the command.
#include "BatchPlan.h"
#include "Commands.h"
#include "Drawings.h"
#include "FilterTitles.h"
#include "Progress.h"
#include "Reports.h"
#include "ToolErrors.h"

#include <iostream>

namespace dedover::cli {

namespace {

struct SelectJob {
    std::string modulePath;
    FaultSettings faults;
    std::string title;
    host::svg::PreviewOptions preview;
};

// Runs the filter on one drawing and writes its files when every request
// succeeded. Throws UsageError when the menu has no such filter.
DocumentReport selectIn(const SelectJob& job, const BatchItem& item, host::svg::SvgDocument& drawing,
                        std::vector<std::string>& warnings) {
    DocumentReport report;
    report.file = item.input;
    report.filter = job.title;

    PluginRun run(job.modulePath, job.faults);
    report.add(run.startup());
    if (!report.failed()) {
        host::FilterEntry& filter = findFilter(run.menu(), job.title);
        report.filter = filter.title;
        FilterResult result = runFilterOn(run, drawing, filter);
        report.add(result.outcome);
        report.selected = std::move(result.selected);
    }
    report.add(run.shutdown());
    warnings = run.warnings();

    if (!report.failed()) {
        const std::string note = writeDrawingFiles(drawing, item.output, item.preview, job.preview);
        if (!note.empty()) warnings.push_back(item.preview + ": " + note);
    }
    return report;
}

}  // namespace

int runSelect(const SelectOptions& options) {
    SelectJob job;
    job.faults = parseFaults(options.common.fail, options.common.refuseSuite);
    job.title = options.filter;
    job.preview.width = options.previewWidth;
    const BatchPlan plan = planBatch(options.inputs, options.output, options.preview);
    job.modulePath = pluginModulePath(options.common.plugin);

    Progress progress(plan.items.size());
    std::size_t selected = 0, failed = 0;
    bool badInput = false, requestFailed = false;
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        const BatchItem& item = plan.items[i];
        progress.show(i, item.input);
        std::vector<std::string> warnings;
        DocumentReport report;
        try {
            host::svg::SvgDocument drawing = loadDrawing(item.input);
            report = selectIn(job, item, drawing, warnings);
        } catch (const DocumentError& e) {
            progress.clear();
            if (options.json) {
                std::cout << jsonLine(documentErrorJson(item.input, job.title, e.place())) << "\n";
                std::cout.flush();
            }
            if (!plan.batch) throw;
            std::cerr << "dedover: " << e.what() << "\n";
            printWarnings(std::cerr, warnings);
            badInput = true;
            ++failed;
            continue;
        }
        progress.clear();
        if (options.json) std::cout << jsonLine(reportJson(report)) << "\n";
        else printSelection(std::cout, report, options.withFileName.value_or(plan.batch) ? item.input + "\t" : "");
        std::cout.flush();
        if (printFailures(std::cerr, item.input, report.failures)) {
            requestFailed = true;
            ++failed;
        }
        printWarnings(std::cerr, warnings);
        selected += report.selected.size();
    }
    progress.clear();
    if (plan.batch) std::cerr << batchSummary(plan.items.size(), selected, failed) << "\n";
    if (badInput) return kExitBadInput;
    return requestFailed ? kExitRequestFailed : kExitOk;
}

}  // namespace dedover::cli
