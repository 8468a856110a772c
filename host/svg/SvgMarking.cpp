/*
 * Turns the selection into attribute edits on the source text, encodes the edited text in the form
 * the source came in, and writes it atomically.
 */
#include "host/svg/SvgMarking.h"

#include "host/svg/OutputFile.h"
#include "host/svg/SelectedElements.h"
#include "host/svg/SourceEdit.h"
#include "host/svg/SvgSource.h"

namespace dedover::host::svg {

std::string markedText(const SvgDocument& doc) {
    std::vector<AttributeEdit> edits;
    const ElementIndex& index = *doc.source->index;
    std::vector<bool> marked(index.size());  // by ordinal
    for (const SelectedElement& s : selectedElements(doc)) {
        std::string value;
        // Selecting the whole element outweighs any parts and gives an empty value. Otherwise the
        // parts are joined by spaces, as in "subpath1 subpath2".
        if (!s.whole)
            for (const std::string& part : s.parts) value += (value.empty() ? "" : " ") + part;
        edits.push_back({s.element, kSelectedAttribute, std::move(value)});
        marked[s.ordinal] = true;
    }
    // The loader noted the elements that came with a mark.
    for (uint32_t e : index.carrying())
        if (!marked[e]) edits.push_back({index.element(e), kSelectedAttribute, std::nullopt});
    return encodeSource(doc.source->form, applyAttributeEdits(*doc.source, edits), doc.fileName);
}

void writeMarked(const SvgDocument& doc, const std::string& outPath) {
    // Must come first, before anything is written to outPath.
    refuseToOverwrite(doc.inputPath, outPath);
    writeFileAtomically(outPath, markedText(doc));
}

}  // namespace dedover::host::svg
