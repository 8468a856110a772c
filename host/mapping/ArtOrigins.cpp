/*
 * Remembers which source element each art object came from, and turns that into locators and
 * origins on demand. record() files an entry under the object's serial number; the lookups go
 * through find() and treat an object without an entry as having no origin. Scopes form chains of
 * uses linked from the innermost outwards, which the locator code walks to spell out nested
 * clones.
 */
#include "host/mapping/ArtOrigins.h"

#include "host/source/SvgSource.h"

#include <algorithm>

namespace dedover::host::svg {

uint32_t ArtOrigins::addScope(uint32_t use, uint32_t outer) {
    scopes_.push_back({use, outer, nesting(outer) + 1});
    // A scope's number is its index plus one, hence the scopes_[scope - 1] in every lookup.
    return static_cast<uint32_t>(scopes_.size());
}

bool ArtOrigins::inChain(uint32_t scope, uint32_t use) const {
    for (; scope != kNoScope; scope = scopes_[scope - 1].outer)
        if (scopes_[scope - 1].use == use) return true;
    return false;
}

void ArtOrigins::record(const Art& art, uint32_t element, uint32_t scope, Part part, uint32_t member) {
    // The low three bits hold the part plus one, so that 0 can mean "not recorded"; the member
    // number sits above them. Member 5 adds 5 << 3 = 40, and suffix() shifts it back to 5.
    const Record r{element, scope, (1u + static_cast<uint32_t>(part)) | (member << 3)};
    // Objects are mostly recorded as they are made, in the order of their serial numbers.
    if (records_.size() == art.serial) {
        records_.push_back(r);
        return;
    }
    // With 3 records and serial 5 the table grows to 6, leaving slots 3 and 4 to be filled later.
    if (records_.size() < art.serial) records_.resize(art.serial + 1);
    records_[art.serial] = r;
}

const ArtOrigins::Record* ArtOrigins::find(const Art& art) const {
    if (art.serial >= records_.size() || records_[art.serial].part == 0) return nullptr;
    return &records_[art.serial];
}

std::string ArtOrigins::suffix(const Record& r) const {
    const auto part = static_cast<Part>((r.part & 7u) - 1);
    switch (part) {
        case Part::Own: return {};
        case Part::Result: return "#result";
        case Part::Effect: return "#effect";
        case Part::Subpath: return "#subpath" + std::to_string(r.part >> 3);
        case Part::EffectSubpath: return "#effect#subpath" + std::to_string(r.part >> 3);
    }
    return {};
}

// Callers rule out kNoScope first, since the scope is used as an index at once.
uint32_t ArtOrigins::outermostUse(uint32_t scope) const {
    while (scopes_[scope - 1].outer != kNoScope) scope = scopes_[scope - 1].outer;
    return scopes_[scope - 1].use;
}

// For use B inside use A this gives "A#clone/B#clone/", or just "B#clone/" when the outermost is
// skipped.
std::string ArtOrigins::chainPrefix(uint32_t scope, bool skipOutermost) const {
    if (scope == kNoScope) return {};
    std::vector<uint32_t> uses;  // innermost first
    for (; scope != kNoScope; scope = scopes_[scope - 1].outer) uses.push_back(scopes_[scope - 1].use);
    if (skipOutermost) uses.pop_back();
    std::string out;
    for (auto it = uses.rbegin(); it != uses.rend(); ++it) out += source_->index->locator(*it) + "#clone/";
    return out;
}

std::optional<ArtOrigin> ArtOrigins::originOf(const Art& art) const {
    const Record* r = find(art);
    if (!r) return std::nullopt;
    const ElementIndex& index = *source_->index;
    // The element returned is already the outermost use, so the text beside it leaves that use
    // out.
    if (r->scope != kNoScope)
        return ArtOrigin{index.element(outermostUse(r->scope)),
                         "clone/" + chainPrefix(r->scope, true) + index.locator(r->element) + suffix(*r)};
    const pugi::xml_node element = r->element == ElementIndex::kNone ? pugi::xml_node() : index.element(r->element);
    const std::string part = suffix(*r);
    // Drops the leading "#": "#result" becomes "result".
    return ArtOrigin{element, part.empty() ? part : part.substr(1)};
}

uint32_t ArtOrigins::markedElement(const Art& art) const { return markPlace(art).element; }

ArtOrigins::MarkPlace ArtOrigins::markPlace(const Art& art) const {
    const Record* r = find(art);
    if (!r) return {ElementIndex::kNone, false};
    if (r->scope != kNoScope) return {outermostUse(r->scope), false};
    // The flag is true only for an element's own object outside any clone; derived parts and
    // cloned objects get false.
    return {r->element, (r->part & 7u) == 1u + static_cast<uint32_t>(Part::Own)};
}

std::string ArtOrigins::locatorOf(const Art& art) const {
    const Record* r = find(art);
    if (!r || r->element == ElementIndex::kNone) return {};  // a layer the loader added has a locator of its own
    std::string out = source_->index->locator(r->element);
    if (r->scope != kNoScope) out.insert(0, chainPrefix(r->scope, false));
    if ((r->part & 7u) != 1u + static_cast<uint32_t>(Part::Own)) out += suffix(*r);
    return out;
}

}  // namespace dedover::host::svg
