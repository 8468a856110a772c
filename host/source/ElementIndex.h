// One pass over every element of a parsed document, in document order and
// without recursion: depths, ids, and the locator of each element. Elements
// are known by their ordinal, their place in document order (the root is 0):
// a compact record per element, nothing hashed by node.
//
// Locators: an element's id where the id is unique in the document and an
// XML name without a colon (a letter, "_" or non-ASCII first, then also
// digits, "-", "."; so no "87235", no ":", "/", "#"); otherwise
// the path from the root with each step's position among the siblings of the
// same name, /svg/g[2]/path[1]. For an element nested deeper than
// kMaxPathSteps the path would grow with the depth (and all of them with its
// square), so such an element is named by its place among all elements of its
// name in document order instead: (//path)[12345]. Both forms are XPath.
//
// What locators and look-ups by id need is worked out when first asked for;
// the const members may be called from several threads at once (the marked
// copy is written while the selection's locators are made).
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dedover::host::svg {

class ElementIndex {
public:
    static constexpr std::size_t kMaxPathSteps = 64;
    static constexpr uint32_t kNone = UINT32_MAX;  // no element

    // Indexes every element under (and including) root. Stops at the first
    // element nested deeper than maxDepth (the root has depth 1): see tooDeep().
    // Notes the elements that carry an attribute named `noted` (none: null).
    // elementBound: about how many elements there are at most (room is made
    // for them at once; too many costs address space, not memory).
    ElementIndex(pugi::xml_node root, std::size_t maxDepth, const char* noted = nullptr, std::size_t elementBound = 0);

    // The first element nested deeper than the bound, or null.
    pugi::xml_node tooDeep() const { return tooDeep_; }

    // The first indexed element (in document order) with two attributes of
    // one name, and the second of them; null when there is none. Elements
    // past tooDeep() are not looked at.
    pugi::xml_node duplicateElement() const { return duplicateElement_; }
    pugi::xml_attribute duplicateAttribute() const { return duplicateAttribute_; }

    // Every element in document order.
    const std::vector<pugi::xml_node>& elements() const { return elements_; }
    std::size_t size() const { return elements_.size(); }
    pugi::xml_node element(uint32_t ordinal) const { return elements_[ordinal]; }
    // The ordinal of an indexed element; kNone for any other node.
    uint32_t ordinalOf(pugi::xml_node element) const;
    // The ordinal just past the element's last descendant: its children
    // follow it, each after the whole subtree of the one before.
    uint32_t subtreeEnd(uint32_t ordinal) const { return info_[ordinal].end; }
    // Whether the element has an attribute "xmlns" (declares a default namespace).
    bool declaresDefaultNamespace(uint32_t ordinal) const { return (info_[ordinal].depth & kDeclaresDefault) != 0; }

    // The first element in document order with that id, or null (kNone).
    pugi::xml_node byId(std::string_view id) const;
    uint32_t ordinalById(std::string_view id) const;
    bool idIsTaken(std::string_view id) const { return ids().find(*this, id) != nullptr; }
    // Makes the ids' table, which the look-ups by id and the locators wait
    // for, now: a thread may while another goes on with the index.
    void makeIdTable() const { ids(); }

    // The elements that carry an attribute of that name, which the index was
    // asked to note (see the constructor), in document order.
    const std::vector<uint32_t>& carrying() const { return carrying_; }
    // Whether the index was asked to note that name: then an element not
    // carrying() it has no attribute of the name.
    bool notes(std::string_view name) const { return !noted_.empty() && name == noted_; }

    // The element's locator (see above).
    std::string locator(pugi::xml_node element) const { return locator(ordinalOf(element)); }
    std::string locator(uint32_t ordinal) const;

    // Whether the text is an id that locators may use (a plain name).
    static bool isPlainId(std::string_view id);

private:
    struct Info {
        uint32_t parent = kNone;
        uint32_t end = 0;    // see subtreeEnd
        uint32_t depth = 0;  // the root has 1; and the flags below
    };
    static constexpr uint32_t kDeclaresDefault = 0x40000000u;  // the element has an attribute "xmlns"
    static constexpr uint32_t kDepthMask = kDeclaresDefault - 1;
    // The ids: one flat table (open addressing) of 8-byte slots, sized once,
    // no allocation per id. A slot names the first element with the id; the
    // id itself is read from that element where the hashes agree.
    class IdTable {
    public:
        struct Entry {
            uint32_t first = kNone;  // the first element with the id; kNone: a free slot
            uint32_t hash = 0;       // 32 bits of the id's hash
        };

        // Room for `count` ids, at most half the slots in use.
        void reserve(std::size_t count);
        // Notes that element `ordinal` has the id of that hash (hashOf).
        // Returns the first element with the id, or kNone when it is the first.
        uint32_t add(const ElementIndex& index, uint32_t hash, uint32_t ordinal);
        const Entry* find(const ElementIndex& index, std::string_view id) const;
        // Readies the slot an id of that hash is looked for in first.
        void prefetch(uint32_t hash) const;
        static uint32_t hashOf(std::string_view id);

    private:
        std::vector<Entry> slots_;  // a power of two of them
    };
    struct IdOf {
        uint32_t hash;
        uint32_t ordinal;
    };
    // The element's id: the value of its first attribute "id".
    const char* idOf(uint32_t ordinal) const { return elements_[ordinal].attribute("id").value(); }

    // The ids' table, made when first asked for.
    const IdTable& ids() const;
    void makeIds() const;
    // Info::depth's and the same-name counts, worked out when a locator first needs them.
    uint32_t stepOf(uint32_t ordinal) const;
    uint32_t ordinalAmongNamesake(uint32_t ordinal) const;

    pugi::xml_node root_;
    pugi::xml_node tooDeep_;
    pugi::xml_node duplicateElement_;
    pugi::xml_attribute duplicateAttribute_;
    std::vector<pugi::xml_node> elements_;
    std::vector<Info> info_;  // by ordinal
    mutable std::vector<IdOf> pendingIds_;  // in document order, until the table is made
    mutable IdTable ids_;
    // By ordinal, 1 where another element has the same id; worked out with
    // the ids' table (empty: no id is shared).
    mutable std::vector<uint8_t> idShared_;
    mutable std::once_flag idsMade_;
    // By ordinal, 0 until worked out: the position among the preceding
    // siblings of the same name (from 1), for the children of one parent at
    // a time; the position among all elements of the same name, for all at once.
    mutable std::vector<uint32_t> steps_, namesakes_;
    mutable std::mutex stepsLock_;  // over steps_ and namesakes_
    std::vector<uint32_t> carrying_;
    std::string noted_;
};

}  // namespace dedover::host::svg
