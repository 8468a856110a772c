// The report's pages, each one self-contained: no request leaves the file
// (the picture is a data: URI, the style and the script are in the page) and
// its Content-Security-Policy forbids any. Nothing of the drawing's markup is
// put into a page: what the page says of it (file name, locators, kinds) is
// data that the script shows as text, and the boxes are the page's own.
#pragma once

#include "ReportData.h"

#include <string>
#include <vector>

namespace dedover::cli {

// The page of one drawing.
std::string reportPage(const ReportDrawing& drawing);

struct IndexEntry {
    std::string file;  // the drawing, as named
    std::string page;  // its page, relative to the index; empty when none was made
    std::vector<std::pair<std::string, std::size_t>> counts;  // filter title, objects selected
    std::string problem;  // why there is no page, or what went wrong
};

// The index of a folder's pages.
std::string indexPage(const std::string& title, const std::vector<IndexEntry>& entries);

}  // namespace dedover::cli
