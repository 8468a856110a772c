// What the commands print: the selection of one document (lines or one JSON
// object), a failed request with the dialogs it showed, warnings, and the
// summary of a batch.
#pragma once

#include "PluginRun.h"
#include "host/source/SvgError.h"
#include "ToolErrors.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace dedover::cli {

// What the requests of one run of the plug-in come to: those that failed,
// and every dialog shown.
struct RunReport {
    std::vector<RequestOutcome> failures;              // the requests that failed, in order
    std::vector<host::DialogTranscriptEntry> dialogs;  // every dialog the run showed

    bool failed() const { return !failures.empty(); }
    // The first failed request's code; 0 when none failed.
    AIErr code() const { return failed() ? failures.front().code : 0; }
    // Takes in one more request's outcome.
    void add(const RequestOutcome& outcome);
};

// One document's run as the select command reports it.
struct DocumentReport : RunReport {
    std::string file;
    std::string filter;                 // the menu title that ran
    std::vector<std::string> selected;  // locators, in document order
    std::vector<host::svg::TextPosition> places;  // of their elements in the file, by selected's index
};

// The locators, one a line; with a prefix ("poster.svg\t") before each, and
// with lineNumbers the element's "LINE:COLUMN:" after it, as grep -n has them.
// Made at its full size at once (the lines of a large drawing's selection
// are hundreds of MB, room a 32-bit process may have once but not while a
// buffer grows by doubling); throws std::bad_alloc when there is no room.
std::string selectionLines(const DocumentReport& report, const std::string& prefix, bool lineNumbers = false);

// {"file", "filter", "code", "selected", "places", "dialogs"[, "request"]}:
// places holds {"line", "column"} for each of selected (0, 0: no place in
// the file); code and request are those of the first request that failed;
// code is 0 when none did.
nlohmann::ordered_json reportJson(const DocumentReport& report);

// {"file", "filter", "error": {"file", "line", "column", "message"}} for a
// document that could not be read or whose files could not be written; line
// and column are 0 where the fault has no place in the text.
nlohmann::ordered_json documentErrorJson(const std::string& file, const std::string& filter, const FaultPlace& fault);

// [{"line", "column"}, ...]
nlohmann::ordered_json placesJson(const std::vector<host::svg::TextPosition>& places);

// One line of JSON; text the plug-in gave that is not UTF-8 is replaced.
std::string jsonLine(const nlohmann::ordered_json& value);

// "AI Go" answered 'SEGM'
std::string answeredText(const RequestOutcome& outcome);

// dedover: FILE: "AI Go" answered 'SEGM' (1397049165); the plug-in showed:
// <the dialogs>
void printFailure(std::ostream& err, const std::string& file, const RequestOutcome& failure);
// The same for each outcome that failed; whether any did.
bool printFailures(std::ostream& err, const std::string& file, const std::vector<RequestOutcome>& outcomes);

void printWarnings(std::ostream& err, const std::vector<std::string>& warnings);

// "3 documents, 17 objects selected, 1 failed"
std::string batchSummary(std::size_t documents, std::size_t selected, std::size_t failed);

}  // namespace dedover::cli
