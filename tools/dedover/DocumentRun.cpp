#include "DocumentRun.h"

#include "CheckRun.h"
#include "Drawings.h"
#include "FilterTitles.h"
#include "Reports.h"
#include "SharedPluginRun.h"
#include "StandardInput.h"
#include "ToolErrors.h"

#include "host/core/Alongside.h"
#include "host/core/FileNames.h"

#include <filesystem>
#include <new>
#include <optional>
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

// The document as the command names it: "(standard input)" for -, as grep
// names it, in the -H prefix, the JSON lines and the messages alike.
std::string shownName(const BatchItem& item) { return item.input == "-" ? kStandardInputName : item.input; }

// What the command prints of the selection: a JSON line, or the locators.
std::string selectionText(const SelectJob& job, const BatchItem& item, const DocumentReport& report) {
    if (job.json) return jsonLine(reportJson(report)) + "\n";
    return selectionLines(report, job.withFileName ? shownName(item) + "\t" : "", job.lineNumbers);
}

struct Selected {
    DocumentReport report;  // without the locators, which are in text
    std::string text;       // see selectionText
    std::size_t count = 0;  // objects selected
    // When the selection was made but its preview could not be (the renderer
    // refused it or failed): why. The selection is still printed.
    std::optional<DocumentError> filesFailed;
};

// The selection's JSON line with the error that kept its files from being written.
std::string withError(const std::string& line, const BatchItem& item, const std::string& title, const FaultPlace& fault) {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(line);
    json["error"] = documentErrorJson(shownName(item), title, fault)["error"];
    return jsonLine(json) + "\n";
}

// The requests for one document in a run of the plug-in of its own:
// "Startup", the filter, "Shutdown". The filter is found in the menu before
// the drawing is read (a title not in the menu ends the command before any
// drawing is read) unless `drawing` was read already. Throws UsageError when
// the menu has no such filter, DocumentError when the drawing cannot be read;
// `title` is the menu's own once the menu had it. The selection is left in
// `filtered` (FilterResult::selection), not yet described.
void requestAlone(const SelectJob& job, const BatchItem& item, std::optional<host::svg::SvgDocument>& drawing,
                  DocumentReport& report, FilterResult& filtered, std::vector<std::string>& warnings,
                  std::string& title) {
    PluginRun run(job.modulePath, job.faults, Resources::SharedInProcess);
    report.add(run.startup());
    host::FilterEntry* filter = nullptr;
    if (!report.failed()) {
        filter = &findFilter(run.menu(), job.title);
        title = report.filter = filter->title;
    }
    if (!drawing) drawing.emplace(loadDrawing(item.input));
    if (filter) {
        filtered = runFilterOn(run, *drawing, *filter, job.places(), Describe::Later);
        report.add(filtered.outcome);
    }
    report.add(run.shutdown());
    warnings = run.warnings();
}

// The requests for one document: in the batch's shared run where it may
// (SharedPluginRun.h), else alone. `drawing` is the document as read.
void request(const SelectJob& job, const BatchItem& item, std::optional<host::svg::SvgDocument>& drawing,
             DocumentReport& report, FilterResult& filtered, std::vector<std::string>& warnings,
             SharedPluginRun* shared, std::string& title) {
    if (shared && item.input != "-" && shared->mayShare()) {
        drawing.emplace(loadDrawing(item.input));
        std::string menuTitle;
        switch (shared->runFilter(*drawing, filtered, menuTitle, Describe::Later)) {
        case SharedPluginRun::Filtered::Shared:
            title = report.filter = menuTitle;
            report.add(filtered.outcome);
            return;
        case SharedPluginRun::Filtered::RunAgain:
            filtered = {};
            drawing.reset();  // the marks it may carry go with it; read again below
            break;
        case SharedPluginRun::Filtered::Alone: break;
        }
    }
    requestAlone(job, item, drawing, report, filtered, warnings, title);
    if (shared) shared->ranAlone(!report.failed() && report.dialogs.empty() && warnings.empty());
}

// From how many selected objects the selection's locators are made while
// the marked copy is written, on a thread of its own: below, both together
// take less than a thread's start. Not in a 32-bit process: there the
// locators and the text of a selection of millions fill most of the address
// space, which then has no room for the marking's own tables beside them.
constexpr std::size_t kDescribedAlongsideFrom = 1 << 14;
constexpr bool kRoomForBoth = sizeof(void*) >= 8;

// Runs the filter on one drawing and writes its files when every request
// succeeded. Throws UsageError when the menu has no such filter,
// DocumentError when the drawing cannot be read or its files written;
// `title` is the menu's own once the menu had it. The selection's text is
// made while the files are written (they read the drawing, the text its
// locators): of a large selection, the files on a thread of their own,
// where the marked copy goes to a file and is not held whole.
Selected selectIn(const SelectJob& job, const BatchItem& item, std::vector<std::string>& warnings,
                  SharedPluginRun* shared, std::string& title) {
    Selected selected;
    DocumentReport& report = selected.report;
    report.file = shownName(item);
    report.filter = job.title;
    std::optional<host::svg::SvgDocument> drawing;
    FilterResult filtered;
    request(job, item, drawing, report, filtered, warnings, shared, title);

    std::string note;
    std::optional<PreviewError> previewFailed;
    const bool writing = drawing && !report.failed();  // the report is the describing thread's from here
    const auto writeFiles = [&] {
        if (!writing) return;
        if (item.makeFolders) makeFolders(item);
        host::svg::PreviewOptions preview;
        preview.width = job.previewWidth;
        host::svg::OutputGuard guard;
        guard.inputs = &job.inputs;
        guard.newFileMode = host::svg::newFileMode(item.input == "-" ? std::string() : item.input);
        try {
            note = writeDrawingFiles(*drawing, item.output, item.preview, preview, guard, item.outputNew);
        } catch (const PreviewError& e) {
            previewFailed = e;
        }
    };
    const bool apart = kRoomForBoth && filtered.selection.size() >= kDescribedAlongsideFrom && !item.output.empty() &&
                       item.output != kStandardOutput && item.preview != kStandardOutput;
    host::Alongside files(writeFiles, apart ? host::Alongside::Where::OwnThread : host::Alongside::Where::Here);
    if (drawing) describeSelection(*drawing, filtered, job.places());
    report.selected = std::move(filtered.selected);
    report.places = std::move(filtered.places);
    selected.text = selectionText(job, item, report);
    selected.count = report.selected.size();
    std::vector<std::string>().swap(report.selected);
    std::vector<host::svg::TextPosition>().swap(report.places);
    files.join();

    if (!note.empty()) warnings.push_back(item.preview + ": " + note);
    if (previewFailed) {
        selected.filesFailed = *previewFailed;
        if (job.json) selected.text = withError(selected.text, item, title, previewFailed->place());
    }
    return selected;
}

}  // namespace

namespace {

// `title`: the menu's, when the run had found it; else the title as given.
DocumentOutcome unreadableAs(const SelectJob& job, const BatchItem& item, const std::string& title,
                             const DocumentError& error, const std::vector<std::string>& warnings) {
    DocumentOutcome outcome;
    std::ostringstream out, err;
    if (job.json) (job.selectionToStderr ? err : out) << jsonLine(documentErrorJson(shownName(item), title, error.place())) << "\n";
    err << "dedover: " << error.what() << "\n";
    printWarnings(err, warnings);
    outcome.out = out.str();
    outcome.err = err.str();
    outcome.badInput = true;
    return outcome;
}

}  // namespace

DocumentOutcome unreadable(const SelectJob& job, const BatchItem& item, const DocumentError& error,
                           const std::vector<std::string>& warnings) {
    return unreadableAs(job, item, job.title, error, warnings);
}

DocumentOutcome runDocument(const SelectJob& job, const BatchItem& item, SharedPluginRun* shared) {
    if (job.check) return runCheckDocument(job, item);
    DocumentOutcome outcome;
    std::ostringstream err;
    std::vector<std::string> warnings;
    Selected selected;
    std::optional<DocumentError> error;
    std::string title = job.title;  // the menu's, once the plug-in's menu had it
    try {
        selected = selectIn(job, item, warnings, shared, title);
    } catch (const DocumentError& e) {
        error = e;
    } catch (const std::bad_alloc&) {  // the drawing and its run are gone by now
        error = outOfMemory(item.input == "-" ? kStandardInputName : item.input);
    }
    if (error) {
        if (!job.batch && !job.json) throw *error;
        return unreadableAs(job, item, title, *error, warnings);
    }
    if (job.selectionToStderr) err << selected.text;
    else outcome.out = std::move(selected.text);  // nothing else goes to standard output
    outcome.requestFailed = printFailures(err, shownName(item), selected.report.failures);
    if (selected.filesFailed) {
        err << "dedover: " << selected.filesFailed->what() << "\n";
        outcome.badInput = true;
    }
    printWarnings(err, warnings);
    outcome.selected = selected.count;
    outcome.err = err.str();
    return outcome;
}

DocumentOutcome runDocumentKeepingEnd(const SelectJob& job, const BatchItem& item, SharedPluginRun* shared) {
    try {
        return runDocument(job, item, shared);
    } catch (...) {
        const CommandEnd end = commandEndOf(std::current_exception());
        DocumentOutcome ended;
        ended.endStatus = end.status;
        ended.endMessage = end.message;
        return ended;
    }
}

}  // namespace dedover::cli
