// "Did you mean": the known name nearest to one the user typed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dedover::cli {

// The name of `names` that `typed` is a slip of: within an edit distance
// (ignoring case) of one per three characters, at least one; the first of
// the nearest. None when no name is that near.
std::optional<std::string> nearestName(const std::string& typed, const std::vector<std::string>& names);

// " (did you mean \"select\"?)", or "" when no name is near.
std::string didYouMean(const std::string& typed, const std::vector<std::string>& names);

}  // namespace dedover::cli
