// Whether a file where an output is to go is the command's own earlier
// output of the same input, which it may replace: the marked copy of a
// drawing differs from the drawing only by data-dedover-selected attributes,
// added, changed or removed (SvgMarking.h).
#pragma once

#include <string>

namespace dedover::cli {

// True when the file at `existing` holds the bytes of the drawing at `input`
// once every data-dedover-selected attribute (with the whitespace before it)
// is taken out of both; .svgz files are compared unpacked. A file that
// cannot be read, that is larger than a drawing may be, or that differs
// otherwise by a byte is not (a drawing in UTF-16 is never: its attributes
// are not found byte for byte).
bool isEarlierMarkedCopy(const std::string& existing, const std::string& input);

}  // namespace dedover::cli
