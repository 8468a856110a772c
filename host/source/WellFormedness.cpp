#include "host/source/WellFormedness.h"

#include "host/source/Text.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace dedover::host::svg {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c & 0x80);
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// XML's Char: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF].
bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isPredefined(std::string_view name) {
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

class Scanner {
public:
    Scanner(std::string_view text, ScanMode mode) : s_(text), mode_(mode) {}

    MarkupFacts run() {
        if (mode_ == ScanMode::Attribute) {
            attributeValue(0, s_.size());
            return std::move(facts_);
        }
        std::size_t pos = 0;
        while (pos < s_.size()) {
            std::size_t next = pos;
            while (next < s_.size() && s_[next] != '<' && s_[next] != '&') ++next;
            if (next >= s_.size()) break;
            if (s_[next] == '&') {
                pos = reference(next, false);
                continue;
            }
            pos = markup(next);
            if (pos == npos) break;  // the parser reports what follows
        }
        return std::move(facts_);
    }

private:
    [[noreturn]] void fault(std::size_t at, std::string message) const { throw MarkupFault{at, std::move(message)}; }

    bool at(std::size_t pos, const char* literal) const { return s_.compare(pos, std::strlen(literal), literal) == 0; }

    // A character reference's code point at pos ("&#..."), checked; npos for
    // "&#" not followed by a complete reference (the parser keeps it as text).
    std::size_t characterReference(std::size_t pos, std::uint32_t& code) const {
        std::size_t i = pos + 2;
        const bool hex = i < s_.size() && s_[i] == 'x';
        if (hex) ++i;
        const std::size_t digits = i;
        std::uint64_t value = 0;
        for (; i < s_.size(); ++i) {
            const char c = s_[i];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else break;
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
            if (value > 0x10FFFF) value = 0x110000;  // stays out of range, never overflows
        }
        if (i == digits || i >= s_.size() || s_[i] != ';') return npos;
        if (!isXmlChar(static_cast<std::uint32_t>(value)))
            fault(pos, "not well-formed XML: the character reference " + std::string(s_.substr(pos, i + 1 - pos)) +
                           " names a character XML does not allow");
        code = static_cast<std::uint32_t>(value);
        return i + 1;
    }

    // A reference at pos ("&..."); returns the offset after it.
    std::size_t reference(std::size_t pos, bool inAttribute) {
        if (pos + 1 < s_.size() && s_[pos + 1] == '#') {
            std::uint32_t code;
            const std::size_t end = characterReference(pos, code);
            return end == npos ? pos + 1 : end;
        }
        std::size_t i = pos + 1;
        if (i >= s_.size() || !isNameStart(s_[i])) return pos + 1;
        while (i < s_.size() && isNameChar(s_[i])) ++i;
        if (i >= s_.size() || s_[i] != ';') return pos + 1;
        const std::string_view name = s_.substr(pos + 1, i - pos - 1);
        if (!isPredefined(name)) facts_.references.push_back({pos, i + 1, std::string(name), inAttribute});
        return i + 1;
    }

    void attributeValue(std::size_t begin, std::size_t end) {
        if (mode_ == ScanMode::Attribute)
            if (const std::size_t lt = s_.substr(0, end).find('<', begin); lt != npos)
                fault(lt, "not well-formed XML: an entity used in an attribute value holds a \"<\"");
        for (std::size_t i = begin; i < end;) {
            const void* amp = std::memchr(s_.data() + i, '&', end - i);
            if (!amp) break;
            i = reference(static_cast<std::size_t>(static_cast<const char*>(amp) - s_.data()), true);
        }
    }

    std::size_t comment(std::size_t pos) {
        const std::size_t end = s_.find("-->", pos + 4);
        if (end == npos) return npos;
        const std::size_t dashes = s_.find("--", pos + 4);
        if (dashes < end) fault(dashes, "not well-formed XML: \"--\" inside a comment");
        return end + 3;
    }

    // Markup at pos ("<..."); returns the offset after it, npos where the scan stops.
    std::size_t markup(std::size_t pos) {
        if (at(pos, "<!--")) return comment(pos);
        if (at(pos, "<![CDATA[")) {
            const std::size_t end = s_.find("]]>", pos);
            return end == npos ? npos : end + 3;
        }
        if (at(pos, "<?")) {
            const std::size_t end = s_.find("?>", pos);
            return end == npos ? npos : end + 2;
        }
        if (at(pos, "<!DOCTYPE")) return mode_ == ScanMode::Document ? doctype(pos) : npos;
        if (at(pos, "</")) {
            const std::size_t end = s_.find('>', pos);
            return end == npos ? npos : end + 1;
        }
        if (at(pos, "<!")) return npos;
        return startTag(pos);
    }

    std::size_t startTag(std::size_t pos) {
        std::size_t i = pos + 1;
        while (i < s_.size() && isNameChar(s_[i])) ++i;
        while (i < s_.size()) {
            const char c = s_[i];
            if (c == '>') return i + 1;
            if (c == '=') {
                // Straight to the value's quote: attribute names and spaces hold none of what the scan looks for.
                ++i;
                while (i < s_.size() && isSpace(s_[i])) ++i;
                continue;
            }
            if (c == '"' || c == '\'') {
                const std::size_t close = s_.find(c, i + 1);
                if (close == npos) return npos;
                attributeValue(i + 1, close);
                i = close + 1;
            } else if (c == '<') {
                return npos;
            } else {
                ++i;
            }
        }
        return npos;
    }

    // The quoted literal at pos; returns the offset after its closing quote.
    std::size_t literal(std::size_t pos, std::string_view& value) const {
        if (pos >= s_.size() || (s_[pos] != '"' && s_[pos] != '\'')) return npos;
        const std::size_t close = s_.find(s_[pos], pos + 1);
        if (close == npos) return npos;
        value = s_.substr(pos + 1, close - pos - 1);
        return close + 1;
    }

    std::size_t name(std::size_t pos, std::string_view& out) const {
        std::size_t i = pos;
        if (i >= s_.size() || !isNameStart(s_[i])) return npos;
        while (i < s_.size() && isNameChar(s_[i])) ++i;
        out = s_.substr(pos, i - pos);
        return i;
    }

    // An entity value's replacement text: character references replaced,
    // general entity references kept for their use.
    std::string replacementOf(std::string_view value, std::size_t valueOffset) const {
        std::string out;
        for (std::size_t i = 0; i < value.size();) {
            const std::size_t here = valueOffset + i;
            if (value[i] == '%')
                fault(here, "the DOCTYPE refers to a parameter entity inside an entity value; "
                            "parameter entities are not read");
            if (value[i] == '&' && i + 1 < value.size() && value[i + 1] == '#') {
                std::uint32_t code;
                const std::size_t end = characterReference(here, code);
                if (end == npos) fault(here, "not well-formed XML: an incomplete character reference");
                appendUtf8(out, code);
                i = end - valueOffset;
                continue;
            }
            out += value[i++];
        }
        return out;
    }

    std::size_t entityDeclaration(std::size_t pos) {
        std::size_t i = pos + 8;  // "<!ENTITY"
        skipSpaces(s_, i);
        bool parameter = false;
        if (i < s_.size() && s_[i] == '%') {
            parameter = true;
            ++i;
            skipSpaces(s_, i);
        }
        std::string_view entity;
        if ((i = name(i, entity)) == npos) fault(pos, "the DOCTYPE has an entity declaration without a name");
        skipSpaces(s_, i);
        EntityDeclaration d{std::string(entity), {}, false, pos};
        std::string_view value;
        if (at(i, "SYSTEM") || at(i, "PUBLIC")) {
            d.external = true;
            const bool pub = at(i, "PUBLIC");
            i += 6;
            for (int k = 0; k < (pub ? 2 : 1); ++k) {
                skipSpaces(s_, i);
                if ((i = literal(i, value)) == npos) fault(pos, "the DOCTYPE has an external entity without its identifier");
            }
        } else {
            const std::size_t valueAt = i + 1;
            if ((i = literal(i, value)) == npos) fault(pos, "the DOCTYPE has an entity declaration without a value");
            if (!parameter) d.replacement = replacementOf(value, valueAt);
        }
        const std::size_t end = s_.find('>', i);
        if (end == npos) fault(pos, "the DOCTYPE has an entity declaration that does not end");
        if (!parameter) facts_.entities.push_back(std::move(d));
        return end + 1;
    }

    // Another declaration (ELEMENT, ATTLIST, NOTATION): passed over, its quoted literals as a whole.
    std::size_t declaration(std::size_t pos) {
        for (std::size_t i = pos + 2; i < s_.size(); ++i) {
            if (s_[i] == '>') return i + 1;
            if (s_[i] == '"' || s_[i] == '\'') {
                const std::size_t close = s_.find(s_[i], i + 1);
                if (close == npos) break;
                i = close;
            }
        }
        fault(pos, "the DOCTYPE has a declaration that does not end");
    }

    std::size_t doctype(std::size_t pos) {
        std::size_t i = pos + 9;
        while (i < s_.size() && s_[i] != '[' && s_[i] != '>') {
            if (s_[i] == '"' || s_[i] == '\'') {
                const std::size_t close = s_.find(s_[i], i + 1);
                if (close == npos) return npos;
                i = close;
            }
            ++i;
        }
        if (i >= s_.size()) return npos;
        if (s_[i] == '>') return i + 1;
        ++i;  // the internal subset
        while (true) {
            skipSpaces(s_, i);
            if (i >= s_.size()) return npos;
            if (s_[i] == ']') {
                const std::size_t end = s_.find('>', i);
                return end == npos ? npos : end + 1;
            }
            if (at(i, "<!--")) {
                if ((i = comment(i)) == npos) return npos;
            } else if (at(i, "<?")) {
                const std::size_t end = s_.find("?>", i);
                if (end == npos) return npos;
                i = end + 2;
            } else if (at(i, "<!ENTITY") && i + 8 < s_.size() && isSpace(s_[i + 8])) {
                i = entityDeclaration(i);
            } else if (at(i, "<!")) {
                i = declaration(i);
            } else if (s_[i] == '%') {
                // A parameter entity reference: never read, whether internal or external.
                std::string_view pe;
                const std::size_t end = name(i + 1, pe);
                if (end == npos || end >= s_.size() || s_[end] != ';') fault(i, "the DOCTYPE cannot be read here");
                i = end + 1;
            } else {
                fault(i, "the DOCTYPE cannot be read here");
            }
        }
    }

    std::string_view s_;
    ScanMode mode_;
    MarkupFacts facts_;
};

}  // namespace

MarkupFacts scanMarkup(std::string_view text, ScanMode mode) { return Scanner(text, mode).run(); }

bool needsMarkupScan(std::string_view text) {
    return text.find("&#") != npos || text.find("<!--") != npos || text.find("<!DOCTYPE") != npos;
}

DuplicateAttribute findDuplicateAttribute(pugi::xml_node root) {
    std::unordered_set<std::string_view> seen;
    for (pugi::xml_node n = root; n;) {
        if (n.type() == pugi::node_element) {
            std::size_t count = 0;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) ++count;
            if (count > 1 && count <= 8) {
                for (pugi::xml_attribute a = n.first_attribute().next_attribute(); a; a = a.next_attribute())
                    for (pugi::xml_attribute b = n.first_attribute(); b != a; b = b.next_attribute())
                        if (std::strcmp(a.name(), b.name()) == 0) return {n, a};
            } else if (count > 8) {
                seen.clear();
                for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                    if (!seen.insert(a.name()).second) return {n, a};
            }
        }
        // The next node in document order, without recursion.
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n && n != root && !n.next_sibling()) n = n.parent();
        n = (n && n != root) ? n.next_sibling() : pugi::xml_node();
    }
    return {};
}

}  // namespace dedover::host::svg
