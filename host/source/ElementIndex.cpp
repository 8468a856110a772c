/*
 * Walks a parsed document once, in document order, and numbers each element it visits; the other
 * tables are indexed by that number. The walk fills elements_ and info_ and sets aside a hash and
 * a number for each id it meets. The id table, the step positions and the namesake counts are made
 * from these only when a look-up or a locator needs them, the first through std::call_once and the
 * others under stepsLock_. Names and ids are read from the pugixml nodes each time, so the parsed
 * document must outlive the index.
 */
#include "host/source/ElementIndex.h"

#include "host/source/XmlNames.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <unordered_set>

namespace dedover::host::svg {

namespace {

pugi::xml_node firstElementChild(pugi::xml_node node) {
    pugi::xml_node c = node.first_child();
    while (c && c.type() != pugi::node_element) c = c.next_sibling();
    return c;
}

pugi::xml_node nextElementSibling(pugi::xml_node node) {
    pugi::xml_node c = node.next_sibling();
    while (c && c.type() != pugi::node_element) c = c.next_sibling();
    return c;
}

// Attribute names mostly differ in their first letter: that decides without a call.
bool sameName(const char* a, const char* b) { return a[0] == b[0] && std::strcmp(a, b) == 0; }

// Bytes of a multi-byte UTF-8 character are all 0x80 or more, so non-ASCII letters pass without
// being decoded.
bool isNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }

}  // namespace

// The cut to 32 bits keeps a slot small; equal hashes therefore only suggest equal ids, and the
// text must still be compared.
uint32_t ElementIndex::IdTable::hashOf(std::string_view id) {
    return static_cast<uint32_t>(std::hash<std::string_view>()(id));
}

// The size stays a power of two so that "& mask" can stand for a remainder. 32 ids fit the least
// size, 64; 33 ids need 66 slots and get 128.
void ElementIndex::IdTable::reserve(std::size_t count) {
    std::size_t size = 64;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, Entry{});
}

void ElementIndex::IdTable::prefetch(uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

// Needs reserve() first, with room for every id to come: the probe stops only at a free slot or at
// the same id, and there is no growth here.
uint32_t ElementIndex::IdTable::add(const ElementIndex& index, uint32_t hash, uint32_t ordinal) {
    const std::size_t mask = slots_.size() - 1;
    const char* id = nullptr;  // read only where a slot's hash agrees
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Entry& e = slots_[i];
        if (e.first == kNone) {
            e = {ordinal, hash};
            return kNone;
        }
        if (e.hash != hash) continue;
        if (!id) id = index.idOf(ordinal);
        if (std::strcmp(index.idOf(e.first), id) == 0) return e.first;
    }
}

// Follows the same probe sequence as add(), so the first free slot proves that the id is absent.
const ElementIndex::IdTable::Entry* ElementIndex::IdTable::find(const ElementIndex& index, std::string_view id) const {
    if (slots_.empty()) return nullptr;
    const uint32_t hash = hashOf(id);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Entry& e = slots_[i];
        if (e.first == kNone) return nullptr;
        if (e.hash != hash) continue;
        const char* candidate = index.idOf(e.first);
        // The view need not end in a zero byte, hence the bounded comparison. It alone would take
        // "ab" for "abc"; the check for the candidate's end rules that out.
        if (std::strncmp(candidate, id.data(), id.size()) == 0 && candidate[id.size()] == '\0') return &e;
    }
}

ElementIndex::ElementIndex(pugi::xml_node root, std::size_t maxDepth, const char* noted, std::size_t elementBound)
    : root_(root) {
    std::vector<uint32_t> path;  // ordinals from the root to the element last visited

    // Closes the subtrees on the path down to `depth` elements.
    auto closeTo = [&](std::size_t depth) {
        // An element's end is the count of elements when it is closed, so this must run before the
        // next one is appended. With 0 > 1 > 2 on the path and a second child of 0 coming, closing
        // to depth 1 gives both 2 and 1 the end 3, which is the newcomer's ordinal.
        while (path.size() > depth) {
            info_[path.back()].end = static_cast<uint32_t>(elements_.size());
            path.pop_back();
        }
    };
    std::unordered_set<std::string_view> seen;  // names on one element with many attributes
    // The names of the element's first few attributes, as the walk over them met them.
    constexpr std::size_t kFew = 8;
    pugi::xml_attribute few[kFew];
    const char* fewNames[kFew];
    auto noteDuplicate = [&](pugi::xml_node element, std::size_t count) {
        if (count <= kFew) {
            // The outer index is the later attribute of the pair, so the one reported is the first
            // that repeats an earlier name. Eight names take at most 28 comparisons, without
            // hashing.
            for (std::size_t i = 1; i < count; ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (sameName(fewNames[i], fewNames[j])) {
                        duplicateElement_ = element;
                        duplicateAttribute_ = few[i];
                        return;
                    }
            return;
        }
        seen.clear();
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
            if (!seen.insert(a.name()).second) {
                duplicateElement_ = element;
                duplicateAttribute_ = a;
                return;
            }
    };
    auto visit = [&](pugi::xml_node element, std::size_t depth) {
        // What remains on the path are the ancestors, so its last entry is the parent. This comes
        // before the depth check, and a refused element enters none of the tables.
        closeTo(depth - 1);
        if (depth > maxDepth) {
            tooDeep_ = element;
            return false;
        }
        const auto ordinal = static_cast<uint32_t>(elements_.size());
        info_.push_back({path.empty() ? kNone : path.back(), 0, static_cast<uint32_t>(depth)});
        elements_.push_back(element);
        path.push_back(ordinal);
        bool idSeen = false, notedSeen = false;
        std::size_t count = 0;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char* attribute = a.name();
            if (count < kFew) {
                few[count] = a;
                fewNames[count] = attribute;
            }
            ++count;
            if (attribute[0] == 'x' && std::strcmp(attribute, "xmlns") == 0) {
                // The flag shares the word with the depth; whoever reads the depth must apply
                // kDepthMask.
                info_[ordinal].depth |= kDeclaresDefault;
            } else if (!idSeen && sameName(attribute, "id")) {
                idSeen = true;  // the first one, as the parser's own look-up finds it
                pendingIds_.push_back({IdTable::hashOf(a.value()), ordinal});
            } else if (noted && !notedSeen && sameName(attribute, noted)) {
                notedSeen = true;
                carrying_.push_back(ordinal);
            }
        }
        // Once a duplicate is known the check is skipped, which keeps the first in document order.
        if (count > 1 && !duplicateElement_) noteDuplicate(element, count);
        return true;
    };

    if (noted) noted_ = noted;
    if (!root) return;
    elements_.reserve(elementBound);
    pendingIds_.reserve(elementBound);
    info_.reserve(elementBound);
    visit(root, 1);
    pugi::xml_node current = root;
    std::size_t depth = 1;
    // Goes down to the first child where there is one, otherwise to the nearest following sibling
    // of the element or of an ancestor. Parent links take the place of a stack, so deep nesting
    // costs no recursion; depth must change with each step down or up.
    while (true) {
        if (pugi::xml_node child = firstElementChild(current)) {
            ++depth;
            if (!visit(child, depth)) break;
            current = child;
            continue;
        }
        // No children: on to the next sibling, climbing as far as needed.
        while (current != root) {
            if (pugi::xml_node next = nextElementSibling(current)) {
                if (!visit(next, depth)) break;
                current = next;
                break;
            }
            current = current.parent();
            --depth;
        }
        if (current == root || tooDeep_) break;
    }
    // The root and the last branch are still open here, also after a stop at the depth bound.
    closeTo(0);
}

const ElementIndex::IdTable& ElementIndex::ids() const {
    // makeIds() and what it calls must use ids_ directly: coming back through ids() would enter
    // the same once_flag again.
    std::call_once(idsMade_, [this] { makeIds(); });
    return ids_;
}

void ElementIndex::makeIds() const {
    ids_.reserve(pendingIds_.size());
    // Each slot readied a few ids ahead: the table is far larger than the caches.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < pendingIds_.size(); ++i) {
        if (i + kAhead < pendingIds_.size()) ids_.prefetch(pendingIds_[i + kAhead].hash);
        const IdOf& at = pendingIds_[i];
        if (const uint32_t first = ids_.add(*this, at.hash, at.ordinal); first != kNone) {
            // Made at the first repeat only. For the ids a, b, a at 0, 1, 2, the third add()
            // returns 0, and both 0 and 2 are marked.
            if (idShared_.empty()) idShared_.assign(elements_.size(), 0);
            idShared_[first] = idShared_[at.ordinal] = 1;
        }
    }
    // The swap gives the memory back, which clear() would not.
    std::vector<IdOf>().swap(pendingIds_);
}

// The caller holds stepsLock_, and the ordinal is not the root's, which has no parent to count
// under.
uint32_t ElementIndex::stepOf(uint32_t ordinal) const {
    if (steps_.empty()) steps_.assign(elements_.size(), 0);
    if (steps_[ordinal] == 0) {
        // Every child of the parent at once: each parent's children are counted once.
        const uint32_t parent = info_[ordinal].parent;
        std::unordered_map<std::string_view, uint32_t> counts;
        // Jumping from one child's end to the next passes over whole subtrees. Children g, path, g
        // get 1, 1, 2; zero stays free to mean "not counted yet".
        for (uint32_t c = parent + 1; c < info_[parent].end; c = info_[c].end) steps_[c] = ++counts[elements_[c].name()];
    }
    return steps_[ordinal];
}

// The caller holds stepsLock_ here too. One pass numbers all elements from 1, so later calls are
// plain look-ups.
uint32_t ElementIndex::ordinalAmongNamesake(uint32_t ordinal) const {
    if (namesakes_.empty()) {
        namesakes_.resize(elements_.size());
        std::unordered_map<std::string_view, uint32_t> counts;
        for (std::size_t n = 0; n < elements_.size(); ++n) namesakes_[n] = ++counts[elements_[n].name()];
    }
    return namesakes_[ordinal];
}

uint32_t ElementIndex::ordinalOf(pugi::xml_node element) const {
    // Names lie in the parse buffer in document order; anything else is found by a search.
    const char* name = element.name();
    // Compares the addresses of the names, not their text; std::less orders even pointers into
    // different buffers. The hit is then checked against the node itself, since an address out of
    // order can mislead the search.
    const auto at = std::lower_bound(elements_.begin(), elements_.end(), name, [](pugi::xml_node e, const char* n) {
        return std::less<const char*>()(e.name(), n);
    });
    if (at != elements_.end() && *at == element) return static_cast<uint32_t>(at - elements_.begin());
    const auto it = std::find(elements_.begin(), elements_.end(), element);
    if (it == elements_.end()) throw std::logic_error("element not in the index");
    return static_cast<uint32_t>(it - elements_.begin());
}

pugi::xml_node ElementIndex::byId(std::string_view id) const {
    const uint32_t ordinal = ordinalById(id);
    return ordinal == kNone ? pugi::xml_node() : elements_[ordinal];
}

uint32_t ElementIndex::ordinalById(std::string_view id) const {
    const IdTable::Entry* e = ids().find(*this, id);
    return e ? e->first : kNone;
}

// "g-1.a" passes; "1g", "a:b" and the empty text do not. A plain id cannot begin with "/" or "(",
// so it is never mistaken for either XPath form of a locator.
bool ElementIndex::isPlainId(std::string_view id) {
    if (id.empty() || !isNameStart(static_cast<unsigned char>(id[0]))) return false;
    for (char ch : id) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!(isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    }
    return true;
}

std::string ElementIndex::locator(uint32_t ordinal) const {
    if (ordinal >= elements_.size()) throw std::logic_error("element not in the index");
    const pugi::xml_node element = elements_[ordinal];
    const pugi::xml_attribute id = XmlNames::attribute(element, "id");
    ids();  // which ids are shared
    const Info& in = info_[ordinal];
    // An empty table means that no id is repeated, so it must not be indexed.
    const bool shared = !idShared_.empty() && idShared_[ordinal];
    if (id && !shared && isPlainId(id.value())) return id.value();
    // Taken only past the return of an id: the counts below are filled on demand, and stepOf() and
    // ordinalAmongNamesake() do not lock for themselves.
    const std::lock_guard<std::mutex> lock(stepsLock_);
    // Without the mask, an element that declares a default namespace would count as deeper than
    // any bound.
    if ((in.depth & kDepthMask) > kMaxPathSteps)
        return "(//" + std::string(element.name()) + ")[" + std::to_string(ordinalAmongNamesake(ordinal)) + "]";
    std::vector<uint32_t> steps;
    // Collected from the element upwards and written in reverse. The root is left out, as it has
    // no siblings to be counted among, and is written first without a position.
    for (uint32_t n = ordinal; info_[n].parent != kNone; n = info_[n].parent) steps.push_back(n);
    std::string out = "/" + std::string(root_.name());
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        out += "/" + std::string(elements_[*it].name()) + "[" + std::to_string(stepOf(*it)) + "]";
    return out;
}

}  // namespace dedover::host::svg
