// The filters as the plug-in ships them: their menu titles in slot order.
// Shared by the test programs and the selection benchmark.
#pragma once

#include <string>
#include <vector>

namespace dedover::test {

inline const std::vector<std::string>& shippedTitles() {
    static const std::vector<std::string> titles = {
        "Select TextObjects",    "Select Guides",          "Select Paths",
        "Select Open Paths",     "Select Closed Paths",    "Select Filled Paths",
        "Select Unfilled Paths", "Select Stroked Paths",   "Select Unstroked Paths",
        "Select Dashed Paths",   "Select Undashed Paths",  "Select Compound Paths",
        "Select Groups",         "Select Live Object Groups", "Select Gradient Meshes",
    };
    return titles;
}

}  // namespace dedover::test
