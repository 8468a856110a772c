#include "Drawings.h"

#include "ToolErrors.h"

#include "host/svg/SvgLoader.h"
#include "host/svg/SvgMarking.h"
#include "host/svg/SvgPreview.h"

namespace dedover::cli {

namespace svg = host::svg;

namespace {

// Runs `step`, for which a drawing that cannot be read or written is a fault
// of the user's input.
template <class Step>
auto asInputError(Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const svg::SvgError& e) {
        throw InputError(e.what());
    }
}

}  // namespace

svg::SvgDocument loadDrawing(const std::string& path) {
    return asInputError([&] { return svg::loadSvg(path); });
}

FilterResult runFilterOn(PluginRun& run, svg::SvgDocument& drawing, host::FilterEntry& filter) {
    FilterResult result;
    run.session().openDocument(std::move(drawing.document));
    try {
        result.outcome = run.runFilter(filter);
    } catch (...) {
        drawing.document = run.session().closeDocument();
        throw;
    }
    drawing.document = run.session().closeDocument();
    for (const host::Art* art : drawing.document->selection()) result.selected.push_back(art->locator);
    return result;
}

void writeMarkedDrawing(const svg::SvgDocument& drawing, const std::string& path) {
    if (!path.empty()) asInputError([&] { svg::writeMarked(drawing, path); });
}

void writePreview(const svg::SvgDocument& drawing, const std::string& path) {
    if (!path.empty()) asInputError([&] { svg::renderPreview(drawing, path); });
}

}  // namespace dedover::cli
