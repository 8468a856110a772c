// Which files are drawings, and the name a marked copy of one takes.
#pragma once

#include <string>

namespace dedover::host::svg {

// Whether a file name is a drawing's: *.svg or *.svgz, in any case.
bool isSvgFileName(const std::string& path);
// The extension a marked copy of the drawing at path takes: ".svgz" for a
// .svgz (it is written compressed again), else ".svg".
const char* markedFileExtension(const std::string& path);

}  // namespace dedover::host::svg
