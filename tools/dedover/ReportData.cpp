#include "ReportData.h"

#include "Drawings.h"
#include "PluginRun.h"
#include "RendererProcess.h"
#include "StandardInput.h"

#include "host/mapping/ArtOrigins.h"
#include "host/marking/SelectedElements.h"
#include "host/marking/SvgPreview.h"
#include "host/source/SvgSource.h"

#include <AIArt.h>

namespace dedover::cli {

namespace svg = host::svg;

namespace {

// The object's kind as the host has it, with the element it comes from.
std::string kindOf(const host::Art& art, const svg::SvgDocument& drawing, uint32_t element) {
    std::string kind = art.guide ? "guide" : host::artTypeName(art.type);
    if (art.type == host::ArtType::Path && !art.guide) kind = art.closed ? "closed path" : "open path";
    if (element != svg::ElementIndex::kNone) kind += " <" + std::string(drawing.source->index->element(element).name()) + ">";
    return kind;
}

// Each selected element's place in the preview's answer (by ordinal; past
// the end for others): as previewScene orders them, the elements of the
// drawing's own markup in document order, then the guides.
std::vector<std::size_t> sceneSlots(const svg::SvgDocument& drawing) {
    std::vector<std::size_t> slots(drawing.source->index->size(), SIZE_MAX);
    const std::vector<svg::SelectedElement> selected = svg::selectedElements(drawing);
    std::size_t next = 0;
    for (const svg::SelectedElement& s : selected)
        if (drawing.source->names->isSvg(s.element)) slots[s.ordinal] = next++;
    for (const svg::SelectedElement& s : selected)
        if (drawing.source->names->is(s.element, svg::Ns::Sodipodi, "guide")) slots[s.ordinal] = next++;
    return slots;
}

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

ReportDrawing collectReport(const std::string& modulePath, const FaultSettings& faults, const std::string& input,
                            const ReportBounds& bounds) {
    ReportDrawing report;
    report.file = input == "-" ? std::string(kStandardInputName) : input;
    svg::SvgDocument drawing = loadDrawing(input);

    std::vector<uint32_t> elements;  // of every object listed, filter after filter
    std::vector<host::Art*> listed;  // the same objects
    PluginRun run(modulePath, faults, Resources::SharedInProcess);
    report.requests.add(run.startup());
    if (!report.requests.failed()) {
        for (host::FilterEntry* filter : run.menu().filters()) {
            FilterResult result = runFilterOn(run, drawing, *filter);
            report.requests.add(result.outcome);
            ReportFilter shown;
            shown.title = filter->title;
            shown.count = result.selected.size();
            if (result.outcome.failed()) shown.failure = answeredText(result.outcome);
            const std::vector<host::Art*> selection = drawing.document->selection();
            for (std::size_t i = 0; i < selection.size() && i < bounds.maxObjectsPerFilter; ++i) {
                const uint32_t element =
                    drawing.origins ? drawing.origins->markedElement(*selection[i]) : svg::ElementIndex::kNone;
                elements.push_back(element);
                listed.push_back(selection[i]);
                shown.objects.push_back({std::move(result.selected[i]), result.places[i],
                                         kindOf(*selection[i], drawing, element), std::nullopt});
            }
            if (shown.count > shown.objects.size())
                report.notes.push_back(shown.title + ": " + counted(shown.count, "object", "objects") +
                                       " selected; the first " + std::to_string(shown.objects.size()) +
                                       " are listed and boxed (dedover select lists them all)");
            report.filters.push_back(std::move(shown));
        }
    }
    report.requests.add(run.shutdown());

    // The picture of the drawing alone, rendered apart (RendererProcess.h),
    // with the boxes of every object listed measured there: the page draws them.
    for (host::Art* art : drawing.document->selection()) art->userAttrs &= ~kArtSelected;
    for (host::Art* art : listed) art->userAttrs |= kArtSelected;
    if (!svg::previewsSupported()) {
        report.notes.push_back("no picture: previews need the Linux build");
        return report;
    }
    try {
        svg::PreviewOptions options;
        options.boxesApart = true;
        svg::PreviewPicture picture = renderPreviewApart(drawing, options);
        report.png = std::move(picture.png);
        report.width = picture.result.width;
        report.height = picture.result.height;
        // The picture's boxes are in the scene's order: the selected elements
        // of the drawing's own markup, then the selected guides.
        const std::vector<std::size_t> slots = sceneSlots(drawing);
        std::size_t k = 0;
        for (ReportFilter& filter : report.filters)
            for (ReportObject& object : filter.objects) {
                const uint32_t element = elements[k++];
                if (element == svg::ElementIndex::kNone || slots[element] >= picture.boxes.size()) continue;
                const svg::PreviewBox& box = picture.boxes[slots[element]];
                if (box.found) object.box = box;
            }
        if (!picture.result.note.empty()) report.notes.push_back(picture.result.note + "; the rest are listed without one");
    } catch (const svg::SvgError& e) {
        report.png.clear();
        report.notes.push_back("no picture: " + e.message());
    }
    return report;
}

}  // namespace dedover::cli
