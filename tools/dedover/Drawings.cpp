#include "Drawings.h"

#include "ToolErrors.h"

#include "host/svg/SvgLoader.h"
#include "host/svg/SvgMarking.h"
#include "host/svg/SvgPreview.h"

namespace dedover::cli {

namespace svg = host::svg;

svg::SvgDocument loadDrawing(const std::string& path) {
    try {
        return svg::loadSvg(path);
    } catch (const svg::SvgError& e) {
        throw InputError(e.what());
    }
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
    if (path.empty()) return;
    try {
        svg::writeMarked(drawing, path);
    } catch (const svg::SvgError& e) {
        throw InputError(e.what());
    }
}

void writePreview(const svg::SvgDocument& drawing, const std::string& path) {
    if (path.empty()) return;
    try {
        svg::renderPreview(drawing, path);
    } catch (const svg::SvgError& e) {
        throw InputError(e.what());
    }
}

}  // namespace dedover::cli
