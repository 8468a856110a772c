/*
 * Suggests names close to what was typed, by edit distance over lower-cased spellings. A name may
 * have several spellings, and its best one counts. Callers pass the result to didYouMean, which
 * words it for the end of an error message.
 */
#include "NearestName.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace dedover::cli {

namespace {

constexpr std::size_t kMostNames = 3;

std::string lower(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which bytes above 127 can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The optimal string alignment distance: insertions, deletions,
// substitutions and swaps of neighbours ("pahts" is one from "paths").
std::size_t editDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the cost of turning the first i characters of a into the first j of b; row and
    // column 0 are pure deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The swap step below looks two rows back, so the whole table is kept. For "pahts" and
            // "paths", d[4][4] becomes d[2][2] + 1 = 1, where two substitutions would cost 2.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> nearestNames(const std::string& typed, const std::vector<Spelling>& spellings) {
    const std::string t = lower(typed);
    // findFilter passes an empty key for a title of punctuation alone; with no suggestions, it
    // lists the whole menu.
    if (t.empty()) return {};
    // One slip is allowed for every three characters, and at least one: 5 characters allow 1, 9
    // allow 3.
    const std::size_t reach = std::max<std::size_t>(1, t.size() / 3);
    struct Near {
        std::size_t distance;
        std::size_t order;
        const std::string* name;
    };
    std::vector<Near> near;
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        const std::string form = lower(spellings[i].form);
        // "compound" has a reach of 2 and is 11 insertions from "selectcompoundpaths"; as a part
        // of it, it counts as 2.
        std::size_t d = editDistance(t, form);
        // What was typed is part of the name ("compound"): as near as one slip.
        if (d > reach && t.size() >= 3 && form.find(t) != std::string::npos) d = reach;
        if (d > reach) continue;
        // Spellings of one name share an entry with the smallest distance, so no name is suggested
        // twice.
        auto same = std::find_if(near.begin(), near.end(), [&](const Near& n) { return *n.name == spellings[i].name; });
        if (same == near.end()) near.push_back({d, i, &spellings[i].name});
        else same->distance = std::min(same->distance, d);
    }
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    // Only the nearest: "opne paths" is a slip of "open paths", not of "paths".
    std::vector<std::string> names;
    // Distances 1, 1, 2 give the first two names; the sort has put ties in the caller's order.
    for (std::size_t i = 0; i < near.size() && i < kMostNames && near[i].distance == near.front().distance; ++i)
        names.push_back(*near[i].name);
    return names;
}

// Each name is its own spelling here, so spaces and punctuation count as characters.
std::vector<std::string> nearestNames(const std::string& typed, const std::vector<std::string>& names) {
    std::vector<Spelling> spellings;
    for (const std::string& name : names) spellings.push_back({name, name});
    return nearestNames(typed, spellings);
}

// Three names a, b, c give ' (did you mean "a", "b" or "c"?)' when quoted. The leading space lets
// it follow a message directly, and no names give an empty string.
std::string didYouMean(const std::vector<std::string>& near, bool quote) {
    if (near.empty()) return {};
    const std::string q = quote ? "\"" : "";
    std::string text = " (did you mean ";
    for (std::size_t i = 0; i < near.size(); ++i) {
        if (i > 0) text += i + 1 == near.size() ? " or " : ", ";
        text += q + near[i] + q;
    }
    return text + "?)";
}

}  // namespace dedover::cli
