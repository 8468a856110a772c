#include "host/marking/SvgMarking.h"

#include "host/mapping/ArtOrigins.h"
#include "host/source/Gzip.h"
#include "host/source/OutputFile.h"
#include "host/source/SourceEdit.h"
#include "host/source/SvgSource.h"

#include <algorithm>

namespace dedover::host::svg {

std::string markedText(const SvgDocument& doc, Packing packing) {
    const ElementIndex& index = *doc.source->index;
    // Each selected object with the element it is marked on; by element, and
    // within one element in document order of the art.
    struct Mark {
        uint32_t element;
        const Art* art;
    };
    std::vector<Mark> marks;
    if (doc.document && doc.origins)
        for (const Art* art : doc.document->preorder()) {
            if (!art->selected()) continue;
            const uint32_t element = doc.origins->markedElement(*art);
            if (element != ElementIndex::kNone) marks.push_back({element, art});
        }
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.element < b.element; });

    // The marks, and the removal of those an earlier run left on elements
    // not selected now (the loader noted them), element by element in
    // document order, spliced into the original bytes as they come.
    const std::vector<uint32_t>& carrying = index.carrying();
    const std::string name = kSelectedAttribute;
    OrderedAttributeEdits out(*doc.source, marks.size() * (name.size() + 12));
    std::size_t m = 0, c = 0;
    while (m < marks.size() || c < carrying.size()) {
        const uint32_t next = std::min(m < marks.size() ? marks[m].element : ElementIndex::kNone,
                                       c < carrying.size() ? carrying[c] : ElementIndex::kNone);
        if (m < marks.size() && marks[m].element == next) {
            bool whole = false;
            std::string parts;
            for (; m < marks.size() && marks[m].element == next; ++m) {
                const std::string part = doc.origins->originOf(*marks[m].art)->part;
                if (part.empty()) whole = true;
                else parts += (parts.empty() ? "" : " ") + part;
            }
            out.edit(index.element(next), name, whole ? std::string() : parts);
        } else {
            out.edit(index.element(next), name, std::nullopt);
        }
        if (c < carrying.size() && carrying[c] == next) ++c;
    }
    const SourceForm& form = doc.source->form;
    const bool compressed = packing == Packing::AsInput ? form.gzip : packing == Packing::Gzip;
    if (marks.empty() && carrying.empty() && compressed && form.gzip && !doc.source->compressed.empty())
        return doc.source->compressed;
    std::string text = encodeSource(form, out.finish(), doc.fileName, false);
    return compressed ? gzip(text) : text;
}

void writeMarked(const SvgDocument& doc, const std::string& outPath) {
    refuseToOverwrite(doc.inputPath, outPath);
    writeFileAtomically(outPath, markedText(doc));
}

}  // namespace dedover::host::svg
