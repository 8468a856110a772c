// Finding a filter in the Filter menu by the title a user typed.
#pragma once

#include "host/menu/FilterMenu.h"

#include <string>

namespace dedover::cli {

// The filter with exactly that title, else the only one whose title matches
// it ignoring ASCII case. Throws UsageError listing the menu's titles when
// there is none (or the case-insensitive match is not unique).
host::FilterEntry& findFilter(const host::FilterMenu& menu, const std::string& title);

// "select-open-paths" for "Select Open Paths": for file names.
std::string titleSlug(const std::string& title);

}  // namespace dedover::cli
