// Finding a filter in the Filter menu by the title a user typed.
#pragma once

#include "host/menu/FilterMenu.h"

#include <string>

namespace dedover::cli {

// The filter with exactly that title, else the only one whose title matches
// it in letters and digits, ignoring ASCII case, spaces and punctuation
// ("select open paths", its slug "select-open-paths"), with or without the
// category in front ("Open Paths"). The entry keeps the menu's own title,
// which is what the plug-in is sent. Throws UsageError when no title
// matches (with the nearest three at most, or the menu's titles when none is
// near) or
// when several do.
host::FilterEntry& findFilter(const host::FilterMenu& menu, const std::string& title);

// "select-open-paths" for "Select Open Paths": for file names.
std::string titleSlug(const std::string& title);

}  // namespace dedover::cli
