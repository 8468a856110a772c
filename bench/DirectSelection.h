// The host's own evaluation of a filter's rule over the document model, the
// reference the benchmark sets each pass beside: clear the selection, then
// the reference rule (tests/support/ReferenceSelection.h) marks the winners
// in the document, with no suite call. It selects what the plug-in selects.
#pragma once

#include "host/document/Document.h"

#include <cstddef>

namespace dedover::bench {

class DirectSelection {
public:
    explicit DirectSelection(host::Document& document) : document_(document) {}

    // Runs the rule of the filter in `slot` (0 to 14, the menu's order);
    // returns the number of objects marked.
    std::size_t run(int slot);

private:
    host::Document& document_;
};

}  // namespace dedover::bench
