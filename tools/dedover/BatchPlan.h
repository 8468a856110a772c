// Which documents a select command reads and where each one's marked SVG
// and preview go. Directories stand for the *.svg files in them; with more
// than one document, --output and --preview name directories, and each
// document's files take its name there (poster.svg -> DIR/poster.svg,
// DIR/poster.png). With one document they name a directory when one exists
// there or when they end with a separator ("previews/").
#pragma once

#include <string>
#include <vector>

namespace dedover::cli {

struct BatchItem {
    std::string input;
    std::string output;   // empty: not written
    std::string preview;  // empty: not written
};

struct BatchPlan {
    std::vector<BatchItem> items;
    bool batch = false;  // several documents, or a directory
};

// Throws UsageError when a document is given twice (by any path), when an
// output would overwrite an input (or another output), or when several
// documents are given and an output is not a directory; InputError for a
// directory that holds no .svg file. Creates the output directories.
BatchPlan planBatch(const std::vector<std::string>& inputs, const std::string& output, const std::string& preview);

}  // namespace dedover::cli
