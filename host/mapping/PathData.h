// The subpaths of SVG path data ("d"): how many there are and which of them
// end with a closepath. Coordinates are read for their syntax only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

struct Subpath {
    bool closed = false;  // its last command is a closepath
};

// The subpaths that draw something, in order. A moveto with no segment after
// it draws nothing and gives no subpath; a command after a closepath starts a
// new subpath at the same point. As in SVG, the data is read up to its first
// error: the subpaths before the error count, the rest is dropped. Numbers
// follow path data's grammar, which takes "6." and "6.e1".
std::vector<Subpath> parseSubpaths(std::string_view d);

// Each subpath of parseSubpaths(d), in the same order, as path data of its
// own that draws just it: an absolute moveto to where it begins, then its
// segments as written ("m 10 10 l 5 5 z m 20 0 h 4" gives "M10 10 l 5 5 z"
// and "M30 10 h 4").
std::vector<std::string> subpathData(std::string_view d);

}  // namespace dedover::host::svg
