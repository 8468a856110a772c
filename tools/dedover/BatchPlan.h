// Which documents a select command reads and where each one's marked SVG
// and preview go. A folder stands for the drawings in it (with `recursive`,
// in its folders too, walked in name order; a folder reached a second time,
// through a link, is not walked again). With more than one document,
// --output and --preview name folders, and each document's files mirror
// where it was found: in/sub/poster.svg, found in the folder `in`, goes to
// DIR/sub/poster.svg and DIR/sub/poster.png; a file named on the command line
// goes to DIR/poster.svg. With one document they name a folder when one
// exists there or when they end with a separator ("previews/"), and "-" is
// the standard output.
#pragma once

#include "host/output/OutputFile.h"

#include <string>
#include <vector>

namespace dedover::cli {

// The name of the standard output for --output and --preview.
extern const char* const kStandardOutput;

struct BatchItem {
    std::string input;
    std::string output;   // empty: not written; kStandardOutput: to the standard output
    std::string preview;  // the same
    bool makeFolders = false;  // the folders of output and preview are made when missing (a batch's mirror)
    // Nothing was at the output's name when the run was planned (its folder
    // was made for the run, or no file had the name): it is written as a new
    // name first, without looks (Drawings.h), and as any other where one came.
    bool outputNew = false;
};

struct BatchRequest {
    std::vector<std::string> inputs;  // files and folders
    std::string output;
    std::string preview;
    bool recursive = false;
    // select's outputs: a name without an extension is a directory, with one
    // document too (OutputNames.h).
    bool extensionlessIsDirectory = false;
};

struct BatchPlan {
    std::vector<BatchItem> items;
    bool batch = false;              // several documents, or a folder
    std::vector<std::string> notes;  // for standard error: names read once, links that loop
    bool incomplete = false;         // a folder inside could not be read (a note says which)
    host::svg::ProtectedFiles inputs;  // the inputs' identities, standard input's included, where outputs are written
};

// The same document given twice is read once per name; a name given again,
// or a second name of a document whose files would be the first one's, is
// read once, with a note. Throws UsageError when an output would overwrite an
// input (by file identity, whatever names lead there) or another document's
// output (names compared as the file system compares them), or when several
// documents are given and an output is not a folder; InputError for a folder
// named on the command line that cannot be read or holds no drawing.
// Creates the output folders it names.
BatchPlan planBatch(const BatchRequest& request);

}  // namespace dedover::cli
