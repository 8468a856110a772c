#include "DocumentRun.h"

#include "Drawings.h"
#include "FilterTitles.h"
#include "Reports.h"
#include "ToolErrors.h"

#include "host/core/FileNames.h"

#include <filesystem>
#include <sstream>

namespace dedover::cli {

namespace {

// The folders a batch's mirror needs for this document's files.
void makeFolders(const BatchItem& item) {
    for (const std::string* file : {&item.output, &item.preview}) {
        if (file->empty() || *file == kStandardOutput) continue;
        const std::filesystem::path folder = host::pathOf(*file).parent_path();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) throw DocumentError(folder.generic_u8string() + ": cannot create the directory: " + ec.message());
    }
}

// Runs the filter on one drawing and writes its files when every request
// succeeded. Throws UsageError when the menu has no such filter.
DocumentReport selectIn(const SelectJob& job, const BatchItem& item, host::svg::SvgDocument& drawing,
                        std::vector<std::string>& warnings) {
    DocumentReport report;
    report.file = item.input;
    report.filter = job.title;

    PluginRun run(job.modulePath, job.faults, Resources::SharedInProcess);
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
        if (item.makeFolders) makeFolders(item);
        host::svg::PreviewOptions preview;
        preview.width = job.previewWidth;
        const std::string note = writeDrawingFiles(drawing, item.output, item.preview, preview);
        if (!note.empty()) warnings.push_back(item.preview + ": " + note);
    }
    return report;
}

}  // namespace

DocumentOutcome runDocument(const SelectJob& job, const BatchItem& item) {
    DocumentOutcome outcome;
    std::ostringstream out, err;
    std::vector<std::string> warnings;
    DocumentReport report;
    try {
        host::svg::SvgDocument drawing = loadDrawing(item.input);
        report = selectIn(job, item, drawing, warnings);
    } catch (const DocumentError& e) {
        if (!job.batch && !job.json) throw;
        if (job.json) (job.selectionToStderr ? err : out) << jsonLine(documentErrorJson(item.input, job.title, e.place())) << "\n";
        err << "dedover: " << e.what() << "\n";
        printWarnings(err, warnings);
        outcome.out = out.str();
        outcome.err = err.str();
        outcome.badInput = true;
        return outcome;
    }
    std::ostream& selection = job.selectionToStderr ? err : out;
    if (job.json) selection << jsonLine(reportJson(report)) << "\n";
    else printSelection(selection, report, job.withFileName ? item.input + "\t" : "");
    outcome.requestFailed = printFailures(err, item.input, report.failures);
    printWarnings(err, warnings);
    outcome.selected = report.selected.size();
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

DocumentOutcome runDocumentKeepingEnd(const SelectJob& job, const BatchItem& item) {
    try {
        return runDocument(job, item);
    } catch (const UsageError& e) {
        DocumentOutcome ended;
        ended.endStatus = kExitUsage;
        ended.endMessage = e.what();
        return ended;
    } catch (const std::exception& e) {
        DocumentOutcome ended;
        ended.endStatus = kExitBadInput;
        ended.endMessage = e.what();
        return ended;
    }
}

}  // namespace dedover::cli
