#include "NearestName.h"

#include <algorithm>
#include <cctype>

namespace dedover::cli {

namespace {

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Levenshtein distance, one row at a time.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> nearestName(const std::string& typed, const std::vector<std::string>& names) {
    const std::string t = lower(typed);
    std::optional<std::string> best;
    std::size_t bestDistance = std::max<std::size_t>(1, t.size() / 3) + 1;
    for (const std::string& name : names) {
        const std::size_t d = editDistance(t, lower(name));
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& names) {
    const auto near = nearestName(typed, names);
    return near ? " (did you mean \"" + *near + "\"?)" : std::string();
}

}  // namespace dedover::cli
