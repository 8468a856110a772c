// Reading SVG into the host's document model. See README.md for the mapping.
#pragma once

#include "host/mapping/SvgDocument.h"
#include "host/source/SvgError.h"

#include <string>

namespace dedover::host::svg {

// Reads the file at path (an ordinary file within LoadLimits::maxInputBytes;
// .svgz, UTF-16 and declared encodings are read, internal entities
// expanded). Throws SvgError naming the file (and the line and column where
// the fault has one) when it cannot be read, is not well-formed XML, is not
// SVG, has entities that cannot be expanded, or goes beyond the limits.
SvgDocument loadSvg(const std::string& path, const LoadLimits& limits = {});

// The same for a document held in memory; name stands for the file in messages.
SvgDocument loadSvgString(std::string text, const std::string& name = "<string>", const LoadLimits& limits = {});

}  // namespace dedover::host::svg
