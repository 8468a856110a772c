/*
 * Checks one drawing against its rules in a single plug-in run and hands the result back as text
 * and counts. The drawing is loaded, each rule's title is looked up in the plug-in's menu and its
 * filter run, and the selections are gathered, sorted by place and printed a line each. The text
 * travels in the DocumentOutcome, and the check command prints it. A DocumentError or a lack of
 * memory becomes an outcome too, so the other drawings can still be checked.
 */
#include "CheckRun.h"

#include "Drawings.h"
#include "FilterTitles.h"
#include "Reports.h"
#include "StandardInput.h"
#include "ToolErrors.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <tuple>

namespace dedover::cli {

namespace {

struct Problem {
    host::svg::TextPosition place;
    std::size_t rule = 0;  // the rule's place among those run
    std::string locator;
};

// A problem has to stay one line: for --max the check command cuts this output by counting
// newlines.
std::string problemLine(const SelectJob& job, const std::string& file, const std::string& rule, const Problem& p) {
    if (job.json)
        return jsonLine({{"file", file},
                         {"line", p.place.line},
                         {"column", p.place.column},
                         {"rule", rule},
                         {"locator", p.locator}}) +
               "\n";
    return file + ":" + std::to_string(p.place.line) + ":" + std::to_string(p.place.column) + ": " + rule + ": " +
           p.locator + "\n";
}

// What is printed for a drawing that could not be checked.
DocumentOutcome notChecked(const SelectJob& job, const std::string& file, const DocumentError& e) {
    DocumentOutcome outcome;
    if (job.json) outcome.out = jsonLine(documentErrorJson(file, "", e.place())) + "\n";
    outcome.err = "dedover: " + std::string(e.what()) + "\n";
    outcome.badInput = true;
    return outcome;
}

DocumentOutcome checkIn(const SelectJob& job, const BatchItem& item, const std::string& file) {
    DocumentOutcome outcome;
    std::ostringstream err;
    // Loaded first, so that a drawing that cannot be read throws before the plug-in is started.
    host::svg::SvgDocument drawing = loadDrawing(item.input);

    RunReport report;
    std::vector<Problem> problems;
    std::vector<std::string> ran;  // the menu titles run, each once
    PluginRun run(job.modulePath, job.faults, Resources::SharedInProcess);
    report.add(run.startup());
    if (!report.failed()) {
        for (const CheckRule& rule : rulesFor(job.rules, item.input)) {
            host::FilterEntry* filter = nullptr;
            try {
                filter = &findFilter(run.menu(), rule.title);
            } catch (const UsageError& e) {
                // The origin goes in front, as in "rules.txt:3: ", to show where the title was
                // written.
                throw UsageError(rule.origin + ": " + e.what());
            }
            // Compared by the menu's title, not the rule's own: two rules that lead to the same
            // filter run it once, and its problems are not doubled.
            if (std::find(ran.begin(), ran.end(), filter->title) != ran.end()) continue;
            ran.push_back(filter->title);
            FilterResult result = runFilterOn(run, drawing, *filter);
            report.add(result.outcome);
            // What a failed run selected is still selected: those are problems too.
            for (std::size_t i = 0; i < result.selected.size(); ++i)
                problems.push_back({result.places[i], ran.size() - 1, std::move(result.selected[i])});
        }
    }
    // Reached after a failed startup too, so what shutdown reports is in the report before it is
    // printed.
    report.add(run.shutdown());
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        return std::tie(a.place.line, a.place.column, a.rule) < std::tie(b.place.line, b.place.column, b.rule);
    });
    std::string out;
    for (const Problem& p : problems) out += problemLine(job, file, ran[p.rule], p);
    outcome.out = std::move(out);
    outcome.selected = problems.size();
    outcome.requestFailed = printFailures(err, file, report.failures);
    printWarnings(err, run.warnings());
    outcome.err = err.str();
    return outcome;
}

}  // namespace

DocumentOutcome runCheckDocument(const SelectJob& job, const BatchItem& item) {
    // Only the printed name changes. Rules are matched with item.input, and "-" lies in no folder,
    // so standard input gets the common rules alone.
    const std::string file = item.input == "-" ? std::string(kStandardInputName) : item.input;
    try {
        return checkIn(job, item, file);
    } catch (const DocumentError& e) {
        return notChecked(job, file, e);
    } catch (const std::bad_alloc&) {  // the drawing and its run are gone by now
        return notChecked(job, file, outOfMemory(file));
    }
}

}  // namespace dedover::cli
