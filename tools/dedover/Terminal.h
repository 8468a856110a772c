// What the tool asks of the terminal standard error writes to: whether it is
// one, and how wide it is (for the progress line).
#pragma once

#include <cstddef>

namespace dedover::cli {

bool standardErrorIsTerminal();
// The terminal's width in columns; 0 when it is not known.
std::size_t standardErrorColumns();

}  // namespace dedover::cli
