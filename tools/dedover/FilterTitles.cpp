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
    std::vector<Spelling> spellings;  // each title, with and without its category
    for (host::FilterEntry* f : menu.filters()) {
        const std::string own = titleKey(f->title);
        const std::string category = titleKey(f->category);
        spellings.push_back({f->title, own});
        if (!category.empty() && own.rfind(category, 0) == 0) spellings.push_back({f->title, own.substr(category.size())});
        // The title as typed, or without its category ("open paths" in "Select").
        if (!key.empty() && (own == key || own == titleKey(f->category) + key)) matches.push_back(f);
    }
    if (matches.size() == 1) return *matches.front();
    if (matches.size() > 1) {
        std::string which;
        for (const host::FilterEntry* f : matches) which += "\n  " + f->title;
        throw UsageError("\"" + title + "\" matches several filters of the Filter menu:" + which);
    }
    // The nearest titles when some are near, else every title.
    const std::vector<std::string> near = nearestNames(key, spellings);
    if (!near.empty()) throw UsageError("no filter \"" + title + "\" in the Filter menu" + didYouMean(near));
    throw UsageError("no filter \"" + title + "\" in the Filter menu; the filters are:" + titleList(menu));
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
