// dedover report FILE.svg|DIR|-... -o FILE.html|DIR [-r]
//
// One self-contained HTML page per drawing (ReportPage.h): the drawing as the
// preview renders it, every filter of the menu with its count, and the boxes
// of what the chosen one selects. A folder (or several drawings) gives a page
// per drawing in the output folder, its tree mirrored, and index.html.
#include "BatchPlan.h"
#include "Commands.h"
#include "PluginRun.h"
#include "ReportData.h"
#include "ReportPage.h"
#include "StandardOutput.h"
#include "ToolErrors.h"

#include "host/core/FileNames.h"
#include "host/output/OutputFile.h"

#include <filesystem>
#include <iostream>

namespace dedover::cli {

namespace {

namespace fs = std::filesystem;

// A drawing's page in a folder of pages: its name with ".html" after it
// (x.svg and x.svgz in one folder get pages of their own).
std::string pageName(const BatchItem& item, bool batch) {
    if (!batch) return item.output;
    return item.output + ".html";
}

void writePage(const std::string& input, const std::string& path, const std::string& page,
               const host::svg::ProtectedFiles& inputs) {
    if (path == kStandardOutput) {
        host::svg::writeStandardOutput(page);
        return;
    }
    host::svg::refuseToOverwrite(input == "-" ? std::string() : input, path);
    const fs::path folder = host::pathOf(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) throw DocumentError(folder.generic_u8string() + ": cannot create the directory: " + ec.message());
    host::svg::OutputGuard guard;
    guard.inputs = &inputs;  // no input, by any name, however it came to be there
    host::svg::writeFilesAtomically({{path, page}}, guard);
}

}  // namespace

int runReport(const ReportOptions& options) {
    const FaultSettings faults = parseFaults(options.common.fail, options.common.refuseSuite);
    const BatchPlan plan = planBatch({options.inputs, options.output, {}, options.recursive});
    const std::string modulePath = pluginModulePath(options.common.plugin);
    for (const std::string& note : plan.notes) std::cerr << "dedover: " << note << "\n";
    if (plan.batch && options.output == kStandardOutput)
        throw UsageError("--output -: one page goes to the standard output, and these are several drawings");

    std::vector<IndexEntry> index;
    bool badInput = plan.incomplete, requestFailed = false;
    for (const BatchItem& item : plan.items) {
        IndexEntry entry;
        entry.file = item.input;
        const std::string page = pageName(item, plan.batch);
        try {
            ReportDrawing drawing;
            try {
                drawing = collectReport(modulePath, faults, item.input);
            } catch (const std::bad_alloc&) {  // the drawing and its run are gone by now
                throw outOfMemory(item.input);
            }
            for (const ReportFilter& f : drawing.filters) entry.counts.emplace_back(f.title, f.count);
            try {
                writePage(item.input, page, reportPage(drawing), plan.inputs);
            } catch (const host::svg::SvgError& e) {
                throw DocumentError(e.what(), {e.file(), e.line(), e.column(), e.message()});
            }
            entry.page = plan.batch ? host::pathOf(page).lexically_relative(host::pathOf(options.output)).generic_u8string() : page;
            if (page != kStandardOutput) printOut(page + "\n");
            if (printFailures(std::cerr, item.input, drawing.requests.failures)) {
                requestFailed = true;
                entry.problem = answeredText(drawing.requests.failures.front());
            }
            for (const std::string& note : drawing.notes) std::cerr << "dedover: " << item.input << ": " << note << "\n";
        } catch (const DocumentError& e) {
            if (!plan.batch) throw;
            std::cerr << "dedover: " << e.what() << "\n";
            entry.problem = e.place().message;
            badInput = true;
        }
        index.push_back(std::move(entry));
    }
    if (plan.batch) {
        std::string title;
        for (const std::string& input : options.inputs) title += (title.empty() ? "" : ", ") + input;
        const std::string indexPath = host::joinName(options.output, "index.html");
        try {
            writePage("", indexPath, indexPage(title, index), plan.inputs);
        } catch (const host::svg::SvgError& e) {
            throw InputError(e.what());
        }
        printOut(indexPath + "\n");
        std::cerr << "dedover: " << index.size() << " drawings, index: " << indexPath << "\n";
    }
    if (badInput) return kExitBadInput;
    return requestFailed ? kExitRequestFailed : kExitOk;
}

}  // namespace dedover::cli
