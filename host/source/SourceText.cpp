#include "host/source/SourceText.h"

#include "host/source/Text.h"
#include "host/source/WellFormedness.h"
#include "host/source/XmlCharacters.h"

namespace dedover::host::svg {

std::size_t SvgSource::offsetOf(const char* p) const {
    if (buffer.empty() || p < buffer.data() || p >= buffer.data() + buffer.size()) return std::string::npos;
    return map.exact(static_cast<std::size_t>(p - buffer.data()));
}

TextPosition SvgSource::positionOfOffset(std::size_t bufferOffset) const {
    return positionAt(text, map.nearest(bufferOffset));
}

void prepareSource(SvgSource& src, std::string bytes, const std::string& name, std::size_t maxBytes) {
    src.fileName = name;
    DecodedSource decoded = decodeSource(std::move(bytes), name, maxBytes);
    src.text = std::move(decoded.text);
    src.form = std::move(decoded.form);
    src.compressed = std::move(decoded.compressed);
    const std::string& text = src.text;
    if (text.empty()) throw SvgError(name, "the file is empty");
    if (trim(text).empty()) throw SvgError(name, "the file holds no element, only white space");
    // The parser takes a zero byte for the end of the text and then reports
    // whatever that cut leaves unclosed; no XML text holds one.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        throw SvgError(name, "not well-formed XML: a zero byte (a binary file?)", positionAt(text, zero));

    if (const std::size_t bad = findForbiddenCharacter(text); bad != std::string::npos)
        throw SvgError(name, "not well-formed XML: the character " + describeCharacter(text, bad) + ", which XML does not allow",
                       positionAt(text, bad));
    try {
        const MarkupFacts facts = scanMarkup(text, ScanMode::Document);
        if (facts.references.empty() || facts.entities.empty()) {
            src.buffer.assign(text.begin(), text.end());
            return;
        }
        ExpandedText expanded = expandEntities(text, facts);
        src.buffer.assign(expanded.text.begin(), expanded.text.end());
        src.map = std::move(expanded.map);
    } catch (const MarkupFault& fault) {
        throw SvgError(name, fault.message, positionAt(text, fault.offset));
    }
}

void checkParsedSource(const SvgSource& src, const std::string& name) {
    refuseDuplicateAttribute(src, name, findDuplicateAttribute(src.root()));
}

void refuseDuplicateAttribute(const SvgSource& src, const std::string& name, const DuplicateAttribute& d) {
    if (!d.element) return;
    const std::size_t at = static_cast<std::size_t>(d.second.name() - src.buffer.data());
    throw SvgError(name,
                   "not well-formed XML: the element <" + std::string(d.element.name()) + "> has the attribute \"" +
                       d.second.name() + "\" twice",
                   src.positionOfOffset(at));
}

}  // namespace dedover::host::svg
