/*
 * Turns attribute changes into byte ranges of the source text and replaces just those ranges. The
 * parsed tree serves to find places: pointers held by its nodes are mapped to offsets in the text,
 * from which spliceFor derives a range and its replacement. OrderedAttributeEdits writes as it
 * goes, so its edits must come in document order and end with finish. applyAttributeEdits takes
 * them in any order, sorts them and returns the whole text. Both refuse a range that starts before
 * the end of the previous one.
 */
#include "host/source/SourceEdit.h"

#include "host/source/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace dedover::host::svg {

namespace {

// With begin equal to end nothing is replaced and the text is simply inserted.
struct Splice {
    std::size_t begin;
    std::size_t end;  // the bytes [begin, end) are replaced
    std::string text;
};

// Appends a value as written between double quotes. Where the file's
// encoding does not hold every character, what is not ASCII is written as a
// character reference (a locator may hold a character that came from one).
void appendEscaped(std::string& out, std::string_view value, bool asciiOnly) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (asciiOnly && (static_cast<unsigned char>(c) & 0x80)) {
            const unsigned char lead = static_cast<unsigned char>(c);
            const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            // The mask keeps the payload bits of the lead byte. For the bytes C3 A9, n is 2 and
            // the mask 0x1F, so 3 is kept; adding the low six bits 0x29 gives 0xE9, written as
            // "&#xE9;".
            std::uint32_t code = lead & (0x3F >> (n - 1));
            for (std::size_t k = 1; k < n && i + 1 < value.size(); ++k) code = code << 6 | (value[++i] & 0x3F);
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(code));
            out += ref;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            // Written literally, line ends and tabs in an attribute would be normalised to spaces
            // by an XML parser; as character references they survive.
            case '\n': out += "&#10;"; break;
            case '\t': out += "&#9;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

// Maps a pointer from the parsed tree to an offset in source.text. A pointer inside the parser's
// buffer but without an offset is reported to the user as entity text; one outside the buffer is a
// programming error.
std::size_t offsetIn(const SvgSource& source, const char* p) {
    const std::size_t at = source.offsetOf(p);
    if (at == std::string::npos && source.buffer.data() <= p && p < source.buffer.data() + source.buffer.size())
        throw SvgError(source.fileName, "an element written by an entity's text cannot be marked in the file",
                       source.positionOfOffset(static_cast<std::size_t>(p - source.buffer.data())));
    if (at == std::string::npos) throw std::logic_error("an element's text lies outside the parsed file");
    return at;
}

// The span of an attribute's value in the text: [first, end) between its quotes.
std::pair<std::size_t, std::size_t> valueSpan(const SvgSource& source, pugi::xml_attribute a) {
    const std::size_t first = offsetIn(source, a.value());
    // The opening quote is read from the byte before the value, and the value ends at the next
    // quote of that kind. The check below catches a pointer that does not stand just after a
    // quote.
    const char quote = first > 0 ? source.text[first - 1] : '"';
    const std::size_t end = source.text.find(quote, first);
    if ((quote != '"' && quote != '\'') || end == std::string::npos)
        throw std::logic_error("an attribute's value is not where the parser left it");
    return {first, end};
}

// The offset just after the element's last attribute (or its name, without
// attributes): where a new attribute goes.
std::size_t attributesEnd(const SvgSource& source, pugi::xml_node element) {
    // valueSpan ends at the closing quote, so one more byte steps past it.
    if (const pugi::xml_attribute last = element.last_attribute()) return valueSpan(source, last).second + 1;
    return offsetIn(source, element.name()) + std::strlen(element.name());
}

// The bytes [begin, end) of the text that one edit replaces; the text that
// replaces them is appended to `with`. None for removing an attribute the
// element lacks. An element known to lack it (knownAbsent) is not searched.
std::optional<std::pair<std::size_t, std::size_t>> spliceFor(const SvgSource& source, pugi::xml_node element,
                                                             const std::string& name,
                                                             const std::optional<std::string>& value,
                                                             std::string& with, bool knownAbsent = false) {
    // Depends on the encoding the file will be written in again, not on the UTF-8 text at hand.
    const bool asciiOnly = !source.form.holdsAnyCharacter();
    if (const pugi::xml_attribute existing = knownAbsent ? pugi::xml_attribute() : XmlNames::attribute(element, name.c_str())) {
        const auto [first, end] = valueSpan(source, existing);
        if (value) {
            appendEscaped(with, *value, asciiOnly);
            return std::make_pair(first, end);
        }
        // Removal runs from the white space before the name through the closing quote, hence end +
        // 1. Taking y out of <a x="1" y="2"> leaves <a x="1">.
        std::size_t begin = offsetIn(source, existing.name());
        while (begin > 0 && isSpace(source.text[begin - 1])) --begin;
        return std::make_pair(begin, end + 1);
    }
    if (!value) return std::nullopt;
    // The range is empty and the replacement brings its own leading space, so the bytes that
    // follow, "/>" included, stay as they are.
    const std::size_t at = attributesEnd(source, element);
    with += ' ';
    with += name;
    with += "=\"";
    appendEscaped(with, *value, asciiOnly);
    with += '"';
    return std::make_pair(at, at);
}

}  // namespace

std::size_t contentStart(const SvgSource& source, pugi::xml_node element) {
    // Only white space can stand between the last attribute and the end of the tag, so the next
    // other byte is either '>' or the '/' of an empty element.
    std::size_t at = attributesEnd(source, element);
    while (at < source.text.size() && isSpace(source.text[at])) ++at;
    if (at < source.text.size() && source.text[at] == '>') return at + 1;
    return std::string::npos;  // "/>"
}

void OrderedAttributeEdits::edit(pugi::xml_node element, const std::string& name,
                                 const std::optional<std::string>& value) {
    splice(element, name, value, false);
}

void OrderedAttributeEdits::add(pugi::xml_node element, const std::string& name, const std::string& value) {
    splice(element, name, value, true);
}

void OrderedAttributeEdits::splice(pugi::xml_node element, const std::string& name,
                                   const std::optional<std::string>& value, bool knownAbsent) {
    piece_.clear();
    const auto span = spliceFor(source_, element, name, value, piece_, knownAbsent);
    if (!span) return;
    // An equal offset is allowed: two attributes added to one element share the same place and
    // come out in the order of the calls. The check precedes any writing, so a refused edit hands
    // nothing to the writer.
    if (span->first < pos_) throw std::logic_error("edits out of document order");
    const std::string_view text = source_.text;
    write_(text.substr(pos_, span->first - pos_));
    if (!piece_.empty()) write_(piece_);
    // Moving to the end of the range leaves the replaced bytes out of the next piece.
    pos_ = span->second;
}

void OrderedAttributeEdits::finish() {
    // Without this call everything after the last edit would be lacking from the output.
    write_(std::string_view(source_.text).substr(pos_));
    pos_ = source_.text.size();
}

std::string applyAttributeEdits(const SvgSource& source, const std::vector<AttributeEdit>& edits,
                                const std::vector<TextInsertion>& insertions) {
    std::vector<Splice> splices;
    for (const AttributeEdit& edit : edits) {
        std::string with;
        if (const auto span = spliceFor(source, edit.element, edit.name, edit.value, with))
            splices.push_back({span->first, span->second, std::move(with)});
    }
    for (const TextInsertion& insertion : insertions)
        splices.push_back({insertion.offset, insertion.offset, insertion.text});
    // The sort must be stable: splices at one offset keep the order in which they were collected,
    // so added attributes follow the order of edits and insertions come after them.
    std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.begin < b.begin; });

    std::string out;
    out.reserve(source.text.size() + splices.size() * 32);
    std::size_t pos = 0;
    for (const Splice& s : splices) {
        // Starting exactly where the previous range ended is fine; starting inside it would write
        // source bytes that were already replaced.
        if (s.begin < pos) throw std::logic_error("overlapping edits of one attribute");
        out.append(source.text, pos, s.begin - pos);
        out += s.text;
        pos = s.end;
    }
    out.append(source.text, pos, std::string::npos);
    return out;
}

}  // namespace dedover::host::svg
