// The dialogs a request showed, as the headless host recorded them: as text
// for a person and as JSON for a program.
#pragma once

#include "host/dialogs/HeadlessDialogBackend.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dedover::cli {

// One dialog:
//   Error Dialog (template 16051): "Error"
//     [1] Button  "OK"
//     [2] Static  "The filter cannot complete because a layer is locked or invisible."
//     [3] Static  "SEGM"
//     closed by item 1
std::string dialogText(const host::DialogTranscriptEntry& dialog);
std::string dialogsText(const std::vector<host::DialogTranscriptEntry>& dialogs);

// {"template", "name", "title", "items": [{"id", "class", "text"[, "picture"]}],
//  "closedBy"[, "violation"][, "failure"]}
nlohmann::ordered_json dialogJson(const host::DialogTranscriptEntry& dialog);
nlohmann::ordered_json dialogsJson(const std::vector<host::DialogTranscriptEntry>& dialogs);

}  // namespace dedover::cli
