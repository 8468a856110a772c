// A small CSS reader for the style sheets of SVG documents: rules whose
// selectors are type, class, id and universal selectors and compounds of them
// (path.a#b), grouped with commas. Selectors it does not support (descendant
// and child combinators, attribute selectors, pseudo-classes, namespaces,
// escapes) are skipped; they never match. At-rules are skipped whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dedover::host::svg {

struct CssDeclaration {
    std::string property;  // lower case
    std::string value;     // trimmed, without "!important"
    bool important = false;
};

// The declarations of a declaration list (a style attribute, a rule's block),
// in order. Declarations without a name or a value are dropped.
std::vector<CssDeclaration> parseCssDeclarations(std::string_view text);
// The same declarations handed to `declaration` one at a time, as (name in
// lower case, value, important), nothing copied: the views point into text,
// or into storage where comments had to be taken out of it (keep storage as
// long as a value is used); a name is valid during its call only.
void readCssDeclarations(std::string_view text, std::string& storage,
                         const std::function<void(std::string_view, std::string_view, bool)>& declaration);

struct CssSpecificity {
    int ids = 0;
    int classes = 0;
    int types = 0;
    friend bool operator<(const CssSpecificity& a, const CssSpecificity& b) {
        return std::tie(a.ids, a.classes, a.types) < std::tie(b.ids, b.classes, b.types);
    }
    friend bool operator==(const CssSpecificity& a, const CssSpecificity& b) {
        return std::tie(a.ids, a.classes, a.types) == std::tie(b.ids, b.classes, b.types);
    }
};

// What a selector can look at of an element.
struct CssElement {
    std::string_view localName;
    std::string_view id;
    std::string_view classList;  // the class attribute: whitespace-separated names
};

// A compound of simple selectors: an optional type (empty or "*" for any),
// ids and classes that all must match.
struct CssSelector {
    std::string type;
    std::vector<std::string> ids;
    std::vector<std::string> classes;

    CssSpecificity specificity() const;
};

struct CssRule {
    CssSelector selector;
    std::vector<CssDeclaration> declarations;
    std::size_t order = 0;  // position among all rules: later wins at equal specificity
};

// The rules whose selectors ask the same of an element: the same type (none
// and "*" alike), ids and classes, in any order. They match the same elements
// with the same specificity, so a cascade can weigh them once.
struct CssRuleGroup {
    CssSelector selector;            // the first rule's
    std::vector<std::size_t> rules;  // indices into rules(), in order
};

class CssStyleSheet {
public:
    // Adds the rules of one style sheet after those already read; a grouped
    // selector becomes one rule per selector.
    void append(std::string_view css);

    const std::vector<CssRule>& rules() const { return rules_; }

    const std::vector<CssRuleGroup>& groups() const { return groups_; }

    // The rules that match element, in no particular order. The class list is
    // read once, so that an element with very many classes under a sheet with
    // very many rules costs the sum of the two, not their product.
    std::vector<const CssRule*> matching(const CssElement& element) const;
    // The groups (indices into groups()) whose rules match element, in no
    // particular order; each costs one test, however many rules it has.
    std::vector<std::size_t> matchingGroups(const CssElement& element) const;
    // Selectors passed over because this reader does not support them.
    std::size_t skippedSelectors() const { return skipped_; }
    // Whether any rule asks for an id (where none does, an element's id changes nothing).
    bool hasIdRules() const { return !byId_.empty(); }

private:
    void addRule(std::string_view prelude, std::string_view block);
    // The groups that may match element, whose classes, each once, are
    // `classes` (a superset of those that do), so that a large sheet costs
    // each element only the groups that name its id, one of its classes or
    // its type, and the universal ones.
    std::vector<std::size_t> candidates(const CssElement& element,
                                        const std::unordered_set<std::string_view>& classes) const;

    std::vector<CssRule> rules_;
    std::vector<CssRuleGroup> groups_;
    std::unordered_map<std::string, std::size_t> groupByKey_;  // by what the selector asks, written out
    std::size_t skipped_ = 0;
    // Groups by the one part of their selector they are filed under: the
    // first id, else the first class, else the type; the rest are universal.
    std::unordered_map<std::string, std::vector<std::size_t>> byId_, byClass_, byType_;
    std::vector<std::size_t> universal_;
};

}  // namespace dedover::host::svg
