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

// How many documents the inputs hold at least, counted up to `enough`: a
// file each, and the drawings in each folder (with `recursive`, in its
// folders too, as the walk reads them; links to folders are not followed
// here). Workers started before the batch is planned are not more than that.
std::size_t documentsAtLeast(const std::vector<std::string>& inputs, std::size_t enough, bool recursive);

}  // namespace dedover::cli
