/*
 * Replaces entity references in a document's text and records where each piece of the result came
 * from. expandEntities() goes through the references in order, gets each replacement from an
 * Expander, and appends alternately the text between references and the replacements, telling the
 * SourceMap of each piece. The Expander works recursively and keeps finished expansions, so a
 * repeated entity is scanned once for content and once for attribute values. Faults found inside
 * an entity get their place in the document only in expandEntities().
 */
#include "host/source/Entities.h"

#include <algorithm>
#include <map>
#include <optional>

namespace dedover::host::svg {

// Segments must be added in the order of the expanded text, since map() searches them by halving.
void SourceMap::copied(std::size_t expandedAt, std::size_t textAt, std::size_t length) {
    segments_.push_back({expandedAt, textAt, length, true});
}

void SourceMap::inserted(std::size_t expandedAt, std::size_t referenceAt, std::size_t length) {
    segments_.push_back({expandedAt, referenceAt, length, false});
}

// For "a&x;b" with x as "123" the expanded text is "a123b" and the segments start at 0, 1 and 4.
// Place 4 gives 4, the "b"; place 1 gives 1, the "&"; place 2 is inside the expansion and gives
// npos, or 1 when the nearest place will do.
std::size_t SourceMap::map(std::size_t expanded, bool exactOnly) const {
    if (segments_.empty()) return expanded;
    const auto covers = [expanded](const Segment& s) {
        // A copied part also covers the place just past its end, so the end of the text has a
        // place; an inserted one covers its start alone.
        return s.copied ? expanded >= s.expandedAt && expanded <= s.expandedAt + s.length : expanded == s.expandedAt;
    };
    auto it = std::upper_bound(segments_.begin(), segments_.end(), expanded,
                               [](std::size_t e, const Segment& s) { return e < s.expandedAt; });
    if (it == segments_.begin()) return std::string::npos;
    --it;
    // Where segments meet, the earliest that covers the place says where it is.
    while (it != segments_.begin() && covers(*(it - 1))) --it;
    if (covers(*it)) return it->copied ? it->textAt + (expanded - it->expandedAt) : it->textAt;
    return exactOnly ? std::string::npos : it->textAt;
}

std::size_t SourceMap::exact(std::size_t expanded) const { return map(expanded, true); }
std::size_t SourceMap::nearest(std::size_t expanded) const { return map(expanded, false); }

namespace {

MarkupFault expandsTooFar(std::size_t bound, std::size_t at) {
    return MarkupFault{at, "the document's entities expand it to more than " + std::to_string(bound >> 20) +
                               " MiB (16 times its size); it is not expanded"};
}

class Expander {
public:
    // Keeps pointers into facts.entities, so the facts must outlive the expander.
    Expander(const MarkupFacts& facts, std::size_t bound) : bound_(bound) {
        for (const EntityDeclaration& d : facts.entities) declared_.try_emplace(d.name, &d);  // the first declaration binds
    }

    // The expansion of a reference to name, in content or in an attribute
    // value; nullopt for an entity not declared (left as written).
    std::optional<std::string> expansion(const std::string& name, bool inAttribute) {
        const auto found = declared_.find(name);
        if (found == declared_.end()) return std::nullopt;
        const EntityDeclaration& d = *found->second;
        // Checked on use: an external entity that is declared but not referred to does no harm.
        if (d.external)
            throw MarkupFault{0, "the document refers to the external entity \"" + name + "\"; external entities are not read"};
        // Kept apart because the same entity has its quotes escaped in an attribute value but not
        // in content.
        auto& memo = inAttribute ? attribute_ : content_;
        if (const auto it = memo.find(name); it != memo.end()) {
            if (!it->second) throw MarkupFault{0, "the entity \"" + name + "\" refers to itself"};
            return *it->second;
        }
        // The empty entry marks the entity as open. If a refers to b and b to a, the second
        // request for a finds it and throws instead of recursing without end.
        memo[name] = std::nullopt;  // being expanded
        const MarkupFacts inner = scanMarkup(d.replacement, inAttribute ? ScanMode::Attribute : ScanMode::Content);
        std::string out;
        std::size_t pos = 0;
        const auto copy = [&](std::size_t end) {
            const std::string_view part = std::string_view(d.replacement).substr(pos, end - pos);
            if (!inAttribute) {
                out += part;
            } else {
                // Quotes in an entity's text are data in the value, not its end.
                for (char c : part) out += c == '"' ? "&quot;" : c == '\'' ? "&apos;" : std::string(1, c);
            }
            if (out.size() > kMaxEntityBytes) tooLarge(name);
        };
        for (const EntityReference& r : inner.references) {
            copy(r.begin);
            // The reference's own mode decides which form is fetched. The result is appended as it
            // is, not through copy(), because its quotes have been dealt with already.
            const std::optional<std::string> nested = expansion(r.name, r.inAttribute);
            out += nested ? *nested : d.replacement.substr(r.begin, r.end - r.begin);
            // Checked after each piece, so nested entities that multiply are stopped early, not
            // once the whole text has been built.
            if (out.size() > kMaxEntityBytes) tooLarge(name);
            pos = r.end;
        }
        copy(d.replacement.size());
        // Every expansion is kept for the next reference: together they stay within the document's bound.
        if ((kept_ += out.size()) > bound_) throw expandsTooFar(bound_, 0);
        memo[name] = out;
        return out;
    }

private:
    [[noreturn]] static void tooLarge(const std::string& name) {
        throw MarkupFault{0, "the entity \"" + name + "\" expands to more than " + std::to_string(kMaxEntityBytes >> 20) +
                                 " MiB; it is not expanded"};
    }

    std::size_t bound_, kept_ = 0;
    std::map<std::string, const EntityDeclaration*> declared_;
    // By name; a null value is an entity whose expansion is still under way.
    std::map<std::string, std::optional<std::string>> content_, attribute_;
};

}  // namespace

ExpandedText expandEntities(std::string_view text, const MarkupFacts& facts) {
    ExpandedText out;
    // The map stays without segments here, which it reads as identity.
    if (facts.references.empty() || facts.entities.empty()) {
        out.text = std::string(text);
        return out;
    }
    const std::size_t bound = expandedBound(text.size());
    Expander expander(facts, bound);
    std::size_t pos = 0;
    for (const EntityReference& r : facts.references) {
        std::optional<std::string> expansion;
        try {
            expansion = expander.expansion(r.name, r.inAttribute);
        } catch (MarkupFault& fault) {
            // Faults from within an entity carry offset 0, as the expander does not know who
            // asked. The catch is by reference, so the rethrown fault has the new offset.
            fault.offset = r.begin;
            throw;
        }
        if (!expansion) continue;  // left as written, inside the next copied part
        // Both records take the length of the output as their start, so each must come before its
        // append.
        out.map.copied(out.text.size(), pos, r.begin - pos);
        out.text.append(text, pos, r.begin - pos);
        out.map.inserted(out.text.size(), r.begin, expansion->size());
        out.text += *expansion;
        pos = r.end;
        if (out.text.size() > bound) throw expandsTooFar(bound, r.begin);
    }
    // Recorded even when nothing is left, so that the end of the expanded text maps to the end of
    // the original.
    out.map.copied(out.text.size(), pos, text.size() - pos);
    out.text.append(text, pos, std::string_view::npos);
    return out;
}

}  // namespace dedover::host::svg
