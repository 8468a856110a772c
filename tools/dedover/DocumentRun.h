// One document of a select command: read, the filter run on it in a run of
// the plug-in of its own, its files written, and everything the command
// prints for it, kept so that the serial run prints it as it goes and a
// worker process hands it to the parent, which prints it in input order.
#pragma once

#include "BatchPlan.h"
#include "CheckRules.h"
#include "Drawings.h"
#include "FaultArguments.h"
#include "ToolErrors.h"

#include "host/output/OutputFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dedover::cli {

class SharedPluginRun;

// What is the same for every document of the command.
struct SelectJob {
    std::string modulePath;
    FaultSettings faults;
    std::string title;
    bool json = false;
    bool batch = false;              // lines begin with the file name; an unreadable document does not end the command
    bool selectionToStderr = false;  // the standard output takes the marked drawing (--output -)
    bool withFileName = false;       // lines begin with the file name and a tab (-H; the default in a batch)
    bool lineNumbers = false;        // each locator after its element's LINE:COLUMN: (-n)
    int previewWidth = 0;            // --preview-width; 0: the drawing's own size
    // The check command: its rules run instead of `title` (CheckRun.h).
    bool check = false;
    CheckRules rules;
    host::svg::ProtectedFiles inputs;  // every input of the command: no output may take its place

    // Whether what is printed gives each object's line and column.
    Places places() const { return json || lineNumbers ? Places::Found : Places::Skipped; }
};

struct DocumentOutcome {
    std::string out;  // for standard output
    std::string err;  // for standard error
    std::size_t selected = 0;
    bool badInput = false;       // it could not be read, or its files not written
    bool requestFailed = false;  // a request answered a code other than 0
    // When something that is not this document's alone went wrong (a title
    // not in the menu, a plug-in that will not load): the command ends with
    // this status and message, as the serial run's exception would end it.
    int endStatus = 0;
    std::string endMessage;

    bool failed() const { return badInput || requestFailed; }
};

// Runs the filter on one document (for a check, its rules: runCheckDocument).
// In a batch, or with --json (whose line for it says why), a document that cannot be read or written, or that runs out
// of memory, is reported in the outcome; otherwise DocumentError is thrown.
// UsageError and InputError end the command, and so does anything else (an
// internal error). With `shared`, the requests run in the batch's shared run
// of the plug-in where they may (SharedPluginRun.h); else in one of their own.
DocumentOutcome runDocument(const SelectJob& job, const BatchItem& item, SharedPluginRun* shared = nullptr);

// What is printed for a document that cannot be read or written: with
// --json its error line, then the message and the warnings on standard error.
DocumentOutcome unreadable(const SelectJob& job, const BatchItem& item, const DocumentError& error,
                           const std::vector<std::string>& warnings = {});

// The same, with what would end the command kept in the outcome (endStatus).
DocumentOutcome runDocumentKeepingEnd(const SelectJob& job, const BatchItem& item, SharedPluginRun* shared = nullptr);

}  // namespace dedover::cli
