/*
 * Eligibility looks at the object and its layer, not at parent groups; selected locators go into a
 * set, so equal ones merge.
 */
#include "host/document/SelectionQueries.h"

namespace dedover::host {

bool eligible(const Art& art) {
    return art.layer && art.layer->editable && art.layer->visible && (art.userAttrs & (kArtLocked | kArtHidden)) == 0;
}

std::set<std::string> selectedIn(const Document& document) {
    std::set<std::string> out;
    document.forEachSelected([&](const Art* a) { out.insert(document.locator(*a)); });
    return out;
}

}  // namespace dedover::host
