// The drawings the tool works on: an SVG file read into a host document, a
// filter run on it, and the marked SVG and the preview written from it.
#pragma once

#include "PluginRun.h"

#include "host/mapping/SvgDocument.h"
#include "host/marking/SvgPreview.h"
#include "host/source/SvgError.h"
#include "host/output/OutputFile.h"

#include <string>
#include <vector>

namespace dedover::cli {

// Reads an SVG file; "-" reads standard input. Throws DocumentError naming the file (and the line and
// column of the fault, where it has one).
host::svg::SvgDocument loadDrawing(const std::string& path);

struct FilterResult {
    RequestOutcome outcome;             // of the last request sent for the filter
    std::vector<std::string> selected;  // locators of the selected objects, in document order
    // Where each one's element stands in the file ({0, 0}: nowhere), by
    // selected's index; empty when they were not asked for (Places::Skipped).
    std::vector<host::svg::TextPosition> places;
    // The selected objects themselves, in document order: the drawing's, while it lives.
    std::vector<host::Art*> selection;
};

// Whether FilterResult::places is filled: finding them walks the text up to
// the last selected element, which a plain list of locators does without.
enum class Places { Found, Skipped };

// Whether runFilterOn makes the selection's locators (and places) itself,
// or leaves them to describeSelection, as a caller does that makes them
// while the marked copy is written.
enum class Describe { Now, Later };

// Opens the drawing in the host, runs the filter on it, and takes the
// document back (with the selection the plug-in left) when it is done.
FilterResult runFilterOn(PluginRun& run, host::svg::SvgDocument& drawing, host::FilterEntry& filter,
                         Places places = Places::Found, Describe describe = Describe::Now);

// Fills result.selected (and places) from result.selection.
void describeSelection(const host::svg::SvgDocument& drawing, FilterResult& result, Places places);

// The drawing with every selected element marked (to output), and a PNG in
// which the selection stands out (to preview); an empty path writes nothing,
// and kStandardOutput (BatchPlan.h) the standard output, after the other file.
// Both are made before either is written, and either both take their places
// or neither does; `guard` says what they may not replace and the permissions
// of new ones (OutputFile.h). Returns what the preview says of the boxes it could not
// draw (empty when it drew them all, or when there is no preview). Throws
// DocumentError naming the file that could not be made or written.
// `outputNew`: nothing had the output's name when the run was planned
// (BatchItem::outputNew); a marked copy alone is then first written as a new
// name, with no look before (host::svg::writeIfNew): only where the name
// turns out taken is it written the way that looks first.
std::string writeDrawingFiles(const host::svg::SvgDocument& drawing, const std::string& output,
                              const std::string& preview, const host::svg::PreviewOptions& previewOptions = {},
                              const host::svg::OutputGuard& guard = {}, bool outputNew = false);

}  // namespace dedover::cli
