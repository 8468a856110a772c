#include "host/source/SourceText.h"

#include "host/core/Alongside.h"

#include "host/source/Text.h"
#include "host/source/WellFormedness.h"
#include "host/source/XmlCharacters.h"

#include <exception>
#include <functional>
#include <string_view>

namespace dedover::host::svg {

std::size_t SvgSource::offsetOf(const char* p) const {
    if (buffer.empty() || p < buffer.data() || p >= buffer.data() + buffer.size()) return std::string::npos;
    return map.exact(static_cast<std::size_t>(p - buffer.data()));
}

TextPosition SvgSource::positionOfOffset(std::size_t bufferOffset) const {
    return positionAt(text, map.nearest(bufferOffset));
}

namespace {

// From this size on a text is checked on a thread of its own while it is parsed.
constexpr std::size_t kCheckedAlongsideFrom = std::size_t(1) << 20;

// The checks of the text itself: throws SvgError at the first fault; what
// the scan found of entities otherwise.
MarkupFacts checkText(const std::string& text, const std::string& name) {
    // The parser takes a zero byte for the end of the text and then reports
    // whatever that cut leaves unclosed; no XML text holds one.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        throw SvgError(name, "not well-formed XML: a zero byte (a binary file?)", positionAt(text, zero));

    if (const std::size_t bad = findForbiddenCharacter(text); bad != std::string::npos)
        throw SvgError(name, "not well-formed XML: the character " + describeCharacter(text, bad) + ", which XML does not allow",
                       positionAt(text, bad));
    try {
        return scanMarkup(text, ScanMode::Document);
    } catch (const MarkupFault& fault) {
        throw SvgError(name, fault.message, positionAt(text, fault.offset));
    }
}

// Whether the text may declare an entity: every declaration, a parameter
// entity's included, is spelled out in it.
// (The library's find looks for the '<' with memchr: faster over markup
// than a skip table, 17 ms against 34 at 53 MB.)
bool mayDeclareEntities(const std::string& text) {
    static constexpr std::string_view kDeclaration = "<!ENTITY";
    return std::string_view(text).find(kDeclaration) != std::string_view::npos;
}

}  // namespace

void prepareSource(SvgSource& src, std::string bytes, const std::string& name, std::size_t maxBytes,
                   const std::function<void()>& parse) {
    src.fileName = name;
    DecodedSource decoded = decodeSource(std::move(bytes), name, maxBytes);
    src.text = std::move(decoded.text);
    src.form = std::move(decoded.form);
    src.compressed = std::move(decoded.compressed);
    const std::string& text = src.text;
    if (text.empty()) throw SvgError(name, "the file is empty");
    if (trim(text).empty()) throw SvgError(name, "the file holds no element, only white space");

    if (text.size() >= kCheckedAlongsideFrom && !mayDeclareEntities(text)) {
        // Without entities the parser reads the text as it is: both at once.
        src.buffer.assign(text.begin(), text.end());
        Alongside checks([&] { checkText(text, name); });
        std::exception_ptr parseFault;
        try {
            parse();
        } catch (...) {
            parseFault = std::current_exception();
        }
        checks.join();  // the text's own fault says more than what the parser made of it
        if (parseFault) std::rethrow_exception(parseFault);
        return;
    }

    const MarkupFacts facts = checkText(text, name);
    if (facts.references.empty() || facts.entities.empty()) {
        src.buffer.assign(text.begin(), text.end());
    } else {
        try {
            ExpandedText expanded = expandEntities(text, facts);
            src.buffer.assign(expanded.text.begin(), expanded.text.end());
            src.map = std::move(expanded.map);
        } catch (const MarkupFault& fault) {
            throw SvgError(name, fault.message, positionAt(text, fault.offset));
        }
    }
    parse();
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
