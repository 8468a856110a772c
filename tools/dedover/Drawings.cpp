/*
 * Carries a drawing from SVG text to a host document, through one filter run, and on to its
 * locators and output files. The SvgDocument is the shared state: runFilterOn moves its document
 * into the plug-in session and back, and describeSelection and writeDrawingFiles need it back in
 * place. SVG errors met while loading or writing become DocumentError, so a caller can blame one
 * document and go on; a failed preview rendering becomes PreviewError, which lets the caller still
 * print the selection.
 */
#include "Drawings.h"

#include "BatchPlan.h"
#include "OutputNames.h"
#include "RendererProcess.h"
#include "StandardInput.h"
#include "ToolErrors.h"

#include "host/mapping/ArtOrigins.h"
#include "host/source/ElementPlaces.h"
#include "host/output/OutputFile.h"
#include "host/mapping/SvgLoader.h"
#include "host/marking/SvgMarking.h"
#include "host/marking/SvgPreview.h"

namespace dedover::cli {

namespace svg = host::svg;

namespace {

// Runs `step`, for which a drawing that cannot be read or written is a fault
// of the user's input, and of this document alone.
template <class Step>
auto asDocumentError(Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const svg::SvgError& e) {
        throw DocumentError(e.what(), {e.file(), e.line(), e.column(), e.message()});
    }
}

}  // namespace

svg::SvgDocument loadDrawing(const std::string& path) {
    if (path == "-") {
        const svg::LoadLimits limits;  // standard input is bounded as a file is
        // Read outside asDocumentError, so whatever readStandardInput throws reaches the caller
        // unchanged; only parsing faults are converted, under the name kStandardInputName.
        std::string text = readStandardInput(limits.maxInputBytes);
        return asDocumentError([&] { return svg::loadSvgString(std::move(text), kStandardInputName, limits); });
    }
    return asDocumentError([&] { return svg::loadSvg(path); });
}

FilterResult runFilterOn(PluginRun& run, svg::SvgDocument& drawing, host::FilterEntry& filter, Places places,
                         Describe describe) {
    FilterResult result;
    // The session holds the document from here, and drawing.document is empty until closeDocument
    // hands it back.
    run.session().openDocument(std::move(drawing.document));
    try {
        result.outcome = run.runFilter(filter);
    } catch (...) {
        // Give the document back before rethrowing, or the caller's drawing would stay empty and
        // the session would keep a document open.
        drawing.document = run.session().closeDocument();
        throw;
    }
    drawing.document = run.session().closeDocument();
    // These pointers refer to art inside the document, so they stay usable only while the drawing
    // keeps it.
    result.selection = drawing.document->selection();
    if (describe == Describe::Now) describeSelection(drawing, result, places);
    return result;
}

void describeSelection(const svg::SvgDocument& drawing, FilterResult& result, Places places) {
    std::vector<uint32_t> elements;
    result.selected.reserve(result.selection.size());
    for (const host::Art* art : result.selection) {
        result.selected.push_back(drawing.document->locator(*art));
        // An object without a known element still gets an entry, so that elements and
        // result.selected keep the same indexes.
        if (places == Places::Found)
            elements.push_back(drawing.origins ? drawing.origins->markedElement(*art) : svg::ElementIndex::kNone);
    }
    if (places == Places::Skipped) return;
    if (drawing.source) result.places = svg::startTagPlaces(*drawing.source, elements);
    else result.places.resize(elements.size());
}

std::string writeDrawingFiles(const svg::SvgDocument& drawing, const std::string& output, const std::string& preview,
                              const svg::PreviewOptions& previewOptions, const svg::OutputGuard& guard, bool outputNew) {
    return asDocumentError([&] {
        std::string marked;
        svg::PreviewPicture picture;
        std::vector<svg::OutputBytes> files;
        std::string_view toStandardOutput;
        const auto markedCopy = [&drawing, packing = packingFor(output)](const svg::ByteWriter& write) {
            // Runs only when a file writer calls it, so the drawing must stay unchanged until the
            // files are written.
            svg::writeMarkedText(drawing, write, packing);
        };
        // The marked copy alone, to a name that was not taken (as a batch into a
        // new folder writes every one): nothing there to look at first.
        if (outputNew && preview.empty() && !output.empty() && output != kStandardOutput &&
            svg::writeIfNew({output, {}, markedCopy}, guard))
            return std::string();
        if (!output.empty()) {
            if (output != kStandardOutput) svg::refuseToOverwrite(drawing.inputPath, output);
            if (output == kStandardOutput) {
                marked = svg::markedText(drawing);
                // A view, not a copy: marked and picture are declared outside these blocks so that
                // their bytes live until the final write.
                toStandardOutput = marked;
            } else if (!isDiscardFile(output)) {
                // Written as it is made: the marked copy of a large drawing is never held whole.
                files.push_back({output, {}, markedCopy});
            }
        }
        if (!preview.empty()) {
            if (preview != kStandardOutput) svg::refuseToOverwrite(drawing.inputPath, preview);
            try {
                // Rendered before anything is written, so a renderer failure leaves neither output
                // file behind.
                picture = renderPreviewApart(drawing, previewOptions);
            } catch (const svg::SvgError& e) {
                throw PreviewError(e.what(), {e.file(), e.line(), e.column(), e.message()});
            }
            if (preview == kStandardOutput) toStandardOutput = picture.png;
            else if (!isDiscardFile(preview)) files.push_back({preview, picture.png});
        }
        // Files go first: if they cannot be written, the exception leaves standard output
        // untouched.
        svg::writeFilesAtomically(files, guard);
        if (!toStandardOutput.empty()) svg::writeStandardOutput(toStandardOutput);
        return picture.result.note;
    });
}

}  // namespace dedover::cli
