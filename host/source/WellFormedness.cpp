/*
 * Scans XML text from front to back without building a tree and throws a MarkupFault, an offset
 * with a message, where it finds a fault. The main loop jumps to the next '<' or '&', checks the
 * text passed over, and hands the construct to a method that returns the offset to go on from;
 * npos ends the scan. These methods share the element depth and what was seen outside the root, so
 * they must run in text order. The result is the entities declared and the references that may
 * need them. A separate walk over the parsed tree looks for repeated attributes.
 */
#include "host/source/WellFormedness.h"

#include "host/source/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace dedover::host::svg {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isNameStart(char c) {
    // A byte with its high bit set passes as part of a name, so UTF-8 names are taken without
    // being decoded; this is looser than XML's own list of name characters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c & 0x80);
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// XML's Char: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF].
bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isPredefined(std::string_view name) {
    // XML defines these five itself. References to them are not recorded, so a text that uses no
    // others has an empty reference list and can be parsed as it is.
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// One pass over one text. It keeps a view, so the text must outlive it, and run() moves the facts
// out, so an instance is good for a single run.
class Scanner {
public:
    Scanner(std::string_view text, ScanMode mode) : s_(text), mode_(mode) {}

    MarkupFacts run() {
        if (mode_ == ScanMode::Attribute) {
            // Here the whole text is taken as one attribute value: '<' is a fault and references
            // are recorded, but no tags, comments or DOCTYPE are looked for.
            attributeValue(0, s_.size());
            return std::move(facts_);
        }
        std::size_t pos = 0;
        // In Content mode neither is skipped, so an XML declaration in an entity's text reaches
        // processingInstruction, which refuses it.
        if (mode_ == ScanMode::Document) {
            if (at(0, "\xEF\xBB\xBF")) pos = 3;  // a byte-order mark
            if (isDeclarationAt(pos)) pos = xmlDeclaration(pos);
        }
        while (pos < s_.size()) {
            // Nothing between pos and the nearer of the two can start markup or a reference, so
            // that stretch is plain character data. With neither left, next is the size and the
            // loop ends after checking the tail.
            const std::size_t next = std::min(nextOf('<', pos, ltAt_), nextOf('&', pos, ampAt_));
            characterData(pos, next);
            if (next >= s_.size()) break;
            if (s_[next] == '&') {
                pos = reference(next, false);
                continue;
            }
            pos = markup(next);
            if (pos == npos) {
                // The parser reports what follows; an entity's text must be whole markup itself.
                if (mode_ == ScanMode::Content)
                    fault(next, "not well-formed XML: an entity's text holds markup that does not end within it");
                return std::move(facts_);
            }
        }
        // Elements still open at the end are a fault here just for an entity's text; in a document
        // they are left to the parser.
        if (mode_ == ScanMode::Content && depth_ != 0)
            fault(0, "not well-formed XML: an entity's text opens an element it does not close "
                     "(its markup must be balanced)");
        return std::move(facts_);
    }

private:
    [[noreturn]] void fault(std::size_t at, std::string message) const { throw MarkupFault{at, std::move(message)}; }

    // The offset of the next c at or after pos (the size when there is
    // none), kept in cache for the calls that follow.
    std::size_t nextOf(char c, std::size_t pos, std::size_t& cache) const {
        // The cached place stays right as long as pos has not passed it, because pos moves
        // forward. A text without '&' is thus searched for it once: the size is stored, and later
        // calls return that instead of running to the end again for every tag.
        if (cache == npos || cache < pos) {
            const void* found = std::memchr(s_.data() + pos, c, s_.size() - pos);
            cache = found ? static_cast<std::size_t>(static_cast<const char*>(found) - s_.data()) : s_.size();
        }
        return cache;
    }

    // The position may equal the size, which simply compares unequal, but must not exceed it:
    // compare throws std::out_of_range then.
    bool at(std::size_t pos, const char* literal) const { return s_.compare(pos, std::strlen(literal), literal) == 0; }

    // A character reference's code point at pos ("&#..."), checked; npos for
    // "&#" not followed by a complete reference (the parser keeps it as text).
    std::size_t characterReference(std::size_t pos, std::uint32_t& code) const {
        // For "&#x41;" at 0 the digits begin at 3, the value grows from 4 to 65, the ';' is at 5
        // and the result is 6. Only a lower-case 'x' marks hexadecimal, as XML has it.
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
        // Completeness is tested before the value: "&#0" without its ';' gives npos, while "&#0;"
        // is a fault for the character it names.
        if (i == digits || i >= s_.size() || s_[i] != ';') return npos;
        if (!isXmlChar(static_cast<std::uint32_t>(value)))
            fault(pos, "not well-formed XML: the character reference " + std::string(s_.substr(pos, i + 1 - pos)) +
                           " names a character XML does not allow");
        code = static_cast<std::uint32_t>(value);
        return i + 1;
    }

    // A reference at pos ("&..."); returns the offset after it.
    std::size_t reference(std::size_t pos, bool inAttribute) {
        // A reference outside the root counts as content there, even if it would stand for white
        // space.
        if (mode_ == ScanMode::Document && depth_ == 0 && !inAttribute) outsideRoot(pos);
        if (pos + 1 < s_.size() && s_[pos + 1] == '#') {
            std::uint32_t code;
            const std::size_t end = characterReference(pos, code);
            if (end == npos) fault(pos, "not well-formed XML: an incomplete character reference (a '&' that is data is written &amp;)");
            return end;
        }
        std::size_t i = pos + 1;
        if (i >= s_.size() || !isNameStart(s_[i]))
            fault(pos, "not well-formed XML: a bare '&' (a '&' that is data is written &amp;)");
        while (i < s_.size() && isNameChar(s_[i])) ++i;
        if (i >= s_.size() || s_[i] != ';')
            fault(pos, "not well-formed XML: the reference \"" + std::string(s_.substr(pos, i - pos)) +
                           "\" does not end with ';' (a '&' that is data is written &amp;)");
        // For "&logo;" at 10, i stops on the ';' at 15: the name is "logo" and the recorded range
        // is 10 to 16, the end excluded, so it covers the '&' and the ';'.
        const std::string_view name = s_.substr(pos + 1, i - pos - 1);
        if (!isPredefined(name)) facts_.references.push_back({pos, i + 1, std::string(name), inAttribute});
        return i + 1;
    }

    // Text between markup, [begin, end): outside the root element only
    // whitespace; inside it no "]]>".
    void characterData(std::size_t begin, std::size_t end) {
        if (begin >= end) return;
        if (mode_ == ScanMode::Document && depth_ == 0) {
            // After the root, outsideRoot throws at the first character that is not white space.
            // Before the root it returns, the loop runs on, and the first such place is the one
            // kept.
            for (std::size_t i = begin; i < end; ++i)
                if (!isSpace(s_[i])) outsideRoot(i);
            return;
        }
        for (std::size_t i = begin; i < end;) {
            const void* bracket = std::memchr(s_.data() + i, ']', end - i);
            if (!bracket) break;
            // The match cannot run past end, since what stands there is '<', '&' or the end of the
            // text.
            i = static_cast<std::size_t>(static_cast<const char*>(bracket) - s_.data());
            if (at(i, "]]>")) fault(i, "not well-formed XML: \"]]>\" in text (outside a CDATA section it is written ]]&gt;)");
            ++i;
        }
    }

    // Content at pos where no content may stand. Before the root element it
    // is refused once the root is found (without a root the parser reports
    // that there is none).
    void outsideRoot(std::size_t pos) {
        // Text after the root is refused at once. Text before it is just remembered, and markup()
        // throws for it when the first start tag arrives.
        if (rootEnded_) fault(pos, "not well-formed XML: text after the root element");
        if (textBeforeRoot_ == npos) textBeforeRoot_ = pos;
    }

    void attributeValue(std::size_t begin, std::size_t end) {
        // The '<' is looked for over the whole value first, so it is reported ahead of a bad '&'
        // that stands earlier in the same value.
        if (const void* lt = std::memchr(s_.data() + begin, '<', end - begin)) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lt) - s_.data());
            if (mode_ == ScanMode::Attribute)
                fault(at, "not well-formed XML: an entity used in an attribute value holds a \"<\"");
            fault(at, "not well-formed XML: '<' in an attribute value (a '<' that is data is written &lt;)");
        }
        for (std::size_t i = begin; i < end;) {
            const void* amp = std::memchr(s_.data() + i, '&', end - i);
            if (!amp) break;
            // A reference cannot run past end: the closing quote there is neither a digit, a name
            // character nor the ';' that a reference needs.
            i = reference(static_cast<std::size_t>(static_cast<const char*>(amp) - s_.data()), true);
        }
    }

    std::size_t comment(std::size_t pos) {
        const std::size_t end = s_.find("-->", pos + 4);
        if (end == npos) return npos;
        // The closing "-->" itself begins with "--", so dashes is at most end, and equal to it in
        // a sound comment. In "<!-- a--b -->" dashes is 6 and end is 10, a fault; "--->" is
        // refused the same way. Both searches begin after the opening, so its dashes cannot serve
        // as the closing ones.
        const std::size_t dashes = s_.find("--", pos + 4);
        if (dashes < end) fault(dashes, "not well-formed XML: \"--\" inside a comment");
        return end + 3;
    }

    // Markup at pos ("<..."); returns the offset after it, npos where the scan stops.
    std::size_t markup(std::size_t pos) {
        // The order of these tests matters: comments, CDATA sections and the DOCTYPE also begin
        // with "<!", and the general test for "<!" further down ends the scan.
        if (at(pos, "<!--")) return comment(pos);
        if (at(pos, "<![CDATA[")) {
            if (mode_ == ScanMode::Document && depth_ == 0) outsideRoot(pos);
            const std::size_t end = s_.find("]]>", pos);
            return end == npos ? npos : end + 3;
        }
        if (at(pos, "<?")) return processingInstruction(pos);
        if (at(pos, "<!DOCTYPE")) {
            // An entity's text may not hold a DOCTYPE: run() turns this npos into a fault in
            // Content mode.
            if (mode_ != ScanMode::Document) return npos;
            if (depth_ > 0) fault(pos, "not well-formed XML: a DOCTYPE inside the root element");
            if (rootEnded_) fault(pos, "not well-formed XML: a DOCTYPE after the root element");
            if (doctypeSeen_) fault(pos, "not well-formed XML: a second DOCTYPE");
            doctypeSeen_ = true;
            return doctype(pos);
        }
        if (at(pos, "</")) {
            const std::size_t end = s_.find('>', pos);
            if (end == npos) return npos;
            // This must come before the decrement below, because depth_ is unsigned and would wrap
            // around from zero.
            if (depth_ == 0) {
                if (mode_ == ScanMode::Content)
                    fault(pos, "not well-formed XML: an entity's text closes an element it did not open "
                               "(its markup must be balanced)");
                return npos;  // the parser reports the end tag without its start
            }
            // Names are not compared here, only counted: "<svg><g></g></svg>" takes the depth
            // through 1, 2, 1 and 0, and reaching 0 ends the root. Whether the end tag names the
            // open element is not checked by this scan.
            if (--depth_ == 0 && mode_ == ScanMode::Document) rootEnded_ = true;
            return end + 1;
        }
        if (at(pos, "<!")) return npos;
        if (mode_ == ScanMode::Document && depth_ == 0) {
            // Now that a root is known to exist, the earlier stray text is the fault to report, at
            // the place where it was first seen.
            if (textBeforeRoot_ != npos) fault(textBeforeRoot_, "not well-formed XML: text before the root element");
            if (rootEnded_) {
                std::string_view element;
                // Without a valid name, element stays empty and the message shows "<>".
                name(pos + 1, element);
                fault(pos, "not well-formed XML: a second root element <" + std::string(element) + ">");
            }
        }
        return startTag(pos);
    }

    // A processing instruction at pos ("<?"); the XML declaration only at
    // the start of the file, and no other target that is "xml" in any case.
    std::size_t processingInstruction(std::size_t pos) {
        std::string_view target;
        // The whole target is compared, and '-' belongs to a name, so "<?xml-stylesheet" is an
        // ordinary instruction. A declaration in its proper place does not come here, as run() has
        // already read it.
        if (name(pos + 2, target) != npos && equalsIgnoreCase(target, "xml")) {
            if (target == "xml")
                fault(pos, "not well-formed XML: an XML declaration that is not at the very start of the file"
                           " (nothing, not even a space, may come before it)");
            fault(pos + 2, "not well-formed XML: a processing instruction named \"" + std::string(target) +
                               "\" (the name \"xml\" is reserved in any case)");
        }
        const std::size_t end = s_.find("?>", pos + 2);
        return end == npos ? npos : end + 2;
    }

    bool isDeclarationAt(std::size_t pos) const {
        // The character after "<?xml" keeps "<?xml-stylesheet" from being read as the declaration.
        return at(pos, "<?xml") && pos + 5 < s_.size() && (isSpace(s_[pos + 5]) || s_[pos + 5] == '?');
    }

    // The value of the pseudo-attribute key at i of the XML declaration
    // (after its whitespace); i is moved past it. npos in i when key is not there.
    std::string_view pseudoAttribute(std::size_t& i, const char* key) const {
        // A missing key is told by npos in i, not by the empty view, since a key that is present
        // may have an empty value. Callers pass a copy of their own position, so they can try the
        // next key from the same place.
        if (!at(i, key)) return i = npos, std::string_view();
        std::size_t j = i + std::strlen(key);
        skipSpaces(s_, j);
        if (j >= s_.size() || s_[j] != '=')
            fault(i, std::string("not well-formed XML: the XML declaration's ") + key + " has no '='");
        ++j;
        skipSpaces(s_, j);
        std::string_view value;
        const std::size_t valueAt = j + 1;
        // A value without its closing quote could pair with a quote much later in the text;
        // finding "?>" inside the value shows that it ran past the declaration.
        if ((j = literal(j, value)) == npos || value.find("?>") != npos)
            fault(i, std::string("not well-formed XML: the XML declaration's ") + key + " has no quoted value");
        valueAt_ = valueAt;
        i = j;
        return value;
    }

    // The XML declaration at pos: version, then encoding, then standalone, in that order.
    std::size_t xmlDeclaration(std::size_t pos) {
        std::size_t i = pos + 5;
        // Tells whether any white space was skipped. The answer is kept until the next item is
        // known to exist, because a space is required before encoding and standalone but not
        // before "?>".
        const auto spaces = [&] {
            const std::size_t before = i;
            skipSpaces(s_, i);
            return i > before;
        };
        bool space = spaces();
        std::size_t item = i;
        const std::string_view version = pseudoAttribute(item, "version");
        if (item == npos || !space) fault(i, "not well-formed XML: the XML declaration does not begin with its version");
        i = item;
        // 1.x is read as 1.0, as XML 1.0 says; a bare "1" is a slip real drawings make, read as 1.0 too.
        const bool digits = version == "1" || (version.size() > 2 && version.substr(0, 2) == "1." &&
                                               version.find_first_not_of("0123456789", 2) == npos);
        // So "1.0", "1.1" and "1" pass, while "1.", "2.0" and an empty version are refused.
        if (!digits)
            fault(valueAt_, "not well-formed XML: the XML declaration's version \"" + std::string(version) +
                                "\" (only XML 1.0 is read)");
        space = spaces();
        item = i;
        const std::string_view encoding = pseudoAttribute(item, "encoding");  // the file was decoded by it
        if (item != npos) {
            // The name must begin with a letter: "UTF-8" passes, "8859-1" does not. The casts are
            // needed because isalpha and isalnum are undefined for negative char values.
            const bool letters = !encoding.empty() && std::isalpha(static_cast<unsigned char>(encoding[0])) &&
                                 std::all_of(encoding.begin(), encoding.end(), [](char c) {
                                     return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
                                 });
            if (!letters)
                fault(valueAt_, "not well-formed XML: the XML declaration's encoding \"" + std::string(encoding) +
                                    "\" is not an encoding name");
            if (!space) fault(i, "not well-formed XML: the XML declaration needs a space before \"encoding\"");
            i = item;
            space = spaces();
        }
        item = i;
        const std::string_view standalone = pseudoAttribute(item, "standalone");
        if (item != npos) {
            if (!space) fault(i, "not well-formed XML: the XML declaration needs a space before \"standalone\"");
            if (standalone != "yes" && standalone != "no")
                fault(valueAt_, "not well-formed XML: the XML declaration's standalone \"" + std::string(standalone) +
                                    "\" (it is \"yes\" or \"no\")");
            i = item;
            spaces();
        }
        // Items out of order end up here too: with standalone before encoding, the encoding is
        // what still stands at i.
        if (!at(i, "?>")) fault(i, "not well-formed XML: the XML declaration has something other than "
                                   "version, encoding and standalone, in that order, before its \"?>\"");
        return i + 2;
    }

    // Passes over a start tag, checking its attribute values and counting the element as open
    // unless it ends with "/>". An attribute without a value or a quote is not refused here.
    std::size_t startTag(std::size_t pos) {
        std::size_t i = pos + 1;
        while (i < s_.size() && isNameChar(s_[i])) ++i;
        while (i < s_.size()) {
            const char c = s_[i];
            if (c == '>') {
                // Just a '/' directly before the '>' makes the element empty. In a tag ending with
                // a quoted "x/" the character before '>' is the quote, so the element counts as
                // open. An empty element at depth 0 is a complete root, so it ends the root
                // without the depth changing.
                if (s_[i - 1] != '/') ++depth_;
                else if (depth_ == 0 && mode_ == ScanMode::Document) rootEnded_ = true;
                return i + 1;
            }
            if (c == '=') {
                // Straight to the value's quote: attribute names and spaces hold none of what the scan looks for.
                ++i;
                while (i < s_.size() && isSpace(s_[i])) ++i;
                continue;
            }
            if (c == '"' || c == '\'') {
                // The value ends at the next quote of the same kind, so the other kind and '>' may
                // stand inside it.
                const std::size_t close = s_.find(c, i + 1);
                if (close == npos) return npos;
                attributeValue(i + 1, close);
                i = close + 1;
            } else if (c == '<') {
                // A '<' outside a value means the tag was not closed: the scan stops in a
                // document, and run() throws for an entity's text.
                return npos;
            } else {
                ++i;
            }
        }
        return npos;
    }

    // The quoted literal at pos; returns the offset after its closing quote.
    std::size_t literal(std::size_t pos, std::string_view& value) const {
        // The value excludes its quotes and is a view into the text. On failure npos is returned
        // and value is left as it was.
        if (pos >= s_.size() || (s_[pos] != '"' && s_[pos] != '\'')) return npos;
        const std::size_t close = s_.find(s_[pos], pos + 1);
        if (close == npos) return npos;
        value = s_.substr(pos + 1, close - pos - 1);
        return close + 1;
    }

    std::size_t name(std::size_t pos, std::string_view& out) const {
        std::size_t i = pos;
        // On failure out is left unchanged; otherwise it views the longest run of name characters
        // from pos.
        if (i >= s_.size() || !isNameStart(s_[i])) return npos;
        while (i < s_.size() && isNameChar(s_[i])) ++i;
        out = s_.substr(pos, i - pos);
        return i;
    }

    // An entity value's replacement text: character references replaced,
    // general entity references kept for their use.
    std::string replacementOf(std::string_view value, std::size_t valueOffset) const {
        // A value "&#38;#38;" gives "&#38;": the first reference becomes '&' and "#38;" is copied
        // after it. The result is itself a reference, to be replaced when the entity is used.
        std::string out;
        for (std::size_t i = 0; i < value.size();) {
            const std::size_t here = valueOffset + i;
            // XML lets '%' stand in an entity value only as the start of a parameter entity
            // reference, so a single '%' is enough to refuse.
            if (value[i] == '%')
                fault(here, "the DOCTYPE refers to a parameter entity inside an entity value; "
                            "parameter entities are not read");
            if (value[i] == '&' && (i + 1 >= value.size() || value[i + 1] != '#')) {
                // A reference to a general entity is kept for its use; nothing else may begin with '&'.
                std::size_t end = i + 1;
                while (end < value.size() && isNameChar(value[end])) ++end;
                // This only checks the reference; its characters are then copied one by one at the
                // end of the loop, so "&x;" comes out unchanged.
                if (end == i + 1 || !isNameStart(value[i + 1]) || end >= value.size() || value[end] != ';')
                    fault(here, "not well-formed XML: a bare '&' in an entity value (a '&' that is data is written &#38;#38;)");
            }
            if (value[i] == '&' && i + 1 < value.size() && value[i + 1] == '#') {
                std::uint32_t code;
                // The reference is read from the whole text at its absolute offset, which also
                // makes a fault point there; the offset returned is turned back into one within
                // the value.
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
        // A '%' before the name declares a parameter entity. Its declaration is read to find where
        // it ends, but it is not added to the facts.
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
            // "SYSTEM" and "PUBLIC" are both six letters long. The first is followed by one
            // literal and the second by two, the public identifier and then the system one.
            i += 6;
            for (int k = 0; k < (pub ? 2 : 1); ++k) {
                skipSpaces(s_, i);
                if ((i = literal(i, value)) == npos) fault(pos, "the DOCTYPE has an external entity without its identifier");
            }
        } else {
            const std::size_t valueAt = i + 1;
            if ((i = literal(i, value)) == npos) fault(pos, "the DOCTYPE has an entity declaration without a value");
            // The replacement is worked out for general entities alone, so a '%' in a parameter
            // entity's value is no fault here.
            if (!parameter) d.replacement = replacementOf(value, valueAt);
        }
        // What stands between the value and the '>' is passed over, such as the NDATA part of an
        // unparsed entity.
        const std::size_t end = s_.find('>', i);
        if (end == npos) fault(pos, "the DOCTYPE has an entity declaration that does not end");
        // Entities are added in text order, and a name declared twice is added twice; no choice
        // between them is made here.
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
                // Jumping to the closing quote keeps a '>' inside a default value from ending the
                // declaration early.
                i = close;
            }
        }
        fault(pos, "the DOCTYPE has a declaration that does not end");
    }

    std::size_t doctype(std::size_t pos) {
        std::size_t i = pos + 9;
        // Passes the root's name and the external identifier; quoted literals are skipped whole,
        // so a '[' or '>' in one does not end the loop.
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
            // A subset that breaks off gives npos, which ends the scan without a fault; a
            // declaration that breaks off inside it throws.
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
                // The reference is skipped without a look at what it would bring in, so entities
                // declared that way are missing from the facts.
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
    // In Content mode this counts from the start of the entity's text, so it must be back at zero
    // by its end.
    std::size_t depth_ = 0;           // elements open
    bool rootEnded_ = false;
    std::size_t textBeforeRoot_ = npos;
    std::size_t ltAt_ = npos, ampAt_ = npos;  // the next '<' and '&' found (npos: not looked for yet)
    bool doctypeSeen_ = false;
    // Mutable because pseudoAttribute is const; xmlDeclaration uses it to point a fault at the
    // value instead of the key.
    mutable std::size_t valueAt_ = 0;  // of the last pseudo-attribute's value
};

}  // namespace

MarkupFacts scanMarkup(std::string_view text, ScanMode mode) { return Scanner(text, mode).run(); }

// Returns the element and the later of its two attributes of one name, for the first such element
// in document order, or an empty result if there is none or root is null.
DuplicateAttribute findDuplicateAttribute(pugi::xml_node root) {
    std::unordered_set<std::string_view> seen;
    for (pugi::xml_node n = root; n;) {
        if (n.type() == pugi::node_element) {
            std::size_t count = 0;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) ++count;
            // Up to eight attributes are compared pairwise, at most 28 comparisons, without
            // hashing or allocating; above that the set avoids quadratic work on elements with
            // many attributes.
            if (count > 1 && count <= 8) {
                for (pugi::xml_attribute a = n.first_attribute().next_attribute(); a; a = a.next_attribute())
                    for (pugi::xml_attribute b = n.first_attribute(); b != a; b = b.next_attribute())
                        if (std::strcmp(a.name(), b.name()) == 0) return {n, a};
            } else if (count > 8) {
                // The set is shared between elements, so the names of an earlier one must go
                // first. It holds views of the tree's own names, which stay in place during the
                // walk.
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
        // The climb stops at a node with a next sibling or at root. In
        // "<svg><g><a/></g><b/></svg>" it goes from a up to g and on to b; from b it reaches svg,
        // the root, and the walk ends without visiting what follows the root.
        n = (n && n != root) ? n.next_sibling() : pugi::xml_node();
    }
    return {};
}

}  // namespace dedover::host::svg
