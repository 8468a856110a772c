#include "host/source/ElementIndex.h"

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

bool isNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }

}  // namespace

uint32_t ElementIndex::IdTable::hashOf(std::string_view id) {
    return static_cast<uint32_t>(std::hash<std::string_view>()(id));
}

std::size_t ElementIndex::IdTable::slotOf(std::string_view id, uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const Entry& e = slots_[i];
        if (!e.id) return i;
        if (e.hash == hash && std::strncmp(e.id, id.data(), id.size()) == 0 && e.id[id.size()] == '\0')
            return i;
    }
}

void ElementIndex::IdTable::grow() {
    std::vector<Entry> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Entry& e : old) {
        if (!e.id) continue;
        std::size_t i = e.hash & mask;  // ids are distinct: the first free slot
        while (slots_[i].id) i = (i + 1) & mask;
        slots_[i] = e;
    }
}

uint32_t ElementIndex::IdTable::add(const char* id, uint32_t ordinal) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const uint32_t hash = hashOf(id);
    Entry& e = slots_[slotOf(id, hash)];
    if (e.id) return e.first;
    e = {id, ordinal, hash};
    ++used_;
    return kNone;
}

const ElementIndex::IdTable::Entry* ElementIndex::IdTable::find(std::string_view id) const {
    if (slots_.empty()) return nullptr;
    const Entry& e = slots_[slotOf(id, hashOf(id))];
    return e.id ? &e : nullptr;
}

ElementIndex::ElementIndex(pugi::xml_node root, std::size_t maxDepth, const char* noted) : root_(root) {
    std::unordered_map<std::string_view, uint32_t> ordinals;
    // Same-name sibling counts of each level on the way down from the root.
    std::vector<std::unordered_map<std::string_view, uint32_t>> levels(2);
    std::vector<uint32_t> path;  // ordinals from the root to the element last visited

    // Closes the subtrees on the path down to `depth` elements.
    auto closeTo = [&](std::size_t depth) {
        while (path.size() > depth) {
            info_[path.back()].end = static_cast<uint32_t>(elements_.size());
            path.pop_back();
        }
    };
    std::unordered_set<std::string_view> seen;  // names on one element with many attributes
    auto noteDuplicate = [&](pugi::xml_node element, std::size_t count) {
        if (count <= 8) {
            for (pugi::xml_attribute a = element.first_attribute().next_attribute(); a; a = a.next_attribute())
                for (pugi::xml_attribute b = element.first_attribute(); b != a; b = b.next_attribute())
                    if (sameName(a.name(), b.name())) {
                        duplicateElement_ = element;
                        duplicateAttribute_ = a;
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
        closeTo(depth - 1);
        if (depth > maxDepth) {
            tooDeep_ = element;
            return false;
        }
        const std::string_view name = element.name();
        const auto ordinal = static_cast<uint32_t>(elements_.size());
        Info& in = info_.emplace_back();
        in.depth = static_cast<uint32_t>(depth);
        in.step = ++levels[depth][name];
        in.ordinal = ++ordinals[name];
        in.parent = path.empty() ? kNone : path.back();
        elements_.push_back(element);
        path.push_back(ordinal);
        bool idSeen = false, notedSeen = false;
        std::size_t count = 0;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            ++count;
            const char* attribute = a.name();
            if (!idSeen && sameName(attribute, "id")) {
                idSeen = true;  // the first one, as the parser's own look-up finds it
                if (const uint32_t first = ids_.add(a.value(), ordinal); first != kNone)
                    info_[first].idShared = info_[ordinal].idShared = true;
            } else if (noted && !notedSeen && sameName(attribute, noted)) {
                notedSeen = true;
                carrying_.push_back(ordinal);
            }
        }
        if (count > 1 && !duplicateElement_) noteDuplicate(element, count);
        return true;
    };

    if (!root) return;
    visit(root, 1);
    pugi::xml_node current = root;
    std::size_t depth = 1;
    while (true) {
        if (pugi::xml_node child = firstElementChild(current)) {
            ++depth;
            if (levels.size() <= depth) levels.emplace_back();
            levels[depth].clear();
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
    closeTo(0);
}

uint32_t ElementIndex::ordinalOf(pugi::xml_node element) const {
    // Names lie in the parse buffer in document order; anything else is found by a search.
    const char* name = element.name();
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
    const IdTable::Entry* e = ids_.find(id);
    return e ? e->first : kNone;
}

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
    const pugi::xml_attribute id = element.attribute("id");
    const Info& in = info_[ordinal];
    if (id && !in.idShared && isPlainId(id.value())) return id.value();
    if (in.depth > kMaxPathSteps)
        return "(//" + std::string(element.name()) + ")[" + std::to_string(in.ordinal) + "]";
    std::vector<uint32_t> steps;
    for (uint32_t n = ordinal; info_[n].parent != kNone; n = info_[n].parent) steps.push_back(n);
    std::string out = "/" + std::string(root_.name());
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        out += "/" + std::string(elements_[*it].name()) + "[" + std::to_string(info_[*it].step) + "]";
    return out;
}

}  // namespace dedover::host::svg
