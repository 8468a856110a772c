/*
 * Recognises SVG drawings, plain or compressed, purely by how the file name ends, in either letter
 * case.
 */
#include "host/source/DrawingFileName.h"

#include "host/source/Text.h"

#include <string_view>

namespace dedover::host::svg {

namespace {

bool endsWithIgnoreCase(const std::string& s, std::string_view suffix) {
    // The length test comes first because the subtraction would wrap round on a shorter name.
    return s.size() >= suffix.size() && equalsIgnoreCase(std::string_view(s).substr(s.size() - suffix.size()), suffix);
}

}  // namespace

bool isSvgFileName(const std::string& path) { return endsWithIgnoreCase(path, ".svg") || endsWithIgnoreCase(path, ".svgz"); }

const char* markedFileExtension(const std::string& path) { return endsWithIgnoreCase(path, ".svgz") ? ".svgz" : ".svg"; }

}  // namespace dedover::host::svg
