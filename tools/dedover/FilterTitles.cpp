#include "FilterTitles.h"

#include "ToolErrors.h"

#include <cctype>
#include <vector>

namespace dedover::cli {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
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
    std::vector<host::FilterEntry*> near;
    for (host::FilterEntry* f : menu.filters())
        if (equalsIgnoringCase(f->title, title)) near.push_back(f);
    if (near.size() == 1) return *near.front();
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
