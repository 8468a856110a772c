// What the names given to --output and --preview say: the type of file each
// writes (a marked SVG, compressed for .svgz; a PNG), a directory for a name
// without an extension, and the system's discard file.
#pragma once

#include "host/marking/SvgMarking.h"

#include <string>

namespace dedover::cli {

// Throws UsageError for an --output not named .svg or .svgz, or a --preview
// not named .png (in any case), naming the option that writes that type.
// Directories (existing, ending in a separator, or without an extension),
// "-" and existing files without an extension (devices: /dev/null) pass.
void refuseMistypedOutputs(const std::string& output, const std::string& preview);

// Whether a name without an extension that is no existing file nor a
// device's name (NUL): a directory to be made, as it is for a batch.
bool namesNewDirectory(const std::string& value);

// Whether the path is the system's discard file (/dev/null, by identity):
// the file is made, and nothing is written.
bool isDiscardFile(const std::string& path);

// A .svgz is written compressed, any other name not, whatever the input was;
// the standard output takes the input's form.
host::svg::Packing packingFor(const std::string& output);

}  // namespace dedover::cli
