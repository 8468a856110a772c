// dedover demo FILE [--out DIR]: every filter of the menu in turn on one
// drawing, in one run of the plug-in; a table of what each selected, and for
// each filter a marked SVG and a preview in DIR (select-open-paths.svg/.png).
#include "Commands.h"
#include "Drawings.h"
#include "FilterTitles.h"
#include "Reports.h"
#include "StandardOutput.h"
#include "ToolErrors.h"

#include "host/core/FileNames.h"
#include "host/output/OutputFile.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace dedover::cli {

namespace fs = std::filesystem;

namespace {

// The file names of a filter, as the closing line shows them.
const char* const kExampleTitle = "Select Open Paths";

struct DemoRow {
    std::string title;
    FilterResult result;
};

// The locators joined with ", ", wrapped to lines of at most `width`
// characters, continuation lines indented by `indent`.
std::string wrapped(const std::vector<std::string>& words, std::size_t indent, std::size_t width) {
    std::string out, line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = words[i] + (i + 1 < words.size() ? "," : "");
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

void printTable(std::ostream& out, const std::vector<DemoRow>& rows) {
    std::size_t titleWidth = 6;
    for (const auto& r : rows) titleWidth = std::max(titleWidth, r.title.size());
    const std::size_t indent = titleWidth + 2 + 5 + 2;
    out << "Filter" << std::string(titleWidth - 6 + 2, ' ') << "Count  Selected\n";
    for (const auto& r : rows) {
        const std::string count = std::to_string(r.result.selected.size());
        out << r.title << std::string(titleWidth - r.title.size() + 2, ' ') << std::string(5 - std::min<std::size_t>(5, count.size()), ' ')
            << count << "  ";
        if (r.result.outcome.failed()) out << "(" << answeredText(r.result.outcome) << ") ";
        out << (r.result.selected.empty() ? std::string("-") : wrapped(r.result.selected, indent, 110)) << "\n";
    }
}

// The marked SVG and the preview of each filter of the menu.
std::vector<std::string> demoFiles(const std::string& outDir, host::FilterMenu& menu) {
    std::vector<std::string> files;
    for (host::FilterEntry* filter : menu.filters()) {
        const std::string base = host::joinName(outDir, titleSlug(filter->title));
        files.push_back(base + ".svg");
        files.push_back(base + ".png");
    }
    return files;
}

// No file the demo writes or clears is the drawing it reads, by any name.
void refuseToTouchInput(const std::vector<std::string>& files, const std::string& input) {
    const auto inputId = host::svg::fileIdentity(input);
    for (const std::string& file : files) {
        const auto id = host::svg::fileIdentity(file);
        if ((inputId && id && *id == *inputId) || host::svg::placeKey(file) == host::svg::placeKey(input))
            throw UsageError("--out: " + file + " would overwrite the input " + input);
    }
}

// Clears what an earlier demo wrote for a filter that failed now: a regular
// file only (a link, and what it leads to, stay) and never the input.
void removeStaleFile(const std::string& file, const std::string& input) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(host::pathOf(file), ec))) return;
    const auto id = host::svg::fileIdentity(file), inputId = host::svg::fileIdentity(input);
    if (id && inputId && *id == *inputId) return;
    fs::remove(host::pathOf(file), ec);
}

}  // namespace

int runDemo(const DemoOptions& options) {
    const FaultSettings faults = parseFaults(options.common.fail, options.common.refuseSuite);
    host::svg::SvgDocument drawing = loadDrawing(options.input);
    std::error_code ec;
    fs::create_directories(host::pathOf(options.outDir), ec);
    if (ec) throw InputError(options.outDir + ": cannot create the directory: " + ec.message());

    PluginRun run(pluginModulePath(options.common.plugin), faults);
    const RequestOutcome startup = run.startup();
    if (startup.failed()) {
        printFailures(std::cerr, options.input, {startup, run.shutdown()});
        return kExitRequestFailed;
    }

    refuseToTouchInput(demoFiles(options.outDir, run.menu()), options.input);

    std::vector<DemoRow> rows;
    bool failed = false;
    for (host::FilterEntry* filter : run.menu().filters()) {
        DemoRow row{filter->title, runFilterOn(run, drawing, *filter)};
        const std::string base = host::joinName(options.outDir, titleSlug(filter->title));
        if (row.result.outcome.failed()) {
            printFailure(std::cerr, options.input + " (" + filter->title + ")", row.result.outcome);
            failed = true;
            // No files for a filter that failed, not even those of an earlier demo.
            removeStaleFile(base + ".svg", options.input);
            removeStaleFile(base + ".png", options.input);
        } else {
            host::svg::PreviewOptions preview;
            preview.width = options.previewWidth;
            const std::string picture = host::svg::previewsSupported() ? base + ".png" : std::string();
            const std::string note = writeDrawingFiles(drawing, base + ".svg", picture, preview);
            if (!note.empty()) printWarnings(std::cerr, {base + ".png: " + note});
        }
        rows.push_back(std::move(row));
    }
    const RequestOutcome shutdown = run.shutdown();

    std::ostringstream text;
    printTable(text, rows);
    if (host::svg::previewsSupported())
        text << "\nA marked SVG and a preview PNG per filter are in " << options.outDir << "/ ("
             << titleSlug(kExampleTitle) << ".svg, " << titleSlug(kExampleTitle) << ".png, ...)\n";
    else
        text << "\nA marked SVG per filter is in " << options.outDir << "/ (" << titleSlug(kExampleTitle)
             << ".svg, ...); previews need the Linux build\n";
    printOut(text.str());
    if (printFailures(std::cerr, options.input, {shutdown})) failed = true;
    printWarnings(std::cerr, run.warnings());
    return failed ? kExitRequestFailed : kExitOk;
}

}  // namespace dedover::cli
