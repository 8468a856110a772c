// What a report page shows of one drawing: its picture as the preview
// renders it (with nothing selected), and for each filter of the menu, in
// the menu's order, the objects it selects with their places, kinds and
// boxes in the picture. Collected in one run of the plug-in.
#pragma once

#include "FaultArguments.h"
#include "Reports.h"

#include "host/marking/SvgPreview.h"
#include "host/source/SvgError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dedover::cli {

struct ReportObject {
    std::string locator;
    host::svg::TextPosition place;          // of its element's start tag (0, 0: none)
    std::string kind;                       // "path <circle>", "group <g>", "guide", ...
    std::optional<host::svg::PreviewBox> box;  // none: it draws nothing there, or past the bound
};

struct ReportFilter {
    std::string title;                 // the menu's own
    std::size_t count = 0;             // objects selected
    std::vector<ReportObject> objects;  // the first ReportBounds::maxObjectsPerFilter of them
    std::string failure;               // "\"AI Go\" answered 'SEGM'"; empty when it ran
};

struct ReportDrawing {
    std::string file;     // as named
    std::string png;      // the picture; empty when there is none (notes say why)
    int width = 0, height = 0;
    std::vector<ReportFilter> filters;
    std::vector<std::string> notes;  // what the page leaves out, and why
    RunReport requests;              // the requests that failed
};

struct ReportBounds {
    std::size_t maxObjectsPerFilter = 10000;  // listed and boxed on the page; the count says how many there are
};

// Reads the drawing and runs every filter of the menu on it. Throws
// DocumentError when it cannot be read, UsageError and InputError as
// select's run does.
ReportDrawing collectReport(const std::string& modulePath, const FaultSettings& faults, const std::string& input,
                            const ReportBounds& bounds = {});

}  // namespace dedover::cli
