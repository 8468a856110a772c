// The mapping from SVG elements to layers and art: for each snippet the
// outline of the document it gives (layers, types, flags, locators, nesting).
#include "SvgTestSupport.h"

#include "host/mapping/PathData.h"
#include "host/source/SvgSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace dedover::host::svg::test {
namespace {

// Maps small SVG snippets to layers and art and compares the result, mostly as an outline in text,
// with what is written beside each snippet. An outline covers the whole document, so a missing
// object, an extra one or a wrong flag fails the case. A second table looks up the object with id
// p and checks the path style its computed style gave it. The remaining tests cover what an
// outline cannot show: unique locators and origins, equal results with and without reading ahead,
// the documents' own prefixes, and path data cut into subpaths.
struct MappingCase {
    const char* name;
    // The content of the root element. Locators such as /svg/g[1] start at that root, and loadBody
    // has to supply it along with the prefixes the snippets use.
    const char* body;
    // Layers stand at the margin and art is indented by two spaces a level. After the locator come
    // the type and the flags: closed, locked, hidden or guide for art, not-editable and
    // not-visible for layers.
    const char* expected;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

// Some rules worth knowing here. Once one top-level group is marked as a layer, unmarked ones are
// ordinary groups in Unlayered; with none marked, each top-level group is a layer. A use whose
// target is already being copied gets an empty result group: a copies b, b copies a, and that a
// stops. A mesh fill decides the type before the subpaths do, so b is a mesh and not a compound.
// Ids that are repeated, hold a space, begin with layer: or are digits alone give way to the
// element's path.
const MappingCase kMappingCases[] = {
    {"MarkedLayersAndLooseArt",
     R"svg(<g inkscape:groupmode="layer" inkscape:label="Back" id="layer1"><rect id="r1"/></g>
        <rect id="loose"/>
        <g inkscape:groupmode="layer" id="layer2" sodipodi:insensitive="true">
          <g inkscape:groupmode="layer" inkscape:label="Sub" id="sub"><circle id="c1"/></g>
        </g>
        <g id="plain"><path id="p1" d="M0 0 L1 1"/></g>
        <g inkscape:groupmode="layer" inkscape:label="Hidden" style="display:none"><line id="l1"/></g>)svg",
     "layer:Back\n  r1 path closed\n"
     "layer:Unlayered\n  loose path closed\n  plain group\n    p1 path\n"
     "layer:layer2 not-editable\n  sub group\n    c1 path closed\n"
     "layer:Hidden not-visible\n  l1 path\n"},
    {"UnmarkedTopLevelGroupsAreLayers",
     R"svg(<g id="a"><ellipse id="e"/></g><g><polyline id="pl"/></g><polygon id="pg"/><title>t</title>)svg",
     "layer:a\n  e path closed\nlayer:Layer 2\n  pl path\nlayer:Unlayered\n  pg path closed\n"},
    {"LayerFlagsFromTheSecondNamespace",
     R"svg(<g i:layer="yes" id="Layer_1" i:editable="no"><rect id="a"/></g>
        <g i:layer="yes" id="Layer_2" i:visible="no"><rect id="b"/></g>
        <g i:layer="yes" id="Layer_3" display="none"/>)svg",
     "layer:Layer_1 not-editable\n  a path closed\nlayer:Layer_2 not-visible\n  b path closed\n"
     "layer:Layer_3 not-visible\n"},
    {"LayerHiddenByStyleSheetClass",
     R"svg(<style>.off { display: none }</style><g class="off" id="L"><rect id="a"/></g>)svg",
     "layer:L not-visible\n  a path closed\n"},
    {"ShapesAndTheirClosedness",
     R"svg(<g id="L"><path id="open" d="M0 0 L10 0 L10 10"/><path id="shut" d="m0 0 h10 v10 z"/>
        <path id="empty" d=""/><line id="ln"/><polyline id="pl"/><polygon id="pg"/>
        <rect id="r"/><circle id="c"/><ellipse id="e"/></g>)svg",
     "layer:L\n  open path\n  shut path closed\n  empty path\n  ln path\n  pl path\n  pg path closed\n"
     "  r path closed\n  c path closed\n  e path closed\n"},
    {"CompoundPathHasOneMemberPerSubpath",
     R"svg(<g id="L"><path id="cp" d="M0 0 L10 0 L10 10 Z M20 20 L30 20 M40 40 L50 50 Z"/>
        <path id="afterClose" d="M0 0 L10 0 Z L5 5"/></g>)svg",
     "layer:L\n  cp compound\n    cp#subpath1 path closed\n    cp#subpath2 path\n    cp#subpath3 path closed\n"
     "  afterClose compound\n    afterClose#subpath1 path closed\n    afterClose#subpath2 path\n"},
    {"ContainersTextImageAndNonArt",
     R"svg(<g id="L"><a id="link"><switch id="sw"><text id="t">x<tspan>y</tspan></text></switch></a>
        <flowRoot id="fr"><flowRegion><rect id="region"/></flowRegion></flowRoot><image id="img"/>
        <defs><rect id="d1"/></defs><clipPath><rect id="c1"/></clipPath><mask><rect/></mask>
        <marker><path/></marker><pattern><rect/></pattern><symbol id="sym"><rect/></symbol>
        <metadata><rect/></metadata><title>T</title><desc>D</desc>
        <foreignObject><rect/></foreignObject><other:thing xmlns:other="urn:x"><rect/></other:thing>
        <svg id="inner"><rect id="ir"/></svg></g>)svg",
     "layer:L\n  link group\n    sw group\n      t text\n  fr text\n  img placed\n  inner group\n"
     "    ir path closed\n"},
    {"LockedAndHiddenFlags",
     R"svg(<style>.gone { display: none } #vanish { visibility: hidden }</style>
        <g id="L"><rect id="lk" sodipodi:insensitive="true"/><rect id="h1" style="display:none"/>
        <rect id="h2" display="none"/><rect id="h3" class="gone"/><rect id="vanish"/>
        <rect id="h5" visibility="collapse"/>
        <g id="g" style="visibility:hidden;display:inline"><rect id="inherits"/>
          <rect id="own" visibility="visible"/></g>
        <g id="none" display="none"><rect id="child"/></g></g>)svg",
     "layer:L\n  lk path closed locked\n  h1 path closed hidden\n  h2 path closed hidden\n"
     "  h3 path closed hidden\n  vanish path closed hidden\n  h5 path closed hidden\n  g group hidden\n"
     "    inherits path closed\n    own path closed\n  none group hidden\n    child path closed\n"},
    {"CloneHoldsACopyOfItsTarget",
     R"svg(<defs><g id="src" sodipodi:insensitive="true"><rect id="s1" style="display:none"/>
        <path id="s2" d="M0 0 L1 1 M2 2 L3 3"/></g></defs>
        <g id="L"><use id="u" xlink:href="#src" style="display:none"/><use id="missing" href="#nowhere"/>
        <use id="external" href="other.svg#src"/><use id="toDefs" href="#s1"/><use href="#u"/></g>)svg",
     "layer:L\n  u plugin hidden\n    u#result group\n      u#clone/src group locked\n"
     "        u#clone/s1 path closed hidden\n        u#clone/s2 compound\n"
     "          u#clone/s2#subpath1 path\n          u#clone/s2#subpath2 path\n"
     "  missing plugin\n    missing#result group\n  external plugin\n    external#result group\n"
     "  toDefs plugin\n    toDefs#result group\n      toDefs#clone/s1 path closed hidden\n"
     "  /svg/g[1]/use[5] plugin\n    /svg/g[1]/use[5]#result group\n"
     "      /svg/g[1]/use[5]#clone/u plugin hidden\n        /svg/g[1]/use[5]#clone/u#result group\n"
     "          /svg/g[1]/use[5]#clone/u#clone/src group locked\n"
     "            /svg/g[1]/use[5]#clone/u#clone/s1 path closed hidden\n"
     "            /svg/g[1]/use[5]#clone/u#clone/s2 compound\n"
     "              /svg/g[1]/use[5]#clone/u#clone/s2#subpath1 path\n"
     "              /svg/g[1]/use[5]#clone/u#clone/s2#subpath2 path\n"},
    {"CloneCyclesAreCutWhereTheyClose",
     R"svg(<g id="L"><g id="loop"><rect id="r"/><use id="self" href="#loop"/></g>
        <use id="a" href="#b"/><use id="b" href="#a"/></g>)svg",
     "layer:L\n  loop group\n    r path closed\n    self plugin\n      self#result group\n"
     "        self#clone/loop group\n          self#clone/r path closed\n"
     "          self#clone/self plugin\n            self#clone/self#result group\n"
     "  a plugin\n    a#result group\n      a#clone/b plugin\n        a#clone/b#result group\n"
     "          a#clone/b#clone/a plugin\n            a#clone/b#clone/a#result group\n"
     "  b plugin\n    b#result group\n      b#clone/a plugin\n        b#clone/a#result group\n"
     "          b#clone/a#clone/b plugin\n            b#clone/a#clone/b#result group\n"},
    {"CloneOfASymbol",
     R"svg(<symbol id="sym"><rect id="sr"/></symbol><g id="L"><use id="u" href="#sym"/></g>)svg",
     "layer:L\n  u plugin\n    u#result group\n      u#clone/sym group\n        u#clone/sr path closed\n"},
    {"PathEffectHoldsTheComputedPath",
     R"svg(<g id="L"><path id="fx" inkscape:path-effect="#pe1" inkscape:original-d="M0 0 L1 1"
          d="M0 0 L1 1 Z" sodipodi:insensitive="true"/>
        <path id="fx2" inkscape:path-effect="#pe2" d="M0 0 L1 1 M5 5 L6 6 Z"/>
        <rect id="notPath" inkscape:path-effect="#pe3"/></g>)svg",
     "layer:L\n  fx plugin locked\n    fx#result group\n      fx#effect path closed locked\n"
     "  fx2 plugin\n    fx2#result group\n      fx2#effect compound\n        fx2#effect#subpath1 path\n"
     "        fx2#effect#subpath2 path closed\n  notPath path closed\n"},
    {"MeshGradientFills",
     R"svg(<defs><meshgradient id="m1"/><meshGradient id="m2"/><mesh id="m3"/><linearGradient id="lg"/></defs>
        <style>.meshy { fill: url(#m2) }</style>
        <g id="L"><rect id="a" style="fill:url(#m1)"/><path id="b" class="meshy" d="M0 0 L1 1 M2 2 L3 3"/>
        <ellipse id="c" fill="url(#m3)"/><rect id="d" fill="url(#lg)"/>
        <g id="g" style="fill:url(#m1)"><circle id="inherits"/></g><text id="t" fill="url(#m1)"/></g>)svg",
     "layer:L\n  a mesh\n  b mesh\n  c mesh\n  d path closed\n  g group\n    inherits mesh\n  t text\n"},
    {"GuidesFromTheNamedView",
     R"svg(<sodipodi:namedview id="nv" inkscape:lockguides="true">
          <sodipodi:guide id="g1" position="0,10" orientation="0,1"/>
          <sodipodi:guide position="5,0" orientation="1,0" inkscape:locked="true"/>
        </sodipodi:namedview><g id="L"/>)svg",
     "layer:L\nlayer:Guides not-editable\n  g1 path guide\n  /svg/sodipodi:namedview[1]/sodipodi:guide[2] path guide locked\n"},
    {"HiddenGuides",
     R"svg(<sodipodi:namedview showguides="false"><sodipodi:guide id="g1"/></sodipodi:namedview>)svg",
     "layer:Guides not-visible\n  g1 path guide\n"},
    {"LocatorsWithoutAUsableId",
     R"svg(<g id="L"><rect id="dup"/><rect id="dup"/><rect id="has space"/><rect/><g><rect/></g>
        <rect id="layer:x"/><rect id="87235"/></g>
        <g id="L"/>)svg",
     "layer:L\n  /svg/g[1]/rect[1] path closed\n  /svg/g[1]/rect[2] path closed\n"
     "  /svg/g[1]/rect[3] path closed\n  /svg/g[1]/rect[4] path closed\n  /svg/g[1]/g[1] group\n"
     "    /svg/g[1]/g[1]/rect[1] path closed\n  /svg/g[1]/rect[5] path closed\n  /svg/g[1]/rect[6] path closed\n"
     "layer:L[2]\n"},
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, GivesTheExpectedArt) {
    const MappingCase& c = GetParam();
    const SvgDocument doc = loadBody(c.body);
    // Text is compared as a whole, so the order of layers and objects counts as well.
    EXPECT_EQ(outline(doc), c.expected);
}

// The case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Svg, Mapping, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mapping, EveryObjectHasAUniqueLocatorAndAnOrigin) {
    // The group g is drawn once itself and copied twice, so its compound path appears three times
    // and needs three sets of locators. The elements without ids add path locators.
    const SvgDocument doc = loadBody(R"svg(<g id="L"><use id="u1" href="#g"/><use id="u2" href="#g"/>
        <g id="g"><path d="M0 0 L1 1 M2 2 L3 3"/><rect/></g><g><rect/></g></g><rect/>)svg");
    std::set<std::string> seen;
    for (const Art* art : doc.document->preorder()) {
        const std::string locator = doc.document->locator(*art);
        // insert reports false in second when the locator was already there.
        EXPECT_TRUE(seen.insert(locator).second) << locator;
        const std::optional<ArtOrigin> origin = doc.originOf(*art);
        // Has to stop here, as the lines below read the origin.
        ASSERT_TRUE(origin.has_value()) << locator;
        // Art without a parent is still checked for a unique locator and an origin, but not for
        // how its locator is put together.
        if (art->parent) {
            // The locator is the element's own followed by the part.
            const std::string own = doc.source->index->locator(origin->element);
            // For cp#subpath1 the element's own locator is cp and the part is subpath1. An empty
            // part adds no # sign.
            EXPECT_EQ(locator, origin->part.empty() ? own : own + "#" + origin->part);
        }
    }
    // A copy made by a clone originates in the use element, not in the group that was copied:
    // u2#clone/g leads back to u2.
    EXPECT_EQ(doc.originOf(artAt(doc, "u2#clone/g"))->element.attribute("id").value(), std::string("u2"));
}

// A large document's art is made from facts read ahead of the walk, on
// threads of their own: the same art, flags, styles and locators as when the
// walk reads each element itself. Several blocks of elements, one long run
// of them inside <defs> (read ahead, never taken), clones of what lies there
// (read by the walk), styles from every source.
TEST(Mapping, ArtFromFactsReadAheadIsTheArtReadInTurn) {
    // The descendant selector g.c path is one the cascade skips, so it must leave the fill alone
    // in both ways of loading.
    std::string body = "<style>.a { fill: #c33 } .b { stroke: #222; stroke-dasharray: 4 2 } g.c path { fill: none }</style>"
                       "<defs>";
    // Definitions are not art where they stand. Of these 3000 paths the layers below clone the
    // first 400, d0 to d399.
    for (int i = 0; i < 3000; ++i) body += "<path id=\"d" + std::to_string(i) + "\" class=\"a\" d=\"M0 0 L" + std::to_string(i) + " 1\"/>";
    body += "<g id=\"sym\"><rect class=\"b\"/><path d=\"M0 0 L1 1 M2 2 L3 3 Z\"/></g></defs>";
    for (int i = 0; i < 400; ++i) {
        const std::string n = std::to_string(i);
        // Every seventh layer is locked and every second inner group has class c, so neighbouring
        // layers differ in flags and in what their cascade reads.
        body += "<g inkscape:groupmode=\"layer\" id=\"layer" + n + "\"" + (i % 7 == 0 ? " sodipodi:insensitive=\"true\"" : "") + ">"
                "<g class=\"" + (i % 2 ? "c" : "") + "\" style=\"stroke-width:" + n + "\">"
                "<path class=\"a\" d=\"M0 0 L1 1\"/><path class=\"b\" d=\"M0 0 L1 1 Z M5 5 L6 6\" fill=\"blue\"/>"
                "<path d=\"M0 0\" inkscape:path-effect=\"#e\" sodipodi:insensitive=\"\"/>"
                "<rect style=\"display:none\"/><circle visibility=\"hidden\"/><line/><polyline/><polygon/>"
                "<text>t</text><image/><use href=\"#sym\"/><use href=\"#d" + n + "\" fill=\"green\"/>"
                "<g><g><ellipse stroke=\"url(#none)\"/></g></g><desc>no art</desc></g></g>";
    }
    LoadLimits inTurn, ahead;
    // A threshold no document reaches: the walk reads each element itself.
    inTurn.readAheadFrom = SIZE_MAX;
    // A threshold any document reaches: the facts are read ahead.
    ahead.readAheadFrom = 0;
    // The text is the same and the names differ, so neither outline nor locators may depend on the
    // name.
    const SvgDocument a = loadSvgString(svgWith(body), "a.svg", inTurn), b = loadSvgString(svgWith(body), "b.svg", ahead);
    // Keeps the test honest about size. Each of the 400 layers holds 18 elements including itself,
    // 7200 together, and the definitions add a little over 3000.
    ASSERT_GT(a.source->index->size(), 10000u);
    EXPECT_EQ(outline(a), outline(b));
    const std::vector<Art*>&x = a.document->preorder(), &y = b.document->preorder();
    // Must hold before the loop, which indexes y by the length of x.
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        // Asserted, not just expected: after one mismatch the later pairs would no longer belong
        // together.
        ASSERT_EQ(a.document->locator(*x[k]), b.document->locator(*y[k]));
        // Either both objects have a path style or neither has, so the comparison below never
        // follows a null pointer.
        ASSERT_EQ(x[k]->pathStyle == nullptr, y[k]->pathStyle == nullptr) << a.document->locator(*x[k]);
        if (x[k]->pathStyle) {
            // Compares raw bytes, padding and unused fields included. Both ways of loading
            // therefore have to leave the same bytes in what they do not fill in, and a newly
            // added field is covered without a change here.
            EXPECT_EQ(std::memcmp(x[k]->pathStyle, y[k]->pathStyle, sizeof(AIPathStyle)), 0) << a.document->locator(*x[k]);
        }
    }
}

TEST(Mapping, PrefixedSvgElements) {
    const SvgDocument doc = loadSvgString(R"svg(<svg:svg xmlns:svg="http://www.w3.org/2000/svg">
        <svg:g id="L"><svg:rect id="r"/><other:rect xmlns:other="urn:x"/></svg:g></svg:svg>)svg");
    // The namespace decides, not the local name: other:rect is called rect as well but lies in
    // urn:x and gives no art.
    EXPECT_EQ(outline(doc), "layer:L\n  r path closed\n");
}

TEST(Mapping, NamespacedAttributesUnderTheDocumentsOwnPrefixes) {
    // Two prefixes bound to one namespace: the first declared is looked at first.
    const SvgDocument doc = loadSvgString(R"svg(<svg xmlns="http://www.w3.org/2000/svg"
          xmlns:ink="http://www.inkscape.org/namespaces/inkscape"
          xmlns:sp="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
          xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
        <g id="L"><path id="a" sp:insensitive="true" ink:path-effect="#p" d="M0 0 L1 1"/>
          <path id="b" inkscape:path-effect="#p" ink:path-effect="" d="M0 0 L1 1"/>
          <path id="c" inkscape:path-effect="#p" d="M0 0 L1 1"/>
          <rect id="d" sodipodi:insensitive="true"/></g></svg>)svg");
    // For b the prefix ink is looked at first, and its empty value settles the matter: no effect,
    // although inkscape:path-effect is set. c has just the second prefix, and that one is found.
    // On d the prefix sodipodi is not declared in this document, so the rect is not locked.
    EXPECT_EQ(outline(doc),
              "layer:L\n  a plugin locked\n    a#result group\n      a#effect path locked\n  b path\n"
              "  c plugin\n    c#result group\n      c#effect path\n  d path closed\n");
}

TEST(Mapping, ElementsNestedBeyondThePathLimitAreNamedByDocumentOrder) {
    // One rect directly in L and one below 70 nested groups, so that the same document has
    // elements on both sides of the limit.
    const SvgDocument doc = loadBody("<g id=\"L\"><rect/>" + nested(70, "<rect/>") + "</g>");
    // Near the root an element keeps its step-by-step path.
    EXPECT_NE(doc.document->find("/svg/g[1]/rect[1]"), nullptr);
    EXPECT_NE(doc.document->find("/svg/g[1]/g[1]"), nullptr);
    // The number counts rects through the whole document, starting at 1. The shallow one comes
    // first, so the deep one is 2.
    EXPECT_NE(doc.document->find("(//rect)[2]"), nullptr);  // 72 levels deep
    // L is the first g, so the seventieth is the 69th of the nested groups.
    EXPECT_NE(doc.document->find("(//g)[70]"), nullptr);
}

// The art a path style table row gives: the style of the object with id "p".
struct StyleCase {
    const char* name;
    const char* body;
    // 1 when the path is filled and 0 when it is not; strokePaint works the same way.
    int fillPaint;
    int strokePaint;
    // The number of dash entries stored on the art, which can differ from the number in the
    // source, and 0 for a solid line.
    int dashLength;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

// The stored dash list has an even length of at most six. An odd list is repeated once, so 5,3,2
// becomes six entries and a single 5 becomes two; eight entries are cut to six, and zeros alone
// give a solid line. An invalid value takes no part, so the inherited one shows through. A url()
// that leads nowhere paints nothing unless a fallback colour follows it.
const StyleCase kStyleCases[] = {
    {"Defaults", R"svg(<path id="p" d="M0 0 L1 1"/>)svg", 1, 0, 0},
    {"NoFillButStroke", R"svg(<path id="p" fill="none" stroke="#000"/>)svg", 0, 1, 0},
    {"StyleBeatsAttribute", R"svg(<path id="p" fill="none" style="fill:red;stroke:none" stroke="blue"/>)svg", 1, 0, 0},
    {"InheritedFromGroups", R"svg(<g fill="none" stroke="red" stroke-dasharray="4 2"><g><path id="p"/></g></g>)svg", 0,
     1, 2},
    {"OddDashCountIsRepeated", R"svg(<path id="p" stroke="red" stroke-dasharray="5,3,2"/>)svg", 1, 1, 6},
    {"OneDashIsTwo", R"svg(<path id="p" stroke="red" stroke-dasharray="5"/>)svg", 1, 1, 2},
    {"LongDashesAreCapped", R"svg(<path id="p" stroke="red" stroke-dasharray="1 2 3 4 5 6 7 8"/>)svg", 1, 1, 6},
    {"ZeroDashesAreSolid", R"svg(<path id="p" stroke="red" stroke-dasharray="0 0"/>)svg", 1, 1, 0},
    {"NegativeDashIsInvalidAndInheritsInstead",
     R"svg(<g stroke-dasharray="3 1"><path id="p" stroke="red" stroke-dasharray="3 -1"/></g>)svg", 1, 1, 2},
    {"DashNoneOverridesInherited", R"svg(<g stroke-dasharray="3 1"><path id="p" stroke-dasharray="none"/></g>)svg", 1, 0,
     0},
    {"DashWithoutStrokeStillCounts", R"svg(<path id="p" stroke-dasharray="3 1"/>)svg", 1, 0, 2},
    {"GradientFillIsPainted", R"svg(<linearGradient id="lg"/><path id="p" fill="url(#lg)"/>)svg", 1, 0, 0},
    {"MissingServerIsNone", R"svg(<path id="p" fill="url(#nothing)" stroke="url(#nothing) red"/>)svg", 0, 1, 0},
    {"InvalidFillIsIgnored", R"svg(<g fill="none"><path id="p" fill="bogus"/></g>)svg", 0, 0, 0},
    {"StyleSheetClass", R"svg(<style>.a{fill:none;stroke:#123}</style><path id="p" class="a"/>)svg", 0, 1, 0},
    {"UseInheritsIntoTheCopy",
     R"svg(<defs><path id="p0"/></defs><g fill="red"><use href="#p0" id="u" fill="none" stroke="blue"/></g>
        <path id="p" d=""/>)svg",
     1, 0, 0},
};

class PathStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PathStyles, ComeFromTheComputedStyle) {
    const StyleCase& c = GetParam();
    const SvgDocument doc = loadBody(c.body);
    // Looks up the id p, so each row needs exactly one element with that id.
    const Art& art = artAt(doc, "p");
    EXPECT_EQ(art.style().fillPaint, c.fillPaint);
    EXPECT_EQ(art.style().strokePaint, c.strokePaint);
    EXPECT_EQ(art.style().stroke.dash.length, c.dashLength);
}

INSTANTIATE_TEST_SUITE_P(Svg, PathStyles, ::testing::ValuesIn(kStyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathStyles, CloneCopiesInheritFromTheCloneNotFromWhereTheTargetLies) {
    // Three fills compete: blue where the target lies, red around the clone, and none on the clone
    // itself.
    const SvgDocument doc = loadBody(
        R"svg(<defs fill="blue"><path id="p0"/></defs><g fill="red"><use href="#p0" id="u" fill="none" stroke="blue"/></g>)svg");
    const Art& copy = artAt(doc, "u#clone/p0");
    // Inheriting from defs or from the red group would both give 1 here; just the clone's own fill
    // gives 0.
    EXPECT_EQ(copy.style().fillPaint, 0);
    EXPECT_EQ(copy.style().strokePaint, 1);
}

// Elements alike in what the cascade reads share its work: what tells them
// apart must still count (an id under a sheet with id rules, the parent's
// style, a presentation attribute, the style attribute).
TEST(PathStyles, ElementsAlikeButForOneThingStyleApart) {
    // Each pair or group differs in one respect: a1 and a2 in the id, b1 and b2 in the parent's
    // fill, c1 to c4 in the dash attribute and the style attribute. A shared result that
    // overlooked one of these would give two elements the same style.
    const SvgDocument doc = loadBody(R"svg(<style>#a1 { fill: none }</style>
        <g id="L"><rect id="a1" class="c"/><rect id="a2" class="c"/>
        <g fill="none"><rect id="b1" class="c"/></g><g><rect id="b2" class="c"/></g>
        <g stroke="red"><rect id="c1" stroke-dasharray="2"/><rect id="c2" stroke-dasharray="3 1 1"/>
        <rect id="c3" style="stroke:none"/><rect id="c4"/></g></g>)svg");
    EXPECT_EQ(artAt(doc, "a1").style().fillPaint, 0);
    // a2 has the same class and parent as a1, so taking over the result of a1 would leave it
    // unfilled.
    EXPECT_EQ(artAt(doc, "a2").style().fillPaint, 1);
    EXPECT_EQ(artAt(doc, "b1").style().fillPaint, 0);
    EXPECT_EQ(artAt(doc, "b2").style().fillPaint, 1);
    EXPECT_EQ(artAt(doc, "c1").style().stroke.dash.length, 2);
    // Three entries repeated once, while the single entry of c1 becomes two.
    EXPECT_EQ(artAt(doc, "c2").style().stroke.dash.length, 6);
    EXPECT_EQ(artAt(doc, "c3").style().strokePaint, 0);
    // Nothing of its own, so the red stroke of the group has to come through, untouched by the
    // none on c3.
    EXPECT_EQ(artAt(doc, "c4").style().strokePaint, 1);
}

TEST(PathStyles, ColoursWidthsAndDashesAreFilledIn) {
    const SvgDocument doc = loadBody(R"svg(<path id="p" style="fill:#ff8000;stroke:rgb(0,0,255);stroke-width:2.5mm;
        stroke-dasharray:4px,2;stroke-dashoffset:1;stroke-linecap:round;stroke-linejoin:bevel;
        stroke-miterlimit:7;fill-rule:evenodd"/>
        <path id="q" color="green" fill="currentColor" stroke="url(#x) currentColor"/>
        <linearGradient id="lg"/><pattern id="pt"/><path id="r" fill="url(#lg)" stroke="url(#pt)"/>)svg");
    // Refers into doc, as q and r do below, so doc has to stay alive to the end of the test.
    const AIPathStyle& s = artAt(doc, "p").style();
    EXPECT_EQ(s.fill.color.kind, kThreeColor);
    EXPECT_FLOAT_EQ(s.fill.color.value[0], 1.0f);
    // 0x80 is 128, so the channel lies just above one half.
    EXPECT_FLOAT_EQ(s.fill.color.value[1], 128 / 255.0f);
    EXPECT_FLOAT_EQ(s.fill.color.value[2], 0.0f);
    EXPECT_FLOAT_EQ(s.stroke.color.value[2], 1.0f);
    // Millimetres go through inches of 25.4 mm and 96 units: 2.5 mm is about 9.45.
    EXPECT_FLOAT_EQ(s.stroke.width, static_cast<float>(2.5 * 96 / 25.4));
    // Checked before the entries are read. The first dash is written with px and the second
    // without a unit, and both count as plain units.
    ASSERT_EQ(s.stroke.dash.length, 2);
    EXPECT_FLOAT_EQ(s.stroke.dash.array[0], 4);
    EXPECT_FLOAT_EQ(s.stroke.dash.array[1], 2);
    EXPECT_FLOAT_EQ(s.stroke.dash.offset, 1);
    // Caps and joins are stored as numbers: here round is cap 1 and bevel is join 2.
    EXPECT_EQ(s.stroke.cap, 1);
    EXPECT_EQ(s.stroke.join, 2);
    EXPECT_FLOAT_EQ(s.stroke.miterLimit, 7);
    EXPECT_EQ(s.evenOdd, 1);

    const AIPathStyle& q = artAt(doc, "q").style();
    // currentColor takes the element's own color attribute, and the keyword green is 128 in the
    // green channel, not 255.
    EXPECT_FLOAT_EQ(q.fill.color.value[1], 128 / 255.0f);
    EXPECT_EQ(q.strokePaint, 1);
    // There is no element x, so the stroke falls back to currentColor and gets the same green as
    // the fill.
    EXPECT_FLOAT_EQ(q.stroke.color.value[1], 128 / 255.0f);

    const AIPathStyle& r = artAt(doc, "r").style();
    // The element that the url() leads to decides the kind: a gradient for the fill, a pattern for
    // the stroke.
    EXPECT_EQ(r.fill.color.kind, kGradientColor);
    EXPECT_EQ(r.stroke.color.kind, kPatternColor);
}

// Each subpath as path data of its own, from an absolute moveto to where it
// begins: relative movetos, implicit linetos and subpaths after a closepath
// that start at its point, counted as parseSubpaths counts them.
TEST(PathData, GivesEachSubpathAsDataOfItsOwn) {
    // In the first case the closepath returns to 10,10, so m 20 0 starts the next subpath at M30
    // 10. Numbers that follow a moveto get a command of their own, L after M and l after m,
    // because the moveto is rewritten as absolute. In the fourth case the curve ends at 6,6 and m1
    // 1 leads to 7,7. In the last, the arc flags 0 and 1 are written together as 01, and the arc
    // ends at 10,0. The rest of the text, spaces included, is kept as written.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"m 10 10 l 5 5 z m 20 0 h 4", {"M10 10  l 5 5 z ", "M30 10  h 4"}},
        {"M0 0 10 10 20 0Z M5 5 L6 6", {"M0 0 L 10 10 20 0Z ", "M5 5  L6 6"}},
        {"m1 1 2 2 z l 3 3", {"M1 1 l 2 2 z ", "M1 1  l 3 3"}},
        {"M0 0 C1 1 2 2 3 3 S 5 5 6 6 m1 1 v 4", {"M0 0  C1 1 2 2 3 3 S 5 5 6 6", "M7 7  v 4"}},
        {"M10 20 Z M 3 3", {"M10 20  Z "}},       // a closed point; a lone moveto draws nothing
        {"M0 0 a5 5 0 01 10 0 m0 5 h1", {"M0 0  a5 5 0 01 10 0", "M10 5  h1"}},
    };
    for (const auto& [d, expected] : cases) {
        // Compares exact text, so a change in spacing fails too, even where the shape stays the
        // same.
        EXPECT_EQ(subpathData(d), expected) << d;
        // Both functions must count alike, or the same number would stand for different subpaths
        // in each. The lone moveto in the fifth case is where they could easily part.
        EXPECT_EQ(subpathData(d).size(), parseSubpaths(d).size()) << d;
    }
}

}  // namespace
}  // namespace dedover::host::svg::test
