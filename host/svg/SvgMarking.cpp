#include "host/svg/SvgMarking.h"

#include "host/svg/OutputFile.h"
#include "host/svg/SelectedElements.h"
#include "host/svg/SourceEdit.h"
#include "host/svg/SvgSource.h"

#include <unordered_set>

namespace dedover::host::svg {

std::string markedText(const SvgDocument& doc) {
    std::vector<AttributeEdit> edits;
    std::unordered_set<const void*> marked;
    for (const SelectedElement& s : selectedElements(doc)) {
        std::string value;
        if (!s.whole)
            for (const std::string& part : s.parts) value += (value.empty() ? "" : " ") + part;
        edits.push_back({s.element, kSelectedAttribute, value});
        marked.insert(s.element.internal_object());
    }
    for (pugi::xml_node e : doc.source->index->elements())
        if (e.attribute(kSelectedAttribute) && !marked.count(e.internal_object()))
            edits.push_back({e, kSelectedAttribute, std::nullopt});
    return encodeSource(doc.source->form, applyAttributeEdits(*doc.source, edits), doc.fileName);
}

void writeMarked(const SvgDocument& doc, const std::string& outPath) {
    refuseToOverwrite(doc.inputPath, outPath);
    writeFileAtomically(outPath, markedText(doc));
}

}  // namespace dedover::host::svg
