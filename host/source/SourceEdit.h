// Changes to the start tags of elements, made in the original text so that
// every other byte of the file stays as it was.
#pragma once

#include "host/source/SvgSource.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

struct AttributeEdit {
    pugi::xml_node element;
    std::string name;                  // as written, e.g. "data-dedover-selected"
    std::optional<std::string> value;  // unescaped; none removes the attribute
};

// Text put in at an offset of the source (after any edit at the same place).
struct TextInsertion {
    std::size_t offset;
    std::string text;
};

// The offset just after the ">" of element's start tag, or npos for an
// element written as an empty-element tag ("<svg/>").
std::size_t contentStart(const SvgSource& source, pugi::xml_node element);

// The source text with edits made as they come, one element at a time in
// document order, handed to a writer piece by piece: the source's bytes up to
// the next edit, the edit's text, and so on. Nothing is kept.
class OrderedAttributeEdits {
public:
    using Writer = std::function<void(std::string_view)>;
    // write must outlive this.
    OrderedAttributeEdits(const SvgSource& source, const Writer& write) : source_(source), write_(write) {}
    // An edit as AttributeEdit makes it (see applyAttributeEdits), of an
    // element after every one edited before.
    void edit(pugi::xml_node element, const std::string& name, const std::optional<std::string>& value);
    // The same edit of an element known not to have the attribute: it is
    // not looked for, the new one goes after the last.
    void add(pugi::xml_node element, const std::string& name, const std::string& value);
    // Writes the rest of the text; nothing may be edited after.
    void finish();

private:
    void splice(pugi::xml_node element, const std::string& name, const std::optional<std::string>& value,
                bool knownAbsent);

    const SvgSource& source_;
    const Writer& write_;
    std::size_t pos_ = 0;  // the source's bytes before pos_ are written
    std::string piece_;    // the text of the edit being made (kept: its room is reused)
};

// The source text with the edits made. An attribute the element already has
// gets the new value in place (between its quotes) or is removed with the
// whitespace before it; a new one goes after the last attribute, as
// ` name="value"`.
std::string applyAttributeEdits(const SvgSource& source, const std::vector<AttributeEdit>& edits,
                                const std::vector<TextInsertion>& insertions = {});

}  // namespace dedover::host::svg
