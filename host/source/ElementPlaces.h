// Where elements stand in the file as written: the line and column of each
// one's start tag (its "<"), as an editor shows them. Lines and columns
// count in the file's own text whatever its encoding or compression (a
// UTF-16 or Latin-1 file, a .svgz), columns in characters, as SvgError's
// places do; an element that an entity's expansion made stands at the
// reference.
#pragma once

#include "host/source/SvgSource.h"

#include <cstdint>
#include <vector>

namespace dedover::host::svg {

// The place of each element (by ordinal, in any order; ElementIndex::kNone
// gives {0, 0}, no place), found in one pass over the text however many
// there are.
std::vector<TextPosition> startTagPlaces(const SvgSource& source, const std::vector<uint32_t>& ordinals);

}  // namespace dedover::host::svg
