// "Did you mean": the known names nearest to one the user typed.
#pragma once

#include <string>
#include <vector>

namespace dedover::cli {

// A name as it is shown, and one form of it that a typed name is compared
// with (a name may have several: a title with and without its category).
struct Spelling {
    std::string name;
    std::string form;
};

// The names that `typed` may be a slip of, at most three, all equally near
// and nearer than any other: of those whose form is within an edit distance
// (ignoring case; a swap of two neighbours is one edit) of one per three
// characters typed, at least one, or whose form holds what was typed (three
// characters or more, counted as that far). Names keep their order.
std::vector<std::string> nearestNames(const std::string& typed, const std::vector<Spelling>& spellings);
std::vector<std::string> nearestNames(const std::string& typed, const std::vector<std::string>& names);

// " (did you mean \"a\"?)", " (did you mean \"a\", \"b\" or \"c\"?)", or ""
// for no names; `quote` false leaves the names bare (options: --filter).
std::string didYouMean(const std::vector<std::string>& near, bool quote = true);

}  // namespace dedover::cli
