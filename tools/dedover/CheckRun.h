// One document of a check command: the drawing read once, every rule that
// holds for it run as a filter in one run of the plug-in, and each object a
// rule selects reported as a problem, in the order of the file.
#pragma once

#include "BatchPlan.h"
#include "DocumentRun.h"

namespace dedover::cli {

// The outcome's out holds one line per problem (a JSON object with --json)
// and `selected` counts them; a drawing that cannot be read is reported and
// counted as failed (badInput), in a batch or not. Throws UsageError, with
// where the rule was written, for a rule that names no filter of the menu.
DocumentOutcome runCheckDocument(const SelectJob& job, const BatchItem& item);

}  // namespace dedover::cli
