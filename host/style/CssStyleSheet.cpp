/*
 * Turns style sheet text into rules and finds the ones that match an element. Appending strips
 * comments, cuts the text into preludes and blocks, parses each selector, and files the rule under
 * a group of selectors that ask the same thing. Matching gathers candidate groups by the element's
 * id, classes and type, then tests each in full. Rule indices grow across appended sheets and
 * serve as the cascade's order, so sheets must be appended in document order. The declaration
 * reader at its centre serves rule blocks and style attributes alike.
 */
#include "host/style/CssStyleSheet.h"

#include "host/source/Text.h"

#include <algorithm>
#include <optional>

namespace dedover::host::svg {

namespace {

// Index just past the string that starts with the quote at s[pos] (or the end).
std::size_t skipString(std::string_view s, std::size_t pos) {
    // The caller must have checked that s[pos] is a quote: it is consumed unread and its own kind
    // closes the string, so a ' inside "..." is plain text.
    const char quote = s[pos++];
    while (pos < s.size() && s[pos] != quote) {
        // A backslash takes the next character with it, so \" does not end the string.
        if (s[pos] == '\\' && pos + 1 < s.size()) ++pos;
        ++pos;
    }
    return pos < s.size() ? pos + 1 : pos;
}

// The text with every comment replaced by one space; strings are kept whole.
std::string withoutComments(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == '"' || c == '\'') {
            const std::size_t end = skipString(s, pos);
            out.append(s.substr(pos, end - pos));
            pos = end;
        } else if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
            const std::size_t end = s.find("*/", pos + 2);
            pos = end == std::string_view::npos ? s.size() : end + 2;
            out += ' ';
        } else {
            out += c;
            ++pos;
        }
    }
    return out;
}

// Calls stop(i) for each character of s from pos on that stands outside
// strings and is no escape; returns the first i for which stop answers true,
// or npos.
template <class Stop>
std::size_t scanOutsideStrings(std::string_view s, std::size_t pos, Stop stop) {
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == '"' || c == '\'') {
            pos = skipString(s, pos);
            continue;
        }
        // An escaped character is never shown to stop, so \{ or \; does not count as structure.
        // The step of two may pass the end, which the loop condition and the npos result allow
        // for.
        if (c == '\\') {
            pos += 2;
            continue;
        }
        if (stop(pos)) return pos;
        ++pos;
    }
    return std::string_view::npos;
}

// Splits s at each separator that stands outside strings, parentheses and brackets.
template <class Part>
void forEachTopLevel(std::string_view s, char separator, Part part) {
    std::size_t start = 0;
    int depth = 0;
    // The callback answers false throughout, so the scan visits the whole text and serves only as
    // a loop. "fill:url(a;b);stroke:red" is cut at the second semicolon only, because the first
    // stands at depth 1.
    scanOutsideStrings(s, 0, [&](std::size_t pos) {
        const char c = s[pos];
        if (c == '(' || c == '[') ++depth;
        else if ((c == ')' || c == ']') && depth > 0) --depth;
        else if (c == separator && depth == 0) {
            part(s.substr(start, pos - start));
            start = pos + 1;
        }
        return false;
    });
    // The last part is handed over even when empty, so "a;" yields "a" and "". The callers deal
    // with empty parts themselves.
    part(s.substr(start < s.size() ? start : s.size()));
}

std::vector<std::string_view> splitTopLevel(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    forEachTopLevel(s, separator, [&](std::string_view p) { parts.push_back(p); });
    return parts;
}

// Index of the brace that closes the block opened just before pos, or npos.
std::size_t findBlockEnd(std::string_view s, std::size_t pos) {
    // Starts at 1 for the brace the caller has already passed; nested blocks raise it, so only the
    // matching brace brings it to 0.
    int depth = 1;
    return scanOutsideStrings(s, pos, [&](std::size_t i) {
        if (s[i] == '{') ++depth;
        else if (s[i] == '}') return --depth == 0;
        return false;
    });
}

// Bytes from 0x80 up count as letters, which lets UTF-8 names through whole. The cast is needed
// because plain char may be signed, and such bytes would then compare as negative.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }

// An identifier at s[pos] ("-"? name-start name-char*), advancing pos; empty when none.
std::string_view scanIdent(std::string_view s, std::size_t& pos) {
    // Works on a copy of the position, so pos is unchanged when no identifier is found, as with
    // "-1" or "--a".
    std::size_t i = pos;
    if (i < s.size() && s[i] == '-') ++i;
    if (i >= s.size() || !isNameStart(s[i])) return {};
    while (i < s.size() && isNameChar(s[i])) ++i;
    const std::string_view ident = s.substr(pos, i - pos);
    pos = i;
    return ident;
}

// Unsupported drops one selector of a list, Invalid the whole rule; addRule relies on the
// difference.
enum class SelectorParse { Supported, Unsupported, Invalid };

// Characters that only a selector feature this reader lacks can bring in.
bool hasUnsupportedFeature(std::string_view s) {
    for (char c : s)
        if (isSpace(c) || c == '>' || c == '+' || c == '~' || c == '[' || c == ':' || c == '|' || c == '\\' ||
            c == '(')
            return true;
    return false;
}

// Reads an optional type, then a run of .class and #id parts. "path.a#b" gives type path, class a
// and id b. "g path" stops at the space and is Unsupported, while "a..b" finds no name after the
// first dot and is Invalid. On failure out may be partly filled and must be discarded.
SelectorParse parseSelector(std::string_view text, CssSelector& out) {
    const std::string_view s = trim(text);
    if (s.empty()) return SelectorParse::Invalid;
    std::size_t pos = 0;
    if (s[0] == '*') {
        out.type = "*";
        pos = 1;
    } else {
        out.type = std::string(scanIdent(s, pos));
    }
    // Without a type, the selector has to open with a class or an id; "5a" fails here.
    bool ok = !out.type.empty() || (s[0] == '.' || s[0] == '#');
    while (ok && pos < s.size()) {
        const char c = s[pos++];
        const std::string_view name = (c == '.' || c == '#') ? scanIdent(s, pos) : std::string_view{};
        if (name.empty()) ok = false;
        else (c == '.' ? out.classes : out.ids).emplace_back(name);
    }
    if (ok) return SelectorParse::Supported;
    return hasUnsupportedFeature(s) ? SelectorParse::Unsupported : SelectorParse::Invalid;
}

// What a selector asks of an element, written out the same for any order of
// its parts: "type#id1#id2.class1.class2", ids and classes sorted (repeats
// kept: they count in the specificity).
std::string groupKey(const CssSelector& selector) {
    // Sorting makes ".a.b" and ".b.a" one key, and dropping "*" makes "*.a" equal ".a". The joined
    // text is unambiguous, since scanIdent admits neither '#' nor '.' into a name.
    std::vector<std::string> ids = selector.ids, classes = selector.classes;
    std::sort(ids.begin(), ids.end());
    std::sort(classes.begin(), classes.end());
    std::string key = selector.type == "*" ? std::string() : selector.type;
    for (const std::string& id : ids) key += "#" + id;
    for (const std::string& name : classes) key += "." + name;
    return key;
}

// The set holds views into classList, so that text must outlive it.
std::unordered_set<std::string_view> classSet(std::string_view classList) {
    const std::vector<std::string_view> tokens = splitSpaces(classList);
    return {tokens.begin(), tokens.end()};
}

// Comparisons are case-sensitive, and the cheap type and id tests come before the class look-ups.
// An empty selector matches every element.
bool matchesWith(const CssSelector& selector, const CssElement& element,
                 const std::unordered_set<std::string_view>& classes) {
    if (!selector.type.empty() && selector.type != "*" && selector.type != element.localName) return false;
    for (const std::string& id : selector.ids)
        if (id != element.id) return false;
    for (const std::string& name : selector.classes)
        if (!classes.count(name)) return false;
    return true;
}

}  // namespace

void readCssDeclarations(std::string_view text, std::string& storage,
                         const std::function<void(std::string_view, std::string_view, bool)>& declaration) {
    // Text without comments is read as it stands.
    std::string_view clean = text;
    if (text.find("/*") != std::string_view::npos) {
        storage = withoutComments(text);
        clean = storage;
    }
    std::string lowered;  // a name not written in lower case
    forEachTopLevel(clean, ';', [&](std::string_view part) {
        // Only the first colon splits, so "fill:url(data:x)" keeps the second one in its value.
        const std::size_t colon = part.find(':');
        if (colon == std::string_view::npos) return;
        std::string_view name = trim(part.substr(0, colon));
        std::string_view value = trim(part.substr(colon + 1));
        bool important = false;
        // Looks from the end and allows spaces after the mark: "red ! important" becomes the value
        // "red" with the flag set. Any other word after the mark leaves the value untouched.
        const std::size_t bang = value.rfind('!');
        if (bang != std::string_view::npos && equalsIgnoreCase(trim(value.substr(bang + 1)), "important")) {
            important = true;
            value = trim(value.substr(0, bang));
        }
        if (name.empty() || value.empty()) return;
        if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
            lowered = toLower(name);
            name = lowered;
        }
        declaration(name, value, important);
    });
}

// Copies into strings because the views may point into storage or the lowered name, both gone on
// return.
std::vector<CssDeclaration> parseCssDeclarations(std::string_view text) {
    std::vector<CssDeclaration> out;
    std::string storage;
    readCssDeclarations(text, storage, [&](std::string_view name, std::string_view value, bool important) {
        out.push_back({std::string(name), std::string(value), important});
    });
    return out;
}

// "path.a#b" counts as ids 1, classes 1, types 1, and "*.a" as 0, 1, 0. Repeats count, so ".a.a"
// outranks ".a".
CssSpecificity CssSelector::specificity() const {
    CssSpecificity s;
    s.ids = static_cast<int>(ids.size());
    s.classes = static_cast<int>(classes.size());
    s.types = (type.empty() || type == "*") ? 0 : 1;
    return s;
}

// Comments go first, so a brace inside one cannot open or close a block. For "a{b:c}" the prelude
// ends at index 1 and the block at 5, giving addRule "a" and "b:c", and reading resumes at 6.
void CssStyleSheet::append(std::string_view css) {
    const std::string clean = withoutComments(css);
    const std::string_view s = clean;
    std::size_t pos = 0;
    while (pos < s.size()) {
        skipSpaces(s, pos);
        if (pos >= s.size()) break;
        // The markers <!-- and --> may wrap a sheet embedded in markup; they are stepped over and
        // what lies between them is still read.
        if (s.compare(pos, 4, "<!--") == 0) {
            pos += 4;
            continue;
        }
        if (s.compare(pos, 3, "-->") == 0) {
            pos += 3;
            continue;
        }
        if (s[pos] == '}') {  // a stray closing brace
            ++pos;
            continue;
        }
        // The prelude runs to the block's opening brace (or, for an at-rule, a semicolon).
        const bool atRule = s[pos] == '@';
        std::size_t end = pos;
        while (end < s.size() && s[end] != '{' && !(atRule && s[end] == ';')) {
            if (s[end] == '"' || s[end] == '\'') end = skipString(s, end);
            else ++end;
        }
        // A prelude without a block at the end of the text makes no rule.
        if (end >= s.size()) break;
        if (s[end] == ';') {
            pos = end + 1;
            continue;
        }
        const std::size_t blockEnd = findBlockEnd(s, end + 1);
        // A block left open runs to the end of the text, and its declarations still count.
        const std::size_t stop = blockEnd == std::string_view::npos ? s.size() : blockEnd;
        if (!atRule) addRule(s.substr(pos, end - pos), s.substr(end + 1, stop - end - 1));
        pos = stop == s.size() ? stop : stop + 1;
    }
}

void CssStyleSheet::addRule(std::string_view prelude, std::string_view block) {
    std::vector<CssSelector> selectors;
    // With "a, g b, c" the middle selector is skipped and two rules result. With "a, b..c, d"
    // nothing is added and the skipped count rises by 2: the a already read and the invalid one.
    for (std::string_view text : splitTopLevel(prelude, ',')) {
        CssSelector selector;
        switch (parseSelector(text, selector)) {
            case SelectorParse::Supported: selectors.push_back(std::move(selector)); break;
            case SelectorParse::Unsupported: ++skipped_; break;
            case SelectorParse::Invalid: skipped_ += selectors.size() + 1; return;  // drops the whole rule
        }
    }
    const std::vector<CssDeclaration> declarations = parseCssDeclarations(block);
    for (CssSelector& selector : selectors) {
        const std::size_t index = rules_.size();
        // The next free group number is offered with the key, so a fresh key gets the index at
        // which its group is pushed below; the two steps must stay paired.
        const auto [group, fresh] = groupByKey_.try_emplace(groupKey(selector), groups_.size());
        if (fresh) {
            const std::size_t g = group->second;
            // One filing place is enough, since a match needs every part of the selector. It also
            // keeps a group from turning up twice among the candidates.
            if (!selector.ids.empty()) byId_[selector.ids.front()].push_back(g);
            else if (!selector.classes.empty()) byClass_[selector.classes.front()].push_back(g);
            else if (!selector.type.empty() && selector.type != "*") byType_[selector.type].push_back(g);
            else universal_.push_back(g);
            // The group takes a copy, as the selector itself is moved into the rule afterwards.
            groups_.push_back({selector, {}});
        }
        groups_[group->second].rules.push_back(index);
        CssRule& rule = rules_.emplace_back();
        rule.selector = std::move(selector);
        rule.declarations = declarations;
        rule.order = index;
    }
}

std::vector<std::size_t> CssStyleSheet::candidates(const CssElement& element,
                                                   const std::unordered_set<std::string_view>& classes) const {
    std::vector<std::size_t> out;
    auto take = [&](const std::unordered_map<std::string, std::vector<std::size_t>>& map, std::string_view key) {
        if (map.empty() || key.empty()) return;
        const auto it = map.find(std::string(key));
        if (it != map.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    };
    take(byId_, element.id);
    if (!byClass_.empty())
        for (std::string_view name : classes) take(byClass_, name);  // "a a" is one class
    take(byType_, element.localName);
    out.insert(out.end(), universal_.begin(), universal_.end());
    return out;
}

std::vector<std::size_t> CssStyleSheet::matchingGroups(const CssElement& element) const {
    // Spares elements the splitting of their class list when there are no rules.
    if (groups_.empty()) return {};
    const std::unordered_set<std::string_view> classes = classSet(element.classList);
    std::vector<std::size_t> out = candidates(element, classes);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](std::size_t g) { return !matchesWith(groups_[g].selector, element, classes); }),
              out.end());
    return out;
}

// The pointers lead into rules_ and may dangle after the next append.
std::vector<const CssRule*> CssStyleSheet::matching(const CssElement& element) const {
    std::vector<const CssRule*> out;
    for (std::size_t g : matchingGroups(element))
        for (std::size_t i : groups_[g].rules) out.push_back(&rules_[i]);
    return out;
}

}  // namespace dedover::host::svg
