// Where each art object the loader made comes from: one small record per
// object, by its serial number, and one per clone expansion. Locators and
// origins are made from them when asked for, so a large drawing keeps no
// string per object and a chain of clones no string that grows with it.
#pragma once

#include "host/document/Document.h"
#include "host/mapping/SvgDocument.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dedover::host::svg {

struct SvgSource;

class ArtOrigins : public ArtNamer {
public:
    static constexpr uint32_t kNoScope = 0;

    // What of its element an object is: the element's own art, the result
    // group of a plug-in object, the path a path effect computes, the k-th
    // member of a compound path (of the computed path, for EffectSubpath).
    enum class Part : uint8_t { Own, Result, Effect, Subpath, EffectSubpath };

    explicit ArtOrigins(std::shared_ptr<const SvgSource> source) : source_(std::move(source)) {}

    // A clone expansion: the copies made for `use` (an element ordinal)
    // inside the expansion `outer` (kNoScope outside any). Returns its number.
    uint32_t addScope(uint32_t use, uint32_t outer);
    // Whether `use` is being expanded in `scope` or an expansion around it.
    bool inChain(uint32_t scope, uint32_t use) const;
    // The clone element around all others of that expansion (its copies are marked on it).
    uint32_t outermostUse(uint32_t scope) const;
    // How many clones the expansion lies in (1 for a clone's own copies).
    uint32_t nesting(uint32_t scope) const { return scope == kNoScope ? 0 : scopes_[scope - 1].nesting; }

    // Records that art is that part of element (an ordinal; ElementIndex::kNone
    // for a layer the loader adds), copied in `scope`.
    void record(const Art& art, uint32_t element, uint32_t scope, Part part = Part::Own, uint32_t member = 0);

    // Nothing for an object the loader did not make.
    std::optional<ArtOrigin> originOf(const Art& art) const;
    // The ordinal of the element the object is marked on (see ArtOrigin), or
    // ElementIndex::kNone.
    uint32_t markedElement(const Art& art) const;
    // The same, and whether the object is its element as a whole (the
    // origin's part is empty): what marking needs of most objects, without
    // making the origin.
    struct MarkPlace {
        uint32_t element;
        bool whole;
    };
    MarkPlace markPlace(const Art& art) const;
    std::string locatorOf(const Art& art) const override;

private:
    struct Record {
        uint32_t element = UINT32_MAX;
        uint32_t scope = kNoScope;
        uint32_t part = 0;  // 0: not recorded; else 1 + Part, plus the member number times 8
    };
    struct Scope {
        uint32_t use;
        uint32_t outer;
        uint32_t nesting;
    };

    const Record* find(const Art& art) const;
    std::string suffix(const Record& r) const;
    // "u1#clone/u2#clone/" for the innermost scope of that chain (without
    // the outermost clone's step when skipOutermost).
    std::string chainPrefix(uint32_t scope, bool skipOutermost) const;

    std::shared_ptr<const SvgSource> source_;
    std::vector<Record> records_;  // by serial
    std::vector<Scope> scopes_;    // scope n at n - 1
};

}  // namespace dedover::host::svg
