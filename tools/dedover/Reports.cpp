/*
 * Turns what requests and documents came to into text and JSON. RunReport::add gathers the
 * outcomes, and selectionLines and reportJson read the finished report. Failures go from
 * printFailures through printFailure to answeredText, which words them alike on the error stream
 * and in other texts.
 */
#include "Reports.h"

#include "DialogTranscript.h"

#include "host/core/ResultCodes.h"

namespace dedover::cli {

using host::describeResultCode;

// A failed outcome's dialogs end up in two places: in the run's full list and in the copy kept in
// failures, from which printFailure can show them beside their request.
void RunReport::add(const RequestOutcome& outcome) {
    dialogs.insert(dialogs.end(), outcome.dialogs.begin(), outcome.dialogs.end());
    if (outcome.failed()) failures.push_back(outcome);
}

namespace {

// Counts as std::to_string writes: 0 has one digit, and 120 goes to 12 and then 1, which makes
// three.
std::size_t decimalDigits(std::size_t n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// places may be shorter than selected; an index past its end gets a default position instead of a
// read out of range.
host::svg::TextPosition placeOf(const DocumentReport& report, std::size_t i) {
    return i < report.places.size() ? report.places[i] : host::svg::TextPosition{};
}

}  // namespace

std::string selectionLines(const DocumentReport& report, const std::string& prefix, bool lineNumbers) {
    // This pass must count just what the second one appends. With a prefix of 6 characters, a
    // locator of 2 and place 12:5, that is 6 + 2 + 1 for the newline, then 2 + 1 + 2 for the
    // numbers and colons: 14.
    std::size_t size = 0;
    for (std::size_t i = 0; i < report.selected.size(); ++i) {
        size += prefix.size() + report.selected[i].size() + 1;
        if (lineNumbers) {
            const host::svg::TextPosition place = placeOf(report, i);
            size += decimalDigits(place.line) + decimalDigits(place.column) + 2;
        }
    }
    std::string lines;
    lines.reserve(size);
    for (std::size_t i = 0; i < report.selected.size(); ++i) {
        lines += prefix;
        if (lineNumbers) {
            const host::svg::TextPosition place = placeOf(report, i);
            lines += std::to_string(place.line);
            lines += ':';
            lines += std::to_string(place.column);
            lines += ':';
        }
        lines += report.selected[i];
        lines += '\n';
    }
    return lines;
}

// Starts as an array so that no places give [] and not null.
nlohmann::ordered_json placesJson(const std::vector<host::svg::TextPosition>& places) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const host::svg::TextPosition& place : places) out.push_back({{"line", place.line}, {"column", place.column}});
    return out;
}

nlohmann::ordered_json reportJson(const DocumentReport& report) {
    nlohmann::ordered_json out = {{"file", report.file},
                          {"filter", report.filter},
                          {"code", report.code()},
                          {"selected", report.selected},
                          {"places", placesJson(report.places)},
                          {"dialogs", dialogsJson(report.dialogs)}};
    // The key is there only after a failure, and the check also keeps front() off an empty list.
    if (report.failed()) out["request"] = report.failures.front().request;
    return out;
}

nlohmann::ordered_json documentErrorJson(const std::string& file, const std::string& filter, const FaultPlace& fault) {
    return {{"file", file},
            {"filter", filter},
            {"error",
             {{"file", fault.file.empty() ? file : fault.file},
              {"line", fault.line},
              {"column", fault.column},
              {"message", fault.message}}}};
}

// An indent of -1 keeps it on one line, and non-ASCII text stays UTF-8. With the default error
// handler, invalid UTF-8 would throw. No newline is added at the end.
std::string jsonLine(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string answeredText(const RequestOutcome& outcome) {
    return "\"" + outcome.request + "\" answered " + describeResultCode(outcome.code);
}

void printFailure(std::ostream& err, const std::string& file, const RequestOutcome& failure) {
    err << "dedover: ";
    if (!file.empty()) err << file << ": ";
    err << answeredText(failure);
    // The number is added only where the description is something else, so a code described by its
    // bare number is not printed twice.
    if (describeResultCode(failure.code) != std::to_string(failure.code)) err << " (" << failure.code << ")";
    if (failure.dialogs.empty()) {
        err << "; the plug-in showed no dialog\n";
        return;
    }
    err << "; the plug-in showed:\n" << dialogsText(failure.dialogs);
}

bool printFailures(std::ostream& err, const std::string& file, const std::vector<RequestOutcome>& outcomes) {
    bool any = false;
    for (const RequestOutcome& o : outcomes)
        if (o.failed()) {
            printFailure(err, file, o);
            any = true;
        }
    return any;
}

void printWarnings(std::ostream& err, const std::vector<std::string>& warnings) {
    for (const auto& w : warnings) err << "dedover: warning: " << w << "\n";
}

std::string batchSummary(std::size_t documents, std::size_t selected, std::size_t failed) {
    return std::to_string(documents) + (documents == 1 ? " document, " : " documents, ") + std::to_string(selected) +
           (selected == 1 ? " object selected, " : " objects selected, ") + std::to_string(failed) + " failed";
}

}  // namespace dedover::cli
