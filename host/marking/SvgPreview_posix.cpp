#include "host/marking/SvgPreview.h"

#include "host/mapping/PathData.h"
#include "host/output/OutputFile.h"
#include "host/marking/SelectedElements.h"
#include "host/source/SourceEdit.h"
#include "host/source/SvgError.h"
#include "host/source/SvgSource.h"

#include "host/marking/PreviewCodec.h"
#include "host/marking/PreviewRenderer.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <mutex>
#include <new>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define DEDOVER_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEDOVER_LEAK_CHECKED 1
#endif
#endif

#ifdef DEDOVER_LEAK_CHECKED
// The renderer lays out text with pango, whose font map keeps fontconfig's
// patterns for the life of the process and never hands them back: under the
// leak checker those are reported at exit in every program that drew text.
// They are passed over without a word (a program's standard error is part
// of what the tests compare); LSAN_OPTIONS still overrides both.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace dedover::host::svg {

namespace {

constexpr const char* kPreviewAttribute = "data-dedover-preview";

// Laid over a second rendering: nothing is painted but the outlines of the
// marked elements (and of everything inside them).
constexpr const char* kOutlineSheet =
    "* { fill: none !important; stroke: none !important; filter: none !important; mask: none !important;"
    " opacity: 1 !important; }\n"
    "image { visibility: hidden !important; }\n"
    "[data-dedover-preview], [data-dedover-preview] * { stroke: #0078ff !important;"
    " stroke-opacity: 1 !important; stroke-dasharray: none !important;"
    " vector-effect: non-scaling-stroke !important; stroke-width: ";  // + the width of one pixel in user units
constexpr const char* kOutlineSheetEnd = " !important; }\n";

constexpr const char* kSubpathAttribute = "data-dedover-subpath";

std::string escaped(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// A selected subpath is boxed alone: a copy of its path that draws only it
// (SubpathData) goes just before the element, a sibling under the same
// transforms, with the element's other attributes. It is not drawn
// (display:none, inline, which only the measuring sheet overrides); its id
// takes the element's place among the boxes. Returns the ids of the copies,
// none when the element is no path or no selected part is a subpath.
std::vector<std::string> subpathCopies(const SvgSource& source, const SelectedElement& selected,
                                       std::vector<TextInsertion>& insertions, std::size_t& counter) {
    const pugi::xml_node element = selected.element;
    if (XmlNames::localName(element) != "path") return {};
    const std::size_t at = source.offsetOf(element.name());
    if (at == std::string::npos || at == 0) return {};
    const std::vector<std::string> data = subpathData(element.attribute("d").value());
    std::vector<std::string> ids;
    for (const std::string& part : selected.parts) {
        if (part.rfind("subpath", 0) != 0) continue;
        const long n = std::strtol(part.c_str() + 7, nullptr, 10);
        if (n < 1 || static_cast<std::size_t>(n) > data.size()) continue;
        std::string id;
        do id = "dedover-subpath-" + std::to_string(++counter);
        while (source.index->idIsTaken(id));
        std::string copy = "<" + std::string(element.name());
        std::string style = "display:none";
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (name == "id" || name == "d" || name == kPreviewAttribute) continue;
            if (name == "style") style = std::string(a.value()) + ";display:none";
            else copy += " " + std::string(name) + "=\"" + escaped(a.value()) + "\"";
        }
        copy += " id=\"" + id + "\" d=\"" + escaped(data[static_cast<std::size_t>(n) - 1]) + "\" style=\"" +
                escaped(style) + "\" " + kSubpathAttribute + "=\"\"/>";
        insertions.push_back({at - 1, std::move(copy)});
        ids.push_back(std::move(id));
    }
    return ids;
}

// The edits that mark the selected elements for the outline sheet and give
// each of them an id the renderer can find it by; the ids go to `ids`, in the
// order of the elements.
std::vector<AttributeEdit> previewEdits(const SvgSource& source, const std::vector<SelectedElement>& selected,
                                        std::vector<std::string>& ids) {
    std::vector<AttributeEdit> edits;
    std::size_t counter = 0;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        const pugi::xml_node element = selected[i].element;
        edits.push_back({element, kPreviewAttribute, std::string()});
        const pugi::xml_attribute id = element.attribute("id");
        if (id && *id.value() && source.index->byId(id.value()) == element) {
            ids.emplace_back(id.value());  // the renderer finds the first element of an id too
            continue;
        }
        std::string fresh;
        do fresh = "dedover-preview-" + std::to_string(++counter);
        while (source.index->idIsTaken(fresh));
        edits.push_back({element, "id", fresh});
        ids.push_back(std::move(fresh));
    }
    return edits;
}

// The outline sheet as the first child of the root, or nothing when the root
// has no content. The renderer does not keep strokes from scaling, so the
// width is one pixel at the scale of the root's user units, known once the
// renderer has measured the drawing: the scene holds the text around it.
std::vector<TextInsertion> outlineSheet(const SvgSource& source, const std::string& width) {
    const pugi::xml_node root = source.root();
    const std::size_t at = contentStart(source, root);
    if (at == std::string::npos) return {};
    const std::string_view name = root.name();
    const std::size_t colon = name.find(':');
    const std::string style = (colon == std::string_view::npos ? "" : std::string(name.substr(0, colon + 1))) + "style";
    return {{at, "<" + style + " type=\"text/css\">" + kOutlineSheet + width + kOutlineSheetEnd + "</" + style + ">"}};
}

}  // namespace

bool previewsSupported() { return true; }

namespace {

// The folder of the running program; empty when it cannot be found.
std::filesystem::path programFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// The module's functions (PreviewRenderer.h).
struct PreviewModule {
    DedoverPreviewRenderFunction render = nullptr;
    DedoverPreviewReleaseFunction release = nullptr;
};

// The module at `place`, loaded and kept loaded for the life of the process,
// as the libraries it brings expect; false, with why in `why`, when it
// cannot be loaded or is of another interface version.
bool loadPreviewModule(const std::filesystem::path& place, PreviewModule& loaded, std::string& why) {
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        why = ::dlerror();
        return false;
    }
    const auto version = reinterpret_cast<DedoverPreviewVersionFunction>(::dlsym(module, DEDOVER_PREVIEW_VERSION_SYMBOL));
    if (!version) {
        why = place.string() + " is of another version: it has no " + DEDOVER_PREVIEW_VERSION_SYMBOL;
        return false;
    }
    if (const uint32_t its = version(); its != DEDOVER_PREVIEW_INTERFACE_VERSION) {
        why = place.string() + " is of interface version " + std::to_string(its) + ", this program takes version " +
              std::to_string(DEDOVER_PREVIEW_INTERFACE_VERSION);
        return false;
    }
    loaded.render = reinterpret_cast<DedoverPreviewRenderFunction>(::dlsym(module, DEDOVER_PREVIEW_RENDER_SYMBOL));
    loaded.release = reinterpret_cast<DedoverPreviewReleaseFunction>(::dlsym(module, DEDOVER_PREVIEW_RELEASE_SYMBOL));
    if (!loaded.render || !loaded.release) {
        why = place.string() + " has no " + (loaded.render ? DEDOVER_PREVIEW_RELEASE_SYMBOL : DEDOVER_PREVIEW_RENDER_SYMBOL);
        loaded = PreviewModule();
        return false;
    }
    return true;
}

// The module, loaded the first time: from beside the running program, else
// where an installation puts it (lib/dedover beside bin), else where the
// build made it (for the test programs). A module of another interface
// version is passed over. Throws SvgError naming `fileName` when none can be
// loaded.
const PreviewModule& previewModule(const std::string& fileName) {
    static std::mutex lock;
    static PreviewModule loaded;
    std::lock_guard<std::mutex> hold(lock);
    if (loaded.render) return loaded;
    // Beside the program (the build tree), or where the installation puts
    // it; DEDOVER_PREVIEW_MODULE, when set, names it instead (the test
    // programs, which live in folders of their own). No path of the build
    // machine is kept in the program: an installed tool never looks there.
    std::vector<std::filesystem::path> places;
    if (const char* named = std::getenv("DEDOVER_PREVIEW_MODULE"); named && *named) places.push_back(named);
    if (const std::filesystem::path folder = programFolder(); !folder.empty()) {
        places.push_back(folder / DEDOVER_PREVIEW_MODULE_FILE);
        places.push_back((folder / DEDOVER_INSTALLED_PREVIEW_DIR / DEDOVER_PREVIEW_MODULE_FILE).lexically_normal());
    }
    std::string why = "not found";
    for (const std::filesystem::path& place : places) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(place, ec) && loadPreviewModule(place, loaded, why)) return loaded;
    }
    throw SvgError(fileName, std::string("cannot render the preview: the renderer's module ") +
                                 DEDOVER_PREVIEW_MODULE_FILE + " cannot be loaded: " + why);
}

// What the module's overlay encoder is given: the scene's file and form, and
// the exception that stopped the encoding, to be thrown once the module has
// returned (none may pass through it).
struct OverlayContext {
    const PreviewSceneHead& head;
    std::exception_ptr failure;
};

int32_t encodeOverlay(void* context, const uint8_t* utf8, uint64_t size, DedoverPreviewSink put, void* sink) noexcept {
    OverlayContext& c = *static_cast<OverlayContext*>(context);
    try {
        const std::string encoded = encodeSource(
            c.head.form, std::string(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(size)),
            c.head.fileName, false);
        return put(sink, reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size());
    } catch (...) {
        c.failure = std::current_exception();
        return 1;
    }
}

// An answer of the module, given back to it when done with.
class ModuleAnswer {
public:
    explicit ModuleAnswer(DedoverPreviewReleaseFunction release) : release_(release) {}
    ~ModuleAnswer() { release_(bytes_); }
    ModuleAnswer(const ModuleAnswer&) = delete;
    ModuleAnswer& operator=(const ModuleAnswer&) = delete;

    uint8_t** bytes() { return &bytes_; }
    uint64_t* size() { return &size_; }
    std::string_view view() const {
        return bytes_ ? std::string_view(reinterpret_cast<const char*>(bytes_), static_cast<std::size_t>(size_))
                      : std::string_view();
    }

private:
    DedoverPreviewReleaseFunction release_;
    uint8_t* bytes_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace

// Where the stroke width goes in the outline drawing.
constexpr const char* kWidthPlaceholder = "\x01width\x01";

PreviewScene previewScene(const SvgDocument& doc, const PreviewOptions& options) {
    PreviewScene scene;
    scene.fileName = doc.fileName;
    scene.options = options;
    scene.form = doc.source->form;
    scene.elements = checkPreviewLimits(doc, options.limits).elements;
    std::vector<SelectedElement> selected;
    for (const SelectedElement& s : selectedElements(doc)) {
        if (doc.source->names->isSvg(s.element)) selected.push_back(s);
        else if (doc.source->names->is(s.element, Ns::Sodipodi, "guide"))
            scene.guides.emplace_back(s.element.attribute("position").value(), s.element.attribute("orientation").value());
    }
    scene.selected = selected.size();

    // Every selected element gets an id the renderer can find it by; how
    // many get a box is known once the picture's size is.
    const std::vector<AttributeEdit> edits = previewEdits(*doc.source, selected, scene.ids);
    // Selected subpaths: their copies' boxes in place of their element's,
    // unless the element is selected whole too (or one box per element is
    // asked for: boxesApart).
    std::vector<TextInsertion> copies;
    std::vector<std::string> boxIds;
    std::size_t counter = 0;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        std::vector<std::string> parts;
        if (!options.boxesApart) parts = subpathCopies(*doc.source, selected[i], copies, counter);
        if (selected[i].whole || parts.empty()) boxIds.push_back(scene.ids[i]);
        for (std::string& id : parts) boxIds.push_back(std::move(id));
    }
    std::sort(copies.begin(), copies.end(), [](const TextInsertion& a, const TextInsertion& b) { return a.offset < b.offset; });
    scene.ids = std::move(boxIds);
    scene.text = encodeSource(doc.source->form, applyAttributeEdits(*doc.source, edits, copies), doc.fileName, false);
    const std::vector<TextInsertion> sheet = outlineSheet(*doc.source, kWidthPlaceholder);
    if (!selected.empty() && !sheet.empty()) {
        std::string overlay = applyAttributeEdits(*doc.source, edits, sheet);
        const std::string marker = std::string(kOutlineSheet) + kWidthPlaceholder;
        const std::size_t at = overlay.find(marker) + std::strlen(kOutlineSheet);
        scene.overlayTail = overlay.substr(at + std::strlen(kWidthPlaceholder));
        overlay.resize(at);
        scene.overlayHead = std::move(overlay);
    }
    return scene;
}

PreviewPicture renderEncodedScene(std::string_view encoded) {
    const PreviewSceneHead head = decodePreviewSceneHead(encoded);
    const PreviewModule& module = previewModule(head.fileName);
    OverlayContext context{head, nullptr};
    ModuleAnswer answer(module.release);
    const int32_t status = module.render(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(),
                                         encodeOverlay, &context, answer.bytes(), answer.size());
    switch (status) {
    case DEDOVER_PREVIEW_RENDERED: return decodePreviewPicture(answer.view());
    case DEDOVER_PREVIEW_REFUSED: throw SvgError(head.fileName, std::string(answer.view()));
    case DEDOVER_PREVIEW_OUT_OF_MEMORY: throw std::bad_alloc();
    case DEDOVER_PREVIEW_OVERLAY_FAILED:
        if (context.failure) std::rethrow_exception(context.failure);
        [[fallthrough]];
    default:
        throw SvgError(head.fileName, "cannot render the preview: " +
                                          (answer.view().empty() ? "the renderer failed (its answer " +
                                                                       std::to_string(status) + ")"
                                                                 : std::string(answer.view())));
    }
}

PreviewPicture renderScene(const PreviewScene& scene) { return renderEncodedScene(encodePreviewScene(scene)); }

PreviewPicture renderPreviewPicture(const SvgDocument& doc, const PreviewOptions& options) {
    return renderScene(previewScene(doc, options));
}

PreviewResult renderPreview(const SvgDocument& doc, const std::string& pngPath, const PreviewOptions& options) {
    refuseToOverwrite(doc.inputPath, pngPath);
    const PreviewPicture picture = renderPreviewPicture(doc, options);
    writeFileAtomically(pngPath, picture.png);
    return picture.result;
}

}  // namespace dedover::host::svg
