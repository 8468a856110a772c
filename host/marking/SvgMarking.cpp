#include "host/marking/SvgMarking.h"

#include "host/mapping/ArtOrigins.h"
#include "host/source/Gzip.h"
#include "host/output/OutputFile.h"
#include "host/source/SourceEdit.h"
#include "host/source/SvgSource.h"

#include <algorithm>

namespace dedover::host::svg {

namespace {

constexpr uint32_t kWhole = 0x80000000u;  // see writeMarks' Mark

// The marked text in the form it was read in (UTF-8, not compressed), to write.
void writeMarks(const SvgDocument& doc, const ByteWriter& write) {
    const ElementIndex& index = *doc.source->index;
    // Each selected object with the element it is marked on; by element, and
    // within one element in document order of the art.
    // Two words a mark (a drawing may have millions of them): the element's
    // ordinal, less than 2^31, and in its top bit whether the object is the
    // element as a whole (its origin's part is empty).
    struct Mark {
        uint32_t element;
        const Art* art;
        bool whole() const { return (element & kWhole) != 0; }
        uint32_t ordinal() const { return element & ~kWhole; }
    };
    std::vector<Mark> marks;
    if (doc.document && doc.origins)
        doc.document->forEachSelected([&](const Art* art) {
            const ArtOrigins::MarkPlace place = doc.origins->markPlace(*art);
            if (place.element != ElementIndex::kNone) marks.push_back({place.element | (place.whole ? kWhole : 0), art});
        });
    // Art in document order is mostly marked on elements in document order
    // too (a clone's copies are marked on its element): sorted, as a rule, already.
    const auto byElement = [](const Mark& a, const Mark& b) { return a.ordinal() < b.ordinal(); };
    if (!std::is_sorted(marks.begin(), marks.end(), byElement)) std::stable_sort(marks.begin(), marks.end(), byElement);

    // The marks, and the removal of those an earlier run left on elements
    // not selected now (the loader noted them), element by element in
    // document order, spliced into the original bytes as they come.
    const std::vector<uint32_t>& carrying = index.carrying();
    const std::string name = kSelectedAttribute;
    const bool noted = index.notes(name);
    OrderedAttributeEdits out(*doc.source, write);
    std::size_t m = 0, c = 0;
    while (m < marks.size() || c < carrying.size()) {
        const uint32_t next = std::min(m < marks.size() ? marks[m].ordinal() : ElementIndex::kNone,
                                       c < carrying.size() ? carrying[c] : ElementIndex::kNone);
        if (m < marks.size() && marks[m].ordinal() == next) {
            bool whole = false;
            std::string parts;
            for (; m < marks.size() && marks[m].ordinal() == next; ++m) {
                if (marks[m].whole()) {
                    whole = true;
                    continue;
                }
                const std::string part = doc.origins->originOf(*marks[m].art)->part;
                if (part.empty()) whole = true;
                else parts += (parts.empty() ? "" : " ") + part;
            }
            // The index noted every element that has the attribute: the others need no look.
            const bool carries = !noted || (c < carrying.size() && carrying[c] == next);
            if (carries) out.edit(index.element(next), name, whole ? std::string() : parts);
            else out.add(index.element(next), name, whole ? std::string() : parts);
        } else {
            out.edit(index.element(next), name, std::nullopt);
        }
        if (c < carrying.size() && carrying[c] == next) ++c;
    }
    out.finish();
}

bool compressedFor(const SourceForm& form, Packing packing) {
    return packing == Packing::AsInput ? form.gzip : packing == Packing::Gzip;
}

// Whether the marked text would differ from the text as read: an object to
// mark, or a mark of an earlier run to remove.
bool hasEdits(const SvgDocument& doc) {
    if (!doc.source->index->carrying().empty()) return true;
    if (doc.document && doc.origins)
        for (const Art* art : doc.document->preorder())
            if (art->selected() && doc.origins->markedElement(*art) != ElementIndex::kNone) return true;
    return false;
}

}  // namespace

std::string markedText(const SvgDocument& doc, Packing packing) {
    const SourceForm& form = doc.source->form;
    const bool compressed = compressedFor(form, packing);
    if (compressed && form.gzip && !doc.source->compressed.empty() && !hasEdits(doc)) return doc.source->compressed;
    std::string text;
    text.reserve(doc.source->text.size() + doc.source->text.size() / 4 + 4096);  // pages not used are not taken
    writeMarks(doc, [&text](std::string_view piece) { text.append(piece); });
    text = encodeSource(form, std::move(text), doc.fileName, false);
    return compressed ? gzip(text) : text;
}

void writeMarkedText(const SvgDocument& doc, const ByteWriter& write, Packing packing) {
    // encodeSource gives a UTF-8 text back as it is: such a text is written as it is made.
    if (!doc.source->form.encoding.empty() || compressedFor(doc.source->form, packing)) {
        write(markedText(doc, packing));
        return;
    }
    writeMarks(doc, write);
}

void writeMarked(const SvgDocument& doc, const std::string& outPath) {
    refuseToOverwrite(doc.inputPath, outPath);
    writeFilesAtomically({{outPath, {}, [&doc](const ByteWriter& write) { writeMarkedText(doc, write); }}});
}

}  // namespace dedover::host::svg
