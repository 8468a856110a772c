#include "host/mapping/SvgLoader.h"

#include "host/core/Alongside.h"
#include "host/mapping/ArtOrigins.h"
#include "host/mapping/ElementFacts.h"
#include "host/mapping/FactsAhead.h"
#include "host/mapping/PathData.h"
#include "host/style/PathStyleBuilder.h"
#include "host/source/SourceFile.h"
#include "host/source/SourceText.h"
#include "host/style/StyleCascade.h"
#include "host/source/SvgSource.h"
#include "host/source/TagMismatch.h"
#include "host/source/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <stdexcept>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace dedover::host::svg {

SvgDocument::SvgDocument() = default;
SvgDocument::SvgDocument(SvgDocument&&) noexcept = default;
SvgDocument& SvgDocument::operator=(SvgDocument&&) noexcept = default;
SvgDocument::~SvgDocument() = default;

std::optional<ArtOrigin> SvgDocument::originOf(const Art& art) const {
    return origins ? origins->originOf(art) : std::nullopt;
}

namespace {

enum class Kind { None, Group, Shape, Text, Image, Use };

// The place of an element in the source text (its "<").
TextPosition positionOf(const SvgSource& source, pugi::xml_node element) {
    const std::ptrdiff_t offset = element.offset_debug();
    if (offset <= 0) return {};
    return source.positionOfOffset(static_cast<std::size_t>(offset - 1));
}

// Fills a document from the element tree: layers first, then the art, in
// document order, with an explicit work stack (no recursion).
class ArtBuilder {
public:
    ArtBuilder(SvgDocument& doc, const LoadLimits& limits)
        : doc_(doc),
          src_(*doc.source),
          names_(*src_.names),
          index_(*src_.index),
          origins_(*doc.origins),
          cloneBudget_(std::max(limits.minCloneBudget, limits.cloneFactor * index_.size())),
          cloneFactor_(limits.cloneFactor),
          maxCloneNesting_(limits.maxCloneNesting),
          readAheadFrom_(limits.readAheadFrom),
          qLabel_(names_.qname(Ns::Inkscape, "label")),
          qGroupMode_(names_.qname(Ns::Inkscape, "groupmode")),
          qLockGuides_(names_.qname(Ns::Inkscape, "lockguides")),
          qLocked_(names_.qname(Ns::Inkscape, "locked")),
          qInsensitive_(names_.qname(Ns::Sodipodi, "insensitive")),
          qAiLayer_(names_.qname(Ns::Ai, "layer")),
          qAiEditable_(names_.qname(Ns::Ai, "editable")),
          qAiVisible_(names_.qname(Ns::Ai, "visible")),
          qXlinkHref_(names_.qname(Ns::XLink, "href")) {
        readStyleSheets();
        lengths_.percentBase = viewportDiagonal();
        prepared_.emplace(sheet_, lengths_);
        reader_.emplace(names_, sheet_, *prepared_);
    }

    void build();

private:
    using Part = ArtOrigins::Part;

    // Elements are known by their ordinal in the index; scope is the clone
    // expansion the art is copied in (ArtOrigins::kNoScope outside clones).
    struct Work {
        uint32_t element;
        Kind kind;  // of the element where it stands (a symbol is art only as a clone's target)
        Art* parent;
        std::shared_ptr<const ComputedStyle> parentStyle;
        uint32_t scope;
    };

    void readStyleSheets();
    double viewportDiagonal() const;

    Kind kindOf(uint32_t element, bool cloneTarget) const;
    std::shared_ptr<const ComputedStyle> computed(const SpecifiedStyle& specified, const ComputedStyle* parent) const {
        return std::make_shared<const ComputedStyle>(computeStyle(specified, parent, lengths_));
    }
    PaintServer paintServer(std::string_view id) const;
    uint32_t cloneTarget(pugi::xml_node use) const;

    // Calls f with the ordinal of each child element of `parent`, in order.
    template <class F>
    void forEachChild(uint32_t parent, F f) const {
        for (uint32_t c = parent + 1; c < index_.subtreeEnd(parent); c = index_.subtreeEnd(c)) f(c);
    }

    bool marksLayer(pugi::xml_node g) const;
    Layer& newLayer(std::string name, bool editable, bool visible, uint32_t element);
    void addGuides(const std::vector<uint32_t>& namedViews);

    void visit(const Work& work);
    void pushChildren(uint32_t element, Art* parent, const std::shared_ptr<const ComputedStyle>& style,
                      uint32_t scope);
    // An object that is `part` of element, copied in scope.
    Art& add(Art& parent, ArtType type, uint32_t element, uint32_t scope, Part part, uint32_t member, int32_t flags,
             const AIPathStyle* style);
    // The art of a shape; effect: the path a path effect computes.
    void addShape(Art& parent, uint32_t element, uint32_t scope, bool effect, const Subpaths& subpaths,
                  int32_t flags, const AIPathStyle& style, bool mesh);

    // An element's computed style and the path style made of it.
    struct StyleOfElement {
        // Both held, so that their addresses name them in the key.
        std::shared_ptr<const ComputedStyle> parent;
        std::shared_ptr<const SpecifiedStyle> specified;
        std::shared_ptr<const ComputedStyle> computed;
        const AIPathStyle* path;  // the document's
    };
    // Worked out once for each parent and specified style: siblings (and
    // cousins in one style) mostly specify the same. Valid until the next call.
    const StyleOfElement& styleOf(const std::shared_ptr<const SpecifiedStyle>& specified,
                                  const std::shared_ptr<const ComputedStyle>& parent);
    struct StyleKey {
        const ComputedStyle* parent;
        const SpecifiedStyle* specified;
        bool operator==(const StyleKey& o) const { return parent == o.parent && specified == o.specified; }
    };
    struct StyleKeyHash {
        std::size_t operator()(const StyleKey& k) const {
            const auto a = reinterpret_cast<uintptr_t>(k.parent), b = reinterpret_cast<uintptr_t>(k.specified);
            return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
        }
    };

    [[noreturn]] void fail(pugi::xml_node at, const std::string& message) const {
        throw SvgError(doc_.fileName, message, positionOf(src_, at));
    }

    SvgDocument& doc_;
    const SvgSource& src_;
    const XmlNames& names_;
    const ElementIndex& index_;
    ArtOrigins& origins_;
    const std::size_t cloneBudget_;  // copies the clones may make
    const std::size_t cloneFactor_;
    const std::size_t maxCloneNesting_;
    const std::size_t readAheadFrom_;
    const QName qLabel_, qGroupMode_, qLockGuides_, qLocked_, qInsensitive_, qAiLayer_, qAiEditable_,
        qAiVisible_, qXlinkHref_;
    CssStyleSheet sheet_;
    LengthContext lengths_;
    std::optional<PreparedSheet> prepared_;  // over sheet_ and lengths_
    std::optional<ElementReader> reader_;    // over names_, sheet_ and prepared_
    FactsAhead* ahead_ = nullptr;            // in a large document, while build() runs
    std::vector<Work> stack_;
    std::size_t copies_ = 0;  // art made inside clones
    pugi::xml_node current_;  // the element being turned into art, for messages
    std::unordered_set<std::string> layerLocators_;
    std::unordered_map<std::string, std::size_t> nextLayerNumber_;  // by layer name: the next [k] to try
    std::unordered_map<uint32_t, ElementFacts> copied_;  // facts of elements met inside clones, by ordinal
    std::unordered_map<StyleKey, StyleOfElement, StyleKeyHash> styles_;  // styleOf's, by parent and specified style
};

void ArtBuilder::readStyleSheets() {
    for (pugi::xml_node e : index_.elements()) {
        if (!names_.is(e, Ns::Svg, "style")) continue;
        const std::string type = toLower(trim(e.attribute("type").value()));
        if (!type.empty() && type != "text/css") continue;
        std::string css;
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) css += c.value();
        sheet_.append(css);
    }
}

double ArtBuilder::viewportDiagonal() const {
    const pugi::xml_node root = src_.root();
    double w = 0, h = 0;
    const std::string_view viewBox = root.attribute("viewBox").value();
    double box[4] = {0, 0, 0, 0};
    std::size_t pos = 0;
    int n = 0;
    skipSpaces(viewBox, pos);
    while (n < 4 && scanNumber(viewBox, pos, box[n])) {
        ++n;
        skipSeparator(viewBox, pos);
    }
    if (n == 4 && box[2] > 0 && box[3] > 0) {
        w = box[2];
        h = box[3];
    } else {
        const LengthContext plain;
        const std::string_view width = root.attribute("width").value(), height = root.attribute("height").value();
        if (width.find('%') == std::string_view::npos && height.find('%') == std::string_view::npos) {
            w = parseLength(width, plain).value_or(0);
            h = parseLength(height, plain).value_or(0);
        }
    }
    if (w <= 0 || h <= 0) return 100;
    return std::sqrt((w * w + h * h) / 2);
}

Kind ArtBuilder::kindOf(uint32_t ordinal, bool cloneTarget) const {
    const pugi::xml_node element = index_.element(ordinal);
    if (!names_.isSvg(element, index_.declaresDefaultNamespace(ordinal))) return Kind::None;
    const std::string_view n = XmlNames::localName(element);
    if (n == "g" || n == "a" || n == "switch" || n == "svg") return Kind::Group;
    if (n == "symbol") return cloneTarget ? Kind::Group : Kind::None;
    if (n == "path" || n == "rect" || n == "circle" || n == "ellipse" || n == "line" || n == "polyline" ||
        n == "polygon")
        return Kind::Shape;
    if (n == "text" || n == "flowRoot") return Kind::Text;
    if (n == "image") return Kind::Image;
    if (n == "use") return Kind::Use;
    return Kind::None;
}

PaintServer ArtBuilder::paintServer(std::string_view id) const {
    const pugi::xml_node target = index_.byId(id);
    if (!target || !names_.isSvg(target)) return PaintServer::Missing;
    const std::string_view n = XmlNames::localName(target);
    if (n == "linearGradient" || n == "radialGradient") return PaintServer::Gradient;
    if (n == "pattern") return PaintServer::Pattern;
    if (n == "meshgradient" || n == "meshGradient" || n == "mesh") return PaintServer::Mesh;
    return PaintServer::Missing;
}

uint32_t ArtBuilder::cloneTarget(pugi::xml_node use) const {
    pugi::xml_attribute href = use.attribute("href");
    if (!href) href = XmlNames::find(use, qXlinkHref_);
    const std::string_view ref = trim(href.value());
    if (ref.size() < 2 || ref[0] != '#') return ElementIndex::kNone;  // none, or outside this document
    return index_.ordinalById(ref.substr(1));
}

bool ArtBuilder::marksLayer(pugi::xml_node g) const {
    return std::strcmp(XmlNames::find(g, qGroupMode_).value(), "layer") == 0 ||
           std::strcmp(XmlNames::find(g, qAiLayer_).value(), "yes") == 0;
}

Layer& ArtBuilder::newLayer(std::string name, bool editable, bool visible, uint32_t element) {
    Layer& layer = doc_.document->addLayer(name, editable, visible);
    std::string locator = "layer:" + name;
    if (layerLocators_.count(locator)) {
        // Numbers below the one this name reached last are all taken: many
        // layers of one name cost one try each, not one per earlier layer.
        std::size_t& k = nextLayerNumber_.try_emplace(name, 2).first->second;
        do locator = "layer:" + name + "[" + std::to_string(k++) + "]";
        while (layerLocators_.count(locator));
    }
    layerLocators_.insert(locator);
    doc_.document->setLocator(*layer.root, std::move(locator));
    origins_.record(*layer.root, element, ArtOrigins::kNoScope);
    return layer;
}

void ArtBuilder::build() {
    const pugi::xml_node root = src_.root();
    const SpecifiedStyle rootSpec = *reader_->specify(root);
    const std::shared_ptr<const ComputedStyle> rootStyle = computed(rootSpec, nullptr);

    // Where a file marks no layer, every top-level group is one.
    bool anyMarked = false;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        if (names_.is(c, Ns::Svg, "g") && marksLayer(c)) anyMarked = true;

    std::vector<Work> top;  // in document order
    std::vector<uint32_t> namedViews;
    Layer* unlayered = nullptr;
    std::size_t layerCount = 0;
    forEachChild(0, [&](uint32_t ordinal) {
        const pugi::xml_node c = index_.element(ordinal);
        if (names_.is(c, Ns::Sodipodi, "namedview")) {
            namedViews.push_back(ordinal);
            return;
        }
        if (kindOf(ordinal, false) == Kind::None) return;
        if (names_.is(c, Ns::Svg, "g") && (!anyMarked || marksLayer(c))) {
            const SpecifiedStyle specified = *reader_->specify(c);
            const std::shared_ptr<const ComputedStyle> style = computed(specified, rootStyle.get());
            std::string name = XmlNames::find(c, qLabel_).value();
            if (name.empty()) name = c.attribute("id").value();
            if (name.empty()) name = "Layer " + std::to_string(layerCount + 1);
            const bool editable = !XmlNames::find(c, qInsensitive_) &&
                                  std::strcmp(XmlNames::find(c, qAiEditable_).value(), "no") != 0;
            const bool visible = !style->displayNone && std::strcmp(XmlNames::find(c, qAiVisible_).value(), "no") != 0;
            Layer& layer = newLayer(std::move(name), editable, visible, ordinal);
            ++layerCount;
            forEachChild(ordinal, [&](uint32_t gc) {
                const Kind kind = kindOf(gc, false);
                if (kind != Kind::None) top.push_back({gc, kind, layer.root, style, ArtOrigins::kNoScope});
            });
        } else {
            if (!unlayered) unlayered = &newLayer("Unlayered", true, true, ElementIndex::kNone);
            top.push_back({ordinal, kindOf(ordinal, false), unlayered->root, rootStyle, ArtOrigins::kNoScope});
        }
    });
    addGuides(namedViews);

    // A large document's facts are read ahead, beside the walk.
    std::optional<FactsAhead> ahead;
    if (index_.size() >= readAheadFrom_) {
        const unsigned cores = std::thread::hardware_concurrency();
        const std::size_t threads = cores >= 4 ? 2 : cores >= 2 ? 1 : 0;
        if (threads > 0) {
            ahead.emplace(
                index_, threads,
                [this](uint32_t ordinal) {
                    const Kind kind = kindOf(ordinal, false);
                    return kind == Kind::None    ? FactsAhead::Wanted::Nothing
                           : kind == Kind::Shape ? FactsAhead::Wanted::ShapeFacts
                                                 : FactsAhead::Wanted::Facts;
                },
                [this] { return std::make_unique<ElementReader>(names_, sheet_, *prepared_); });
            ahead_ = &*ahead;
        }
    }
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack_.push_back(std::move(*it));
    while (!stack_.empty()) {
        const Work work = std::move(stack_.back());
        stack_.pop_back();
        visit(work);
    }
    ahead_ = nullptr;
}

void ArtBuilder::addGuides(const std::vector<uint32_t>& namedViews) {
    bool locked = false, shown = true;
    std::vector<uint32_t> guides;
    for (uint32_t ordinal : namedViews) {
        const pugi::xml_node view = index_.element(ordinal);
        if (std::strcmp(XmlNames::find(view, qLockGuides_).value(), "true") == 0) locked = true;
        if (std::strcmp(view.attribute("showguides").value(), "false") == 0) shown = false;
        forEachChild(ordinal, [&](uint32_t g) {
            if (names_.is(index_.element(g), Ns::Sodipodi, "guide")) guides.push_back(g);
        });
    }
    if (guides.empty()) return;
    Layer& layer = newLayer("Guides", !locked, shown, ElementIndex::kNone);
    const AIPathStyle& style = doc_.document->shareStyle(guidePathStyle());
    for (uint32_t ordinal : guides) {
        const pugi::xml_node g = index_.element(ordinal);
        current_ = g;
        const int32_t flags = std::strcmp(XmlNames::find(g, qLocked_).value(), "true") == 0 ? kArtLocked : 0;
        Art& art = add(*layer.root, ArtType::Path, ordinal, ArtOrigins::kNoScope, Part::Own, 0, flags, &style);
        art.guide = true;
    }
}

void ArtBuilder::pushChildren(uint32_t element, Art* parent, const std::shared_ptr<const ComputedStyle>& style,
                              uint32_t scope) {
    const std::size_t first = stack_.size();
    forEachChild(element, [&](uint32_t c) {
        const Kind kind = kindOf(c, false);
        if (kind != Kind::None) stack_.push_back({c, kind, parent, style, scope});
    });
    std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(first), stack_.end());
}

Art& ArtBuilder::add(Art& parent, ArtType type, uint32_t element, uint32_t scope, Part part, uint32_t member,
                     int32_t flags, const AIPathStyle* style) {
    // The drawing's own art is not capped; copies are, before they cost
    // more than the file itself can explain.
    if (scope != ArtOrigins::kNoScope && ++copies_ > cloneBudget_)
        fail(index_.element(origins_.outermostUse(scope)),
             "the clones make more than " + std::to_string(cloneBudget_) + " copies of art (at most " +
                 std::to_string(cloneFactor_) +
                 " per element of the file); clones of clones? the file is refused");
    Art& art = doc_.document->addArt(parent, type);
    art.userAttrs = flags;
    art.pathStyle = style;
    origins_.record(art, element, scope, part, member);
    return art;
}

const ArtBuilder::StyleOfElement& ArtBuilder::styleOf(const std::shared_ptr<const SpecifiedStyle>& specified,
                                                      const std::shared_ptr<const ComputedStyle>& parent) {
    constexpr std::size_t kMostStyles = 1 << 14;  // then the memory starts over
    // The reader gives elements that specify the same one style: its address names it.
    const StyleKey key{parent.get(), specified.get()};
    if (const auto it = styles_.find(key); it != styles_.end()) return it->second;
    if (styles_.size() >= kMostStyles) styles_.clear();
    StyleOfElement made;
    made.parent = parent;
    made.specified = specified;
    // An element that specifies nothing computes its parent's style (display
    // aside, which is not inherited): it shares it where that one is shown.
    made.computed = specified->empty() && !parent->displayNone ? parent : computed(*specified, parent.get());
    made.path = &doc_.document->shareStyle(
        makePathStyle(*made.computed, [this](std::string_view id) { return paintServer(id); }));
    return styles_.emplace(key, std::move(made)).first->second;
}

void ArtBuilder::addShape(Art& parent, uint32_t element, uint32_t scope, bool effect,
                          const Subpaths& subpaths, int32_t flags, const AIPathStyle& style, bool mesh) {
    const Part whole = effect ? Part::Effect : Part::Own;
    if (mesh) {
        add(parent, ArtType::Mesh, element, scope, whole, 0, flags, &style);
        return;
    }

    if (subpaths.size() < 2) {
        Art& path = add(parent, ArtType::Path, element, scope, whole, 0, flags, &style);
        path.closed = !subpaths.empty() && subpaths[0].closed;
        return;
    }
    Art& compound = add(parent, ArtType::CompoundPath, element, scope, whole, 0, flags, &style);
    for (std::size_t k = 0; k < subpaths.size(); ++k) {
        Art& path = add(compound, ArtType::Path, element, scope, effect ? Part::EffectSubpath : Part::Subpath,
                        static_cast<uint32_t>(k + 1), flags, &style);
        path.closed = subpaths[k].closed;
    }
}

void ArtBuilder::visit(const Work& work) {
    const pugi::xml_node element = index_.element(work.element);
    current_ = element;
    const Kind kind = work.kind;
    ElementFacts inPlace;
    const ElementFacts* facts = &inPlace;
    const uint32_t scope = work.scope;
    if (scope != ArtOrigins::kNoScope) {
        auto it = copied_.find(work.element);
        if (it == copied_.end()) it = copied_.emplace(work.element, reader_->factsOf(element, kind == Kind::Shape)).first;
        facts = &it->second;
    } else {
        // Read ahead, the facts stay in the reading threads' hands: so do
        // their allocations and the shares of their styles.
        const ElementFacts* read = ahead_ ? ahead_->take(work.element) : nullptr;
        if (read) facts = read;
        else inPlace = reader_->factsOf(element, kind == Kind::Shape);
    }
    const SpecifiedStyle& specified = *facts->specified;
    // Valid to the end of this visit, which asks styleOf for nothing more.
    const StyleOfElement& styled = styleOf(facts->specified, work.parentStyle);
    const std::shared_ptr<const ComputedStyle>& style = styled.computed;
    const AIPathStyle* pathStyle = styled.path;
    int32_t flags = 0;
    if (facts->insensitive) flags |= kArtLocked;
    if (hidesItself(specified, *style)) flags |= kArtHidden;
    const uint32_t self = work.element;

    switch (kind) {
        case Kind::None: break;
        case Kind::Group: {
            Art& group = add(*work.parent, ArtType::Group, self, scope, Part::Own, 0, flags, pathStyle);
            pushChildren(self, &group, style, scope);
            break;
        }
        case Kind::Text: add(*work.parent, ArtType::Text, self, scope, Part::Own, 0, flags, pathStyle); break;
        case Kind::Image: add(*work.parent, ArtType::Placed, self, scope, Part::Own, 0, flags, pathStyle); break;
        case Kind::Shape: {
            const bool mesh = style->fill.kind == Paint::Kind::Server && paintServer(style->fill.server) == PaintServer::Mesh;
            const bool effect = facts->pathEffect;
            if (!effect) {
                addShape(*work.parent, self, scope, false, facts->subpaths, flags, *pathStyle, mesh);
                break;
            }
            // A live path effect: the object holds the path it computes.
            Art& live = add(*work.parent, ArtType::PluginArt, self, scope, Part::Own, 0, flags, pathStyle);
            Art& group = add(live, ArtType::Group, self, scope, Part::Result, 0, 0, nullptr);
            addShape(group, self, scope, true, facts->subpaths, flags, *pathStyle, mesh);
            break;
        }
        case Kind::Use: {
            // A clone: live art whose result group holds a copy of what it refers to.
            Art& live = add(*work.parent, ArtType::PluginArt, self, scope, Part::Own, 0, flags, pathStyle);
            Art& group = add(live, ArtType::Group, self, scope, Part::Result, 0, 0, nullptr);
            const uint32_t target = cloneTarget(element);
            const Kind targetKind = target == ElementIndex::kNone ? Kind::None : kindOf(target, true);
            if (targetKind == Kind::None || origins_.inChain(scope, self)) break;
            if (origins_.nesting(scope) >= maxCloneNesting_)
                fail(index_.element(origins_.outermostUse(scope)),
                     "clones are nested more than " + std::to_string(maxCloneNesting_) +
                         " deep (a clone of a clone of ...); the file is refused");
            stack_.push_back({target, targetKind, &group, style, origins_.addScope(self, scope)});
            break;
        }
    }
}

// Why a root is not SVG's: its name, and for an <svg> its namespace. A root
// <svg> with no namespace at all is taken as SVG (real drawings have them).
std::string describeRoot(pugi::xml_node root) {
    const std::string qualified = root.name();
    std::string said = "the root element is <" + qualified + ">";
    if (XmlNames::localName(root) != "svg") return said;
    const std::size_t colon = qualified.find(':');
    const std::string binding = colon == std::string::npos ? "xmlns" : "xmlns:" + qualified.substr(0, colon);
    const pugi::xml_attribute uri = root.attribute(binding.c_str());
    if (!uri) return said + ", whose prefix is bound to no namespace";
    return said + " in the namespace \"" + uri.value() + "\", not SVG's (" + kSvgNamespace + ")";
}

// At most as many elements as the text has "<".
std::size_t startTagBound(const std::string& text) {
    // Eight bytes at a time: a byte of x is zero exactly where the text has
    // a '<'; the high bit of each zero byte of x is set in the mask (bytes of
    // 0x80 and more, which no '<' is, are taken out by ~x).
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull, kLows = ~kHighs;
    std::size_t n = 0, i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const uint64_t x = word ^ (kOnes * '<');
        const uint64_t zeroHighs = ~(((x & kLows) + kLows) | x) & kHighs;
        // One bit at most in each byte: a multiply sums them in the top byte
        // (no popcount instruction is taken for granted).
        n += static_cast<std::size_t>(((zeroHighs >> 7) * kOnes) >> 56);
    }
    for (; i < text.size(); ++i) n += text[i] == '<';
    return n;
}

SvgDocument parseSvg(std::string bytes, const std::string& name, const std::string& inputPath,
                     const LoadLimits& limits) {
    SvgDocument doc;
    doc.fileName = name;
    doc.inputPath = inputPath;
    doc.source = std::make_shared<SvgSource>();
    SvgSource& src = *doc.source;
    pugi::xml_parse_result parsed;
    prepareSource(src, std::move(bytes), name, limits.maxInputBytes, [&src, &parsed] {
        parsed = src.xml.load_buffer_inplace(src.buffer.data(), src.buffer.size(),
                                             pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    });
    if (!parsed) {
        const std::size_t at = static_cast<std::size_t>(parsed.offset);
        if (parsed.status == pugi::status_end_element_mismatch)
            if (const auto mismatch = findTagMismatch(src.text, src.map.nearest(at)))
            {
                const std::string opened = "<" + mismatch->startTag + "> on line " +
                                           std::to_string(positionAt(src.text, mismatch->startOffset).line);
                throw SvgError(name,
                               mismatch->endTag.empty()
                                   ? "not well-formed XML: the file ends before the end tag of " + opened
                                   : "not well-formed XML: the end tag </" + mismatch->endTag +
                                         "> does not match the start tag " + opened,
                               src.positionOfOffset(at));
            }
        std::string what = parsed.description();
        if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
        throw SvgError(name, "not well-formed XML: " + what, src.positionOfOffset(at));
    }

    const pugi::xml_node root = src.xml.document_element();
    for (pugi::xml_node n = src.xml.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && n != root)
            throw SvgError(name, "not well-formed XML: a second root element <" + std::string(n.name()) + ">",
                           positionOf(src, n));
    }

    // The index's walk finds repeated attributes too; past an element nested
    // too deep only a walk of the whole tree can.
    src.index = std::make_unique<ElementIndex>(root, limits.maxDepth, kSelectedAttribute, startTagBound(src.text));
    if (src.index->duplicateElement())
        refuseDuplicateAttribute(src, name, {src.index->duplicateElement(), src.index->duplicateAttribute()});
    else if (src.index->tooDeep())
        checkParsedSource(src, name);
    src.names = std::make_unique<XmlNames>(root);
    if (XmlNames::localName(root) != "svg" || !src.names->isSvg(root))
        throw SvgError(name, "not an SVG document: " + describeRoot(root), positionOf(src, root));

    if (const pugi::xml_node deep = src.index->tooDeep())
        throw SvgError(name, "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels",
                       positionOf(src, deep));

    doc.document = std::make_unique<Document>();
    doc.origins = std::make_shared<ArtOrigins>(doc.source);
    doc.document->setNamer(doc.origins);
    // A large document's ids' table is made while its art is, as its facts are read.
    std::optional<Alongside> ids;
    if (src.index->size() >= limits.readAheadFrom) ids.emplace([&src] { src.index->makeIdTable(); });
    ArtBuilder(doc, limits).build();
    if (ids) ids->join();
    return doc;
}

}  // namespace

SvgDocument loadSvg(const std::string& path, const LoadLimits& limits) {
    try {
        return parseSvg(readSourceFile(path, limits.maxInputBytes), path, path, limits);
    } catch (const std::bad_alloc&) {
        throw SvgError(path, "not enough memory to read the drawing");
    } catch (const std::length_error& e) {  // past the document's handle table or a container's size
        throw SvgError(path, std::string("the drawing is too large: ") + e.what());
    }
}

SvgDocument loadSvgString(std::string text, const std::string& name, const LoadLimits& limits) {
    try {
        return parseSvg(std::move(text), name, {}, limits);
    } catch (const std::bad_alloc&) {
        throw SvgError(name, "not enough memory to read the drawing");
    } catch (const std::length_error& e) {  // past the document's handle table or a container's size
        throw SvgError(name, std::string("the drawing is too large: ") + e.what());
    }
}

}  // namespace dedover::host::svg
