// How many worker processes a batch of select or check runs in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dedover::cli {

// -j: the number given, or else (0) one worker per core.
std::size_t workerCount(int jobs);

// Whether the inputs may make a batch: several, or a folder.
bool mayBeBatch(const std::vector<std::string>& inputs);

}  // namespace dedover::cli
