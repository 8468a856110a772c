/*
 * Turns SVG text into a document of layers and art objects, and records which element they came
 * from. Both loaders end in parseSvg, which checks the bytes, parses a copy of them, builds the
 * name table and the element index, and only then runs ArtBuilder, which reads all of these.
 * ArtBuilder makes the layers first and then works through a stack of pending elements: visit
 * makes the art of one element and pushes its children, or the target of a clone, for later.
 * Refusals are thrown as SvgError, with a position in the source text where one is known.
 */
#include "host/core/FileNames.h"
#include "host/svg/SvgLoader.h"

#include "host/svg/PathData.h"
#include "host/svg/PathStyleBuilder.h"
#include "host/svg/StyleCascade.h"
#include "host/svg/SvgSource.h"
#include "host/svg/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace dedover::host::svg {

// The special members are defined here, where SvgSource is a complete type, as destroying the
// owned source requires.
SvgDocument::SvgDocument() = default;
SvgDocument::SvgDocument(SvgDocument&&) noexcept = default;
SvgDocument& SvgDocument::operator=(SvgDocument&&) noexcept = default;
SvgDocument::~SvgDocument() = default;

// The map is keyed by the address of the art object, so the answer holds only for art of this
// document; other art gives null.
const ArtOrigin* SvgDocument::originOf(const Art& art) const {
    const auto it = origins.find(&art);
    return it == origins.end() ? nullptr : &it->second;
}

std::size_t SvgSource::offsetOf(const char* p) const {
    // The buffer began as a byte-for-byte copy of text, so the start of a name or value has the
    // same offset in both. Further into a value that no longer holds: in-place decoding of a
    // reference such as &amp; shifts the characters after it to the left.
    if (buffer.empty() || p < buffer.data() || p >= buffer.data() + buffer.size()) return std::string::npos;
    return static_cast<std::size_t>(p - buffer.data());
}

namespace {

enum class Kind { None, Group, Shape, Text, Image, Use };

// The place of an element in the source text (its "<").
TextPosition positionOf(const SvgSource& source, pugi::xml_node element) {
    // For an element pugixml gives the offset of its name, one past the "<", hence the subtraction
    // below. An empty node gives -1 and so the default position, which lets callers pass {} when
    // no element is to blame.
    const std::ptrdiff_t offset = element.offset_debug();
    if (offset <= 0) return {};
    return positionAt(source.text, static_cast<std::size_t>(offset - 1));
}

// Fills a document from the element tree: layers first, then the art, in
// document order, with an explicit work stack (no recursion).
class ArtBuilder {
public:
    // The references are bound in declaration order, each from the one before, so doc must already
    // hold its source, names and index. limits is kept by reference and must outlive the builder.
    ArtBuilder(SvgDocument& doc, const LoadLimits& limits)
        : doc_(doc),
          limits_(limits),
          src_(*doc.source),
          names_(*src_.names),
          index_(*src_.index),
          qLabel_(names_.qname(Ns::Inkscape, "label")),
          qGroupMode_(names_.qname(Ns::Inkscape, "groupmode")),
          qPathEffect_(names_.qname(Ns::Inkscape, "path-effect")),
          qLockGuides_(names_.qname(Ns::Inkscape, "lockguides")),
          qLocked_(names_.qname(Ns::Inkscape, "locked")),
          qInsensitive_(names_.qname(Ns::Sodipodi, "insensitive")),
          qAiLayer_(names_.qname(Ns::Ai, "layer")),
          qAiEditable_(names_.qname(Ns::Ai, "editable")),
          qAiVisible_(names_.qname(Ns::Ai, "visible")),
          qXlinkHref_(names_.qname(Ns::XLink, "href")) {
        // Style sheets and the base for percentages must both be ready before build(), since
        // specify and computed use them for every element.
        readStyleSheets();
        lengths_.percentBase = viewportDiagonal();
    }

    void build();

private:
    // A clone being expanded: its copies' locators start with prefix, and
    // they are marked on the outermost clone element (origin).
    struct CloneScope {
        // Ends in "#clone/", so that prepending it to an element's own locator gives the locator
        // of the copy.
        std::string prefix;
        pugi::xml_node origin;
        // Length of the outermost clone's locator; visit cuts this much, and the "#" after it, off
        // a copy's locator to get the part name.
        std::size_t originLocatorLength;
        // The clone element this scope expands, which inChain compares to stop a clone from
        // expanding itself.
        pugi::xml_node use;
        // Shared, because many pending Work entries can point to one scope after the visit that
        // made it has returned.
        std::shared_ptr<const CloneScope> outer;
    };

    // What a clone's copies of one element share, worked out once: clone
    // chains can copy an element very many times.
    struct ElementFacts {
        SpecifiedStyle specified;
        std::string locator;
        std::vector<Subpath> subpaths;
    };

    // One element still to be visited. The parent art already exists when the entry is pushed, and
    // its address must stay valid until the entry is popped; a null scope means the element is not
    // inside a clone.
    struct Work {
        pugi::xml_node element;
        Art* parent;
        std::shared_ptr<const ComputedStyle> parentStyle;
        std::shared_ptr<const CloneScope> scope;
        bool cloneTarget;  // the element a clone refers to (a symbol is art only there)
    };

    void readStyleSheets();
    double viewportDiagonal() const;

    Kind kindOf(pugi::xml_node element, bool cloneTarget) const;
    SpecifiedStyle specify(pugi::xml_node element) const;
    std::shared_ptr<const ComputedStyle> computed(const SpecifiedStyle& specified, const ComputedStyle* parent) const {
        return std::make_shared<const ComputedStyle>(computeStyle(specified, parent, lengths_));
    }
    PaintServer paintServer(std::string_view id) const;
    pugi::xml_node cloneTarget(pugi::xml_node use) const;
    static bool inChain(const CloneScope* scope, pugi::xml_node use);

    bool marksLayer(pugi::xml_node g) const;
    Layer& newLayer(std::string name, bool editable, bool visible, pugi::xml_node element);
    void addGuides(const std::vector<pugi::xml_node>& namedViews);

    void visit(const Work& work);
    void pushChildren(pugi::xml_node element, Art* parent, const std::shared_ptr<const ComputedStyle>& style,
                      const std::shared_ptr<const CloneScope>& scope);
    Art& add(Art& parent, ArtType type, std::string locator, ArtOrigin origin, int32_t flags,
             const AIPathStyle* style);
    void addShape(Art& parent, const std::string& locator, const std::vector<Subpath>& subpaths, int32_t flags,
                  const AIPathStyle& style, bool mesh, const std::function<ArtOrigin(const std::string&)>& origin);
    ElementFacts factsOf(pugi::xml_node element) const;

    [[noreturn]] void fail(pugi::xml_node at, const std::string& message) const {
        throw SvgError(doc_.fileName, message, positionOf(src_, at));
    }

    SvgDocument& doc_;
    const LoadLimits& limits_;
    const SvgSource& src_;
    const XmlNames& names_;
    const ElementIndex& index_;
    const QName qLabel_, qGroupMode_, qPathEffect_, qLockGuides_, qLocked_, qInsensitive_, qAiLayer_, qAiEditable_,
        qAiVisible_, qXlinkHref_;
    CssStyleSheet sheet_;
    LengthContext lengths_;
    std::vector<Work> stack_;
    std::size_t artCount_ = 0;
    pugi::xml_node current_;  // the element being turned into art, for messages
    std::unordered_set<std::string> layerLocators_;
    std::unordered_map<std::string, std::size_t> nextLayerNumber_;  // by layer name: the next [k] to try
    std::unordered_map<const void*, ElementFacts> copied_;  // facts of elements met inside clones
};

void ArtBuilder::readStyleSheets() {
    // Every accepted sheet goes into the one sheet_. A style element without a type counts as CSS,
    // and the type is compared without regard to case or surrounding spaces.
    for (pugi::xml_node e : index_.elements()) {
        if (!names_.is(e, Ns::Svg, "style")) continue;
        const std::string type = toLower(trim(e.attribute("type").value()));
        if (!type.empty() && type != "text/css") continue;
        std::string css;
        // The text may be split over several nodes, for instance where a CDATA section stands
        // beside plain text, so all of them are joined before parsing.
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) css += c.value();
        sheet_.append(css);
    }
}

// The length that percentages refer to: the diagonal of the viewport divided by the square root of
// two. A viewBox of "0 0 300 400" gives sqrt((90000 + 160000) / 2), about 353.6.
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
    // The viewBox counts only with four numbers and a positive width and height; otherwise the
    // width and height attributes are tried.
    if (n == 4 && box[2] > 0 && box[3] > 0) {
        w = box[2];
        h = box[3];
    } else {
        const LengthContext plain;
        const std::string_view width = root.attribute("width").value(), height = root.attribute("height").value();
        // A percentage here has nothing to be resolved against, so if either side has one both
        // stay 0 and the fallback of 100 applies. The same happens when a side is missing or
        // cannot be parsed.
        if (width.find('%') == std::string_view::npos && height.find('%') == std::string_view::npos) {
            w = parseLength(width, plain).value_or(0);
            h = parseLength(height, plain).value_or(0);
        }
    }
    if (w <= 0 || h <= 0) return 100;
    return std::sqrt((w * w + h * h) / 2);
}

// Decides what becomes art. None also drops the whole subtree, because callers push only children
// of another kind; the contents of defs or of a gradient are therefore never visited in place,
// though a clone can still reach them by id.
Kind ArtBuilder::kindOf(pugi::xml_node element, bool cloneTarget) const {
    if (!names_.isSvg(element)) return Kind::None;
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

SpecifiedStyle ArtBuilder::specify(pugi::xml_node element) const {
    StyleSources sources;
    sources.element = {XmlNames::localName(element), element.attribute("id").value(),
                       element.attribute("class").value()};
    // Unprefixed attributes are handed over as possible presentation attributes. The style
    // attribute is left out of that list because the cascade receives it separately.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        if (name.find(':') == std::string_view::npos && name != "style") sources.attributes.emplace_back(name, a.value());
    }
    sources.styleAttribute = element.attribute("style").value();
    return cascade(sources, sheet_, lengths_);
}

// Classifies what a paint refers to by element name alone. An unknown id, an element outside the
// SVG namespace and an element that is no paint server all count as Missing.
PaintServer ArtBuilder::paintServer(std::string_view id) const {
    const pugi::xml_node target = index_.byId(id);
    if (!target || !names_.isSvg(target)) return PaintServer::Missing;
    const std::string_view n = XmlNames::localName(target);
    if (n == "linearGradient" || n == "radialGradient") return PaintServer::Gradient;
    if (n == "pattern") return PaintServer::Pattern;
    if (n == "meshgradient" || n == "meshGradient" || n == "mesh") return PaintServer::Mesh;
    return PaintServer::Missing;
}

pugi::xml_node ArtBuilder::cloneTarget(pugi::xml_node use) const {
    pugi::xml_attribute href = use.attribute("href");
    // The plain href wins whenever it is present, even if empty; xlink:href is read only in its
    // absence.
    if (!href) href = XmlNames::find(use, qXlinkHref_);
    const std::string_view ref = trim(href.value());
    if (ref.size() < 2 || ref[0] != '#') return {};  // none, or outside this document
    return index_.byId(ref.substr(1));
}

// Walks from the innermost scope outwards. A clone whose target contains that same clone would
// otherwise expand until the art limit stopped it.
bool ArtBuilder::inChain(const CloneScope* scope, pugi::xml_node use) {
    for (; scope; scope = scope->outer.get())
        if (scope->use == use) return true;
    return false;
}

bool ArtBuilder::marksLayer(pugi::xml_node g) const {
    // A missing attribute reads as an empty string in pugixml, so strcmp never receives a null
    // pointer here.
    return std::strcmp(XmlNames::find(g, qGroupMode_).value(), "layer") == 0 ||
           std::strcmp(XmlNames::find(g, qAiLayer_).value(), "yes") == 0;
}

Layer& ArtBuilder::newLayer(std::string name, bool editable, bool visible, pugi::xml_node element) {
    // Layers count towards the same limit as other art objects.
    if (++artCount_ > limits_.maxArt) fail(element, "the document makes more than " + std::to_string(limits_.maxArt) + " art objects");
    Layer& layer = doc_.document->addLayer(name, editable, visible);
    std::string locator = "layer:" + name;
    // Locators must be unique. Three layers named "A" become "layer:A", "layer:A[2]" and
    // "layer:A[3]"; if a layer really named "A[2]" came earlier, that number is skipped and the
    // second "A" takes "[3]".
    if (layerLocators_.count(locator)) {
        // Numbers below the one this name reached last are all taken: many
        // layers of one name cost one try each, not one per earlier layer.
        std::size_t& k = nextLayerNumber_.try_emplace(name, 2).first->second;
        do locator = "layer:" + name + "[" + std::to_string(k++) + "]";
        while (layerLocators_.count(locator));
    }
    layerLocators_.insert(locator);
    layer.root->locator = locator;
    // The part is empty, so selecting the root of a layer means selecting the whole group element.
    // For layers made without an element the origin is an empty node.
    doc_.origins[layer.root] = {element, {}};
    return layer;
}

void ArtBuilder::build() {
    const pugi::xml_node root = src_.root();
    const SpecifiedStyle rootSpec = specify(root);
    const std::shared_ptr<const ComputedStyle> rootStyle = computed(rootSpec, nullptr);

    // Where a file marks no layer, every top-level group is one.
    bool anyMarked = false;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        if (names_.is(c, Ns::Svg, "g") && marksLayer(c)) anyMarked = true;

    // Children of layers are only collected here; their art is made after all layers and guides
    // exist.
    std::vector<Work> top;  // in document order
    std::vector<pugi::xml_node> namedViews;
    Layer* unlayered = nullptr;
    std::size_t layerCount = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (names_.is(c, Ns::Sodipodi, "namedview")) {
            namedViews.push_back(c);
            continue;
        }
        if (kindOf(c, false) == Kind::None) continue;
        // Once any top-level group is marked, the unmarked ones are ordinary art and go to the
        // "Unlayered" layer with the loose shapes.
        if (names_.is(c, Ns::Svg, "g") && (!anyMarked || marksLayer(c))) {
            const SpecifiedStyle specified = specify(c);
            const std::shared_ptr<const ComputedStyle> style = computed(specified, rootStyle.get());
            std::string name = XmlNames::find(c, qLabel_).value();
            if (name.empty()) name = c.attribute("id").value();
            // Only layers made from groups are counted, so if the third of them has neither label
            // nor id it becomes "Layer 3", whether or not "Unlayered" exists.
            if (name.empty()) name = "Layer " + std::to_string(layerCount + 1);
            const bool editable = !XmlNames::find(c, qInsensitive_) &&
                                  std::strcmp(XmlNames::find(c, qAiEditable_).value(), "no") != 0;
            const bool visible = !style->displayNone && std::strcmp(XmlNames::find(c, qAiVisible_).value(), "no") != 0;
            Layer& layer = newLayer(std::move(name), editable, visible, c);
            ++layerCount;
            // The group gets no art object of its own: the layer's root stands for it, and its
            // children inherit from its computed style.
            for (pugi::xml_node gc = c.first_child(); gc; gc = gc.next_sibling())
                if (kindOf(gc, false) != Kind::None) top.push_back({gc, layer.root, style, nullptr, false});
        } else {
            // Made at the first loose element, so its place among the layers follows that element.
            // The pointer is kept while more layers are added, which relies on addLayer not moving
            // earlier ones.
            if (!unlayered) unlayered = &newLayer("Unlayered", true, true, {});
            top.push_back({c, unlayered->root, rootStyle, nullptr, false});
        }
    }
    addGuides(namedViews);

    // Pushed in reverse, because the stack is popped from its end and art must be made in document
    // order.
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack_.push_back(std::move(*it));
    while (!stack_.empty()) {
        // The entry is moved out before visit runs, since visit pushes to stack_ and may
        // reallocate it.
        const Work work = std::move(stack_.back());
        stack_.pop_back();
        visit(work);
    }
}

// Puts the guides of all named views into one "Guides" layer. A single view is enough to lock it
// or hide it, and without guides no layer is made.
void ArtBuilder::addGuides(const std::vector<pugi::xml_node>& namedViews) {
    bool locked = false, shown = true;
    std::vector<pugi::xml_node> guides;
    for (pugi::xml_node view : namedViews) {
        if (std::strcmp(XmlNames::find(view, qLockGuides_).value(), "true") == 0) locked = true;
        if (std::strcmp(view.attribute("showguides").value(), "false") == 0) shown = false;
        for (pugi::xml_node g = view.first_child(); g; g = g.next_sibling())
            if (names_.is(g, Ns::Sodipodi, "guide")) guides.push_back(g);
    }
    if (guides.empty()) return;
    Layer& layer = newLayer("Guides", !locked, shown, {});
    const AIPathStyle style = guidePathStyle();
    for (pugi::xml_node g : guides) {
        // add reports the art limit at current_, which visit has not set yet at this point.
        current_ = g;
        const int32_t flags = std::strcmp(XmlNames::find(g, qLocked_).value(), "true") == 0 ? kArtLocked : 0;
        Art& art = add(*layer.root, ArtType::Path, index_.locator(g), {g, {}}, flags, &style);
        art.guide = true;
    }
}

void ArtBuilder::pushChildren(pugi::xml_node element, Art* parent, const std::shared_ptr<const ComputedStyle>& style,
                              const std::shared_ptr<const CloneScope>& scope) {
    // Only the entries pushed from here on are reversed; those below belong to elements still
    // waiting. Children a, b, c end up as c, b, a, so a is popped first and its whole subtree is
    // finished before b.
    const std::size_t first = stack_.size();
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (kindOf(c, false) != Kind::None) stack_.push_back({c, parent, style, scope, false});
    std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(first), stack_.end());
}

Art& ArtBuilder::add(Art& parent, ArtType type, std::string locator, ArtOrigin origin, int32_t flags,
                     const AIPathStyle* style) {
    // Checked before the object is made. Clones can multiply: ten levels that each hold two clones
    // of the next already make over a thousand copies.
    if (++artCount_ > limits_.maxArt)
        fail(current_, "the document makes more than " + std::to_string(limits_.maxArt) +
                           " art objects (clones of clones?); refusing to expand it further");
    Art& art = doc_.document->addArt(parent, type, std::move(locator));
    art.userAttrs = flags;
    // Without a style, as for the result groups of live art, the object keeps the one addArt gave
    // it.
    if (style) art.style = *style;
    doc_.origins.emplace(&art, std::move(origin));
    return art;
}

// Holds only what is the same for each copy of an element: the style before inheritance, the
// locator without a clone prefix, and the subpaths.
ArtBuilder::ElementFacts ArtBuilder::factsOf(pugi::xml_node element) const {
    ElementFacts facts{specify(element), index_.locator(element), {}};
    const std::string_view n = XmlNames::localName(element);
    if (n == "path") facts.subpaths = parseSubpaths(element.attribute("d").value());
    else if (kindOf(element, false) == Kind::Shape) facts.subpaths.push_back({n != "line" && n != "polyline"});
    return facts;
}

// Makes a single Mesh, a single Path, or a CompoundPath with one Path for each subpath. The origin
// function is called with the locator of each object made, so that it can name the part.
void ArtBuilder::addShape(Art& parent, const std::string& locator, const std::vector<Subpath>& subpaths,
                          int32_t flags, const AIPathStyle& style, bool mesh,
                          const std::function<ArtOrigin(const std::string&)>& origin) {
    if (mesh) {
        add(parent, ArtType::Mesh, locator, origin(locator), flags, &style);
        return;
    }

    // A path without any subpath still becomes an art object, an open one, so the element can be
    // found and selected.
    if (subpaths.size() < 2) {
        Art& path = add(parent, ArtType::Path, locator, origin(locator), flags, &style);
        path.closed = !subpaths.empty() && subpaths[0].closed;
        return;
    }
    Art& compound = add(parent, ArtType::CompoundPath, locator, origin(locator), flags, &style);
    for (std::size_t k = 0; k < subpaths.size(); ++k) {
        // Members are numbered from 1: a path P with two subpaths gives P, "P#subpath1" and
        // "P#subpath2", three objects towards the limit, all with the same flags and style.
        const std::string member = locator + "#subpath" + std::to_string(k + 1);
        Art& path = add(compound, ArtType::Path, member, origin(member), flags, &style);
        path.closed = subpaths[k].closed;
    }
}

// Makes the art of one element. Children and clone targets are pushed rather than visited here, so
// nesting in the file does not deepen the call stack.
void ArtBuilder::visit(const Work& work) {
    const pugi::xml_node element = work.element;
    current_ = element;
    const Kind kind = kindOf(element, work.cloneTarget);
    ElementFacts inPlace;
    const ElementFacts* facts = &inPlace;
    if (work.scope) {
        // An element in place is visited once and its facts are not kept, while inside clones they
        // are cached by node. The pointer into the map stays valid because unordered_map does not
        // move its elements.
        auto it = copied_.find(element.internal_object());
        if (it == copied_.end()) it = copied_.emplace(element.internal_object(), factsOf(element)).first;
        facts = &it->second;
    } else {
        inPlace = factsOf(element);
    }
    const SpecifiedStyle& specified = facts->specified;
    // Computed anew for each copy, since copies of one element can inherit from different parents.
    const std::shared_ptr<const ComputedStyle> style = computed(specified, work.parentStyle.get());
    int32_t flags = 0;
    // The presence of the attribute locks the object, whatever its value.
    if (XmlNames::find(element, qInsensitive_)) flags |= kArtLocked;
    if (hidesItself(specified, *style)) flags |= kArtHidden;
    const AIPathStyle pathStyle = makePathStyle(*style, [this](std::string_view id) { return paintServer(id); });

    const std::string& own = facts->locator;
    const std::string locator = work.scope ? work.scope->prefix + own : own;
    const CloneScope* scope = work.scope.get();
    // Art inside a clone is marked on the outermost clone element, as its part.
    const auto origin = [&](const std::string& at) -> ArtOrigin {
        // If the outermost clone's locator is U and the copied element's is R, the copy is at
        // "U#clone/R" and the part is "clone/R". Clones within clones still count from U.
        if (scope) return {scope->origin, at.substr(scope->originLocatorLength + 1)};
        // The element's own object gets an empty part, which means the whole element; "P#subpath2"
        // gives "subpath2".
        return {element, at.size() > own.size() ? at.substr(own.size() + 1) : std::string()};
    };

    switch (kind) {
        case Kind::None: break;
        case Kind::Group: {
            Art& group = add(*work.parent, ArtType::Group, locator, origin(locator), flags, &pathStyle);
            pushChildren(element, &group, style, work.scope);
            break;
        }
        case Kind::Text: add(*work.parent, ArtType::Text, locator, origin(locator), flags, &pathStyle); break;
        case Kind::Image: add(*work.parent, ArtType::Placed, locator, origin(locator), flags, &pathStyle); break;
        case Kind::Shape: {
            // A mesh fill changes the type of the object made, not only its style, so it has to be
            // known before addShape is called.
            const bool mesh = style->fill.kind == Paint::Kind::Server && paintServer(style->fill.server) == PaintServer::Mesh;
            const bool effect = XmlNames::localName(element) == "path" &&
                                *XmlNames::find(element, qPathEffect_).value() != '\0';
            if (!effect) {
                addShape(*work.parent, locator, facts->subpaths, flags, pathStyle, mesh, origin);
                break;
            }
            // A live path effect: the object holds the path it computes.
            Art& live = add(*work.parent, ArtType::PluginArt, locator, origin(locator), flags, &pathStyle);
            // The result group gets its own locator but neither flags nor style; those sit on the
            // live object and on the shape inside the group.
            const std::string result = locator + "#result";
            Art& group = add(live, ArtType::Group, result, origin(result), 0, nullptr);
            // With two subpaths this gives "P#effect", "P#effect#subpath1" and
            // "P#effect#subpath2", so the names cannot clash with the live object P.
            addShape(group, locator + "#effect", facts->subpaths, flags, pathStyle, mesh, origin);
            break;
        }
        case Kind::Use: {
            // A clone: live art whose result group holds a copy of what it refers to.
            Art& live = add(*work.parent, ArtType::PluginArt, locator, origin(locator), flags, &pathStyle);
            const std::string result = locator + "#result";
            Art& group = add(live, ArtType::Group, result, origin(result), 0, nullptr);
            const pugi::xml_node target = cloneTarget(element);
            // When the target is missing, makes no art or would expand this clone again, the live
            // object stays with an empty result group. A symbol passes, as kindOf is asked about
            // it as a clone's target.
            if (!target || kindOf(target, true) == Kind::None || inChain(scope, element)) break;
            // The origin and its locator length are handed down unchanged from an enclosing clone;
            // only the outermost clone sets them. The prefix grows with each level, as in
            // "U#clone/V#clone/".
            auto inner = std::make_shared<const CloneScope>(
                CloneScope{locator + "#clone/", scope ? scope->origin : element,
                           scope ? scope->originLocatorLength : own.size(), element, work.scope});
            // The target inherits from the clone element, not from its own place in the file.
            // Being on top of the stack, it is expanded before the clone's later siblings.
            stack_.push_back({target, &group, style, std::move(inner), true});
            break;
        }
    }
}

// Looks for a byte order mark, or for a "<" next to zero bytes. It must run before the search for
// a zero byte, which would report such a file as binary.
void checkEncoding(const std::string& text, const std::string& name) {
    // Past the end it yields 0x100, which no byte equals, so texts shorter than four bytes need no
    // extra check.
    const auto b = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x100; };
    const bool utf16or32 = (b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0xFF && b(1) == 0xFE) ||
                           (b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF) || (b(0) == 0 && b(1) == '<') ||
                           (b(0) == '<' && b(1) == 0) || (b(0) == 0 && b(1) == 0 && b(2) == 0 && b(3) == '<');
    if (utf16or32)
        throw SvgError(name, "the file is in UTF-16 or UTF-32; only UTF-8 (or another ASCII-based encoding) is read",
                       {1, 1});
}

SvgDocument parseSvg(std::string text, const std::string& name, const std::string& inputPath,
                     const LoadLimits& limits) {
    checkEncoding(text, name);
    if (trim(text).empty()) throw SvgError(name, "the file is empty");
    // The parser takes a zero byte for the end of the text and then reports
    // whatever that cut leaves unclosed; no XML text holds one.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        throw SvgError(name, "not well-formed XML: a zero byte (a binary file?)", positionAt(text, zero));

    SvgDocument doc;
    doc.fileName = name;
    doc.inputPath = inputPath;
    doc.source = std::make_unique<SvgSource>();
    SvgSource& src = *doc.source;
    src.text = std::move(text);
    // A second copy is needed because parsing in place writes into the buffer, while text must
    // keep the original bytes for positions and later edits.
    src.buffer.assign(src.text.begin(), src.text.end());

    // Naming UTF-8 keeps pugixml from converting into another buffer, so offsets in the tree match
    // those in text. The buffer must not be resized afterwards, as the tree points into it.
    const pugi::xml_parse_result parsed = src.xml.load_buffer_inplace(
        src.buffer.data(), src.buffer.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) {
        std::string what = parsed.description();
        if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
        throw SvgError(name, "not well-formed XML: " + what, positionAt(src.text, static_cast<std::size_t>(parsed.offset)));
    }

    const pugi::xml_node root = src.xml.document_element();
    for (pugi::xml_node n = src.xml.first_child(); n; n = n.next_sibling()) {
        // pugixml does not expand declared entities; references to them would stay in values as
        // plain text. The doctype node is in the tree only because parse_doctype was requested.
        if (n.type() == pugi::node_doctype && std::strstr(n.value(), "<!ENTITY")) {
            const std::ptrdiff_t doctype = n.offset_debug();
            const std::size_t at = src.text.find("<!ENTITY", doctype > 0 ? static_cast<std::size_t>(doctype) : 0);
            throw SvgError(name, "the DOCTYPE declares entities; documents with entity declarations are refused",
                           positionAt(src.text, at));
        }
        // pugixml accepts several top-level elements and document_element() returns the first;
        // without this check the others would be silently ignored.
        if (n.type() == pugi::node_element && n != root)
            throw SvgError(name, "not well-formed XML: a second root element <" + std::string(n.name()) + ">",
                           positionOf(src, n));
    }

    src.names = std::make_unique<XmlNames>(root);
    if (XmlNames::localName(root) != "svg" || !src.names->isSvg(root))
        throw SvgError(name, "not an SVG document: the root element is <" + std::string(root.name()) + ">",
                       positionOf(src, root));

    src.index = std::make_unique<ElementIndex>(root, limits.maxDepth);
    // Checked before any art is made, with the first element found too deep giving the position.
    if (const pugi::xml_node deep = src.index->tooDeep())
        throw SvgError(name, "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels",
                       positionOf(src, deep));

    doc.document = std::make_unique<Document>();
    ArtBuilder(doc, limits).build();
    return doc;
}

std::string readFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::openFile(path, "rb"), &std::fclose);
    if (!file) throw SvgError(path, std::string("cannot read the file: ") + std::strerror(errno));
    std::string text;
    char chunk[65536];
    while (true) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        text.append(chunk, n);
        // A short read means the end of the file or an error, which ferror tells apart below. A
        // file of exactly 65536 bytes takes a second read that returns 0.
        if (n < sizeof chunk) break;
    }
    if (std::ferror(file.get())) throw SvgError(path, std::string("cannot read the file: ") + std::strerror(errno));
    return text;
}

}  // namespace

SvgDocument loadSvg(const std::string& path, const LoadLimits& limits) {
    // The path serves both as the name in messages and as inputPath, which output is later checked
    // against.
    return parseSvg(readFile(path), path, path, limits);
}

SvgDocument loadSvgString(std::string text, const std::string& name, const LoadLimits& limits) {
    // There is no input file here, so inputPath stays empty and name appears only in messages.
    return parseSvg(std::move(text), name, {}, limits);
}

}  // namespace dedover::host::svg
