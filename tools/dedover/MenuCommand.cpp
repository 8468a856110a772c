// dedover menu [--document FILE] [--json]: the Filter menu as the plug-in
// built it at start-up, and which items the host shows enabled.
#include "Commands.h"
#include "Drawings.h"
#include "Reports.h"
#include "StandardOutput.h"
#include "ToolErrors.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>

namespace dedover::cli {

namespace {

struct MenuLine {
    std::string category;
    std::string title;
    bool enabled = false;
};

// Copies the names and titles, so the lines can still be printed after the plug-in has shut down.
// Enabled is worked out from the session's conditions at this moment, so a document must be opened
// before this call.
std::vector<MenuLine> menuLines(host::PluginSession& session) {
    std::vector<MenuLine> lines;
    for (const host::MenuGroup* group : session.menu().groups())
        for (const host::MenuItem* item : group->items)
            lines.push_back({group->name, item->text, host::FilterMenu::isEnabled(*item, session.conditions())});
    return lines;
}

void printMenu(std::ostream& out, const std::vector<MenuLine>& lines) {
    std::size_t width = 0;
    // The widest title sets the column: with titles of 17 and 13 bytes, the shorter is followed by
    // 17 - 13 + 2 = 6 spaces. The bash completion's sed expression reads these lines.
    for (const auto& l : lines) width = std::max(width, l.title.size());
    // Null until the first line, so that one gets its heading whatever its category is. Only
    // neighbours are compared, so a category that returns after another is headed again.
    const std::string* category = nullptr;
    for (const auto& l : lines) {
        if (!category || *category != l.category) out << l.category << "\n";
        category = &l.category;
        out << "  " << l.title << std::string(width - l.title.size() + 2, ' ') << (l.enabled ? "enabled" : "disabled")
            << "\n";
    }
}

nlohmann::ordered_json menuJson(const std::string& document, const std::vector<MenuLine>& lines) {
    // Made an array from the start, so an empty menu is written as [] and not null; a missing
    // document is written as null.
    nlohmann::ordered_json filters = nlohmann::ordered_json::array();
    for (const auto& l : lines) filters.push_back({{"category", l.category}, {"title", l.title}, {"enabled", l.enabled}});
    return {{"document", document.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(document)}, {"filters", filters}};
}

}  // namespace

int runMenu(const MenuOptions& options) {
    const FaultSettings faults = parseFaults(options.common.fail, options.common.refuseSuite);
    std::optional<host::svg::SvgDocument> drawing;
    if (!options.document.empty()) drawing = loadDrawing(options.document);

    PluginRun run(pluginModulePath(options.common.plugin), faults);
    const RequestOutcome startup = run.startup();
    if (drawing) run.session().openDocument(std::move(drawing->document));
    // Read after the document is opened and before shutdown, while the session's menu is still in
    // use. A failed start-up does not stop the listing; it is reported below and sets the exit
    // status.
    const std::vector<MenuLine> lines = menuLines(run.session());
    const RequestOutcome shutdown = run.shutdown();

    std::ostringstream text;
    if (options.json) text << jsonLine(menuJson(options.document, lines)) << "\n";
    else printMenu(text, lines);
    printOut(text.str());
    const bool failed = printFailures(std::cerr, "", {startup, shutdown});
    printWarnings(std::cerr, run.warnings());
    return failed ? kExitRequestFailed : kExitOk;
}

}  // namespace dedover::cli
