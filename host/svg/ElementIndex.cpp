/*
 * Walks the element tree once in a loop and records each element's depth, its counts among
 * elements of the same name, and its id. The lookups and locator() then answer from those tables,
 * climbing parent links only to spell out a path. Elements are keyed by pugixml's internal node
 * pointer, so the document must outlive the index, and later edits to it are not noticed. A walk
 * that passes the depth bound leaves the tables partial, so look at tooDeep() before relying on
 * them.
 */
#include "host/svg/ElementIndex.h"

#include <stdexcept>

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

// Bytes from 0x80 up belong to UTF-8 characters outside ASCII and count as letters here.
bool isNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }

}  // namespace

ElementIndex::ElementIndex(pugi::xml_node root, std::size_t maxDepth) : root_(root) {
    std::unordered_map<std::string_view, uint32_t> ordinals;
    // Same-name sibling counts of each level on the way down from the root.
    std::vector<std::unordered_map<std::string_view, uint32_t>> levels(2);

    // Records one element; false ends the whole walk, with the element that was too deep left out
    // of the tables.
    auto visit = [&](pugi::xml_node element, std::size_t depth) {
        if (depth > maxDepth) {
            tooDeep_ = element;
            return false;
        }
        const std::string_view name = element.name();
        Info& in = info_[element.internal_object()];
        in.depth = static_cast<uint32_t>(depth);
        // Counters start at 0 and are raised before use: the children g, path, g get the steps 1,
        // 1 and 2.
        in.step = ++levels[depth][name];
        in.ordinal = ++ordinals[name];
        elements_.push_back(element);
        if (const pugi::xml_attribute id = element.attribute("id")) {
            IdEntry& entry = ids_[id.value()];
            // With a repeated id the first element stays the answer of byId(), while the count
            // goes on so that idIsUnique() says no.
            if (entry.count++ == 0) entry.first = element;
        }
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
            // These are the children of a new parent: without the clearing, the first path in the
            // second g would go on counting from the paths of the first.
            levels[depth].clear();
            if (!visit(child, depth)) return;
            current = child;
            continue;
        }
        // No children: on to the next sibling, climbing as far as needed.
        while (current != root) {
            // A sibling shares the parent, so the counts of this level are kept.
            if (pugi::xml_node next = nextElementSibling(current)) {
                if (!visit(next, depth)) return;
                current = next;
                break;
            }
            current = current.parent();
            --depth;
        }
        // Back at the root everything below it has been seen; siblings of the root itself are
        // never visited.
        if (current == root) return;
    }
}

const ElementIndex::Info& ElementIndex::info(pugi::xml_node element) const {
    const auto it = info_.find(element.internal_object());
    // Reached for elements outside the root's subtree and for those the walk did not get to.
    if (it == info_.end()) throw std::logic_error("element not in the index");
    return it->second;
}

pugi::xml_node ElementIndex::byId(std::string_view id) const {
    const auto it = ids_.find(std::string(id));
    return it == ids_.end() ? pugi::xml_node() : it->second.first;
}

bool ElementIndex::idIsUnique(std::string_view id) const {
    const auto it = ids_.find(std::string(id));
    return it != ids_.end() && it->second.count == 1;
}

bool ElementIndex::isPlainId(std::string_view id) {
    if (id.empty() || !isNameStart(static_cast<unsigned char>(id[0]))) return false;
    for (char ch : id) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Digits, '-' and '.' may follow but not lead: "a-1.b" is plain, "1a" and "a:b" are not.
        if (!(isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    }
    return true;
}

std::string ElementIndex::locator(pugi::xml_node element) const {
    const pugi::xml_attribute id = element.attribute("id");
    if (id && isPlainId(id.value()) && idIsUnique(id.value())) return id.value();
    const Info& in = info(element);
    if (in.depth > kMaxPathSteps)
        return "(//" + std::string(element.name()) + ")[" + std::to_string(in.ordinal) + "]";
    std::vector<pugi::xml_node> steps;
    // info() has already thrown for an element outside the index, so this climb is sure to meet
    // root_.
    for (pugi::xml_node n = element; n != root_; n = n.parent()) steps.push_back(n);
    std::string out = "/" + std::string(root_.name());
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        out += "/" + std::string(it->name()) + "[" + std::to_string(info(*it).step) + "]";
    return out;
}

}  // namespace dedover::host::svg
