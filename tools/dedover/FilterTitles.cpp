#include "FilterTitles.h"

#include "NearestName.h"
#include "ToolErrors.h"

#include <cctype>
#include <vector>

namespace dedover::cli {

namespace {

// What a title is matched by: its letters and digits, in lower case
// ("Select Open Paths", "select open paths", "select-open-paths" and
// "SelectOpenPaths" are all "selectopenpaths").
std::string titleKey(const std::string& title) {
    std::string key;
    for (unsigned char c : title)
        if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
    return key;
}

std::string titleList(const host::FilterMenu& menu) {
    if (menu.filters().empty()) return " (the menu is empty)";
    std::string out;
    for (const host::FilterEntry* f : menu.filters()) out += "\n  " + f->title;
    return out;
}

}  // namespace

host::FilterEntry& findFilter(const host::FilterMenu& menu, const std::string& title) {
    if (host::FilterEntry* exact = menu.findByTitle(title)) return *exact;
    const std::string key = titleKey(title);
    std::vector<host::FilterEntry*> matches;
    std::vector<std::string> titles;
    for (host::FilterEntry* f : menu.filters()) {
        titles.push_back(f->title);
        const std::string own = titleKey(f->title);
        // The title as typed, or without its category ("open paths" in "Select").
        if (!key.empty() && (own == key || own == titleKey(f->category) + key)) matches.push_back(f);
    }
    if (matches.size() == 1) return *matches.front();
    if (matches.size() > 1) {
        std::string which;
        for (const host::FilterEntry* f : matches) which += "\n  " + f->title;
        throw UsageError("\"" + title + "\" matches several filters of the Filter menu:" + which);
    }
    throw UsageError("no filter \"" + title + "\" in the Filter menu" + didYouMean(title, titles) +
                     "; the filters are:" + titleList(menu));
}

std::string titleSlug(const std::string& title) {
    std::string out;
    for (unsigned char c : title) {
        if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
        else if (!out.empty() && out.back() != '-') out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "filter" : out;
}

}  // namespace dedover::cli
