// The host's own evaluation of a filter's rule over the document model, the
// reference the benchmark sets each pass beside: clear the selection,
// gather the objects of the filter's type, test each (layer editable and
// visible, neither locked nor hidden, then the filter's own test) and mark
// the winners, with no suite call. It selects what the plug-in selects.
#pragma once

#include "host/document/Document.h"

#include <cstddef>
#include <vector>

namespace dedover::bench {

class DirectSelection {
public:
    explicit DirectSelection(host::Document& document) : document_(document) {}

    // Runs the rule of the filter in `slot` (0 to 14, the menu's order);
    // returns the number of objects marked.
    std::size_t run(int slot);

private:
    bool eligible(const host::Art& art) const;
    bool pathQualifies(const host::Art& path, int selType) const;
    // Marks everything below `container`, not the container itself.
    std::size_t markContents(const host::Art& container);

    host::Document& document_;
    std::vector<host::Art*> stack_;
};

}  // namespace dedover::bench
