// An SVG file read into the host's document model, and the way back from
// each art object to the element it came from.
#pragma once

#include "host/document/Document.h"

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace dedover::host::svg {

struct SvgSource;
class ArtOrigins;

// The attribute that marks a selected element in the marked copy
// (SvgMarking.h). The loader notes the elements where an earlier run left it,
// so that marking can take those marks away again.
constexpr const char* kSelectedAttribute = "data-dedover-selected";

// Where an art object comes from. element is the element whose art it is or
// holds it; part is empty for the element's own art and otherwise names the
// part: "subpath2" (a compound member), "result" (a plug-in object's result
// group), "effect" (a path effect's computed path), "clone/<locator>" (a
// clone's copy). The object's locator is the element's locator, "#", part.
// A layer's root group has the layer's element (null for the layers the
// loader adds: unlayered art, guides) and the locator "layer:<name>".
struct ArtOrigin {
    pugi::xml_node element;
    std::string part;
};

// The drawing's own art is never capped. What clones add is: their copies
// may number cloneFactor times the file's elements, and never less than
// minCloneBudget (so that a small file may clone a symbol many times); and
// clones may be nested (a clone of a clone of ...) maxCloneNesting deep, so
// that no copy's locator is longer than that many clones' locators.
struct LoadLimits {
    std::size_t maxDepth = 100000;       // element nesting; the root is 1
    std::size_t cloneFactor = 10;        // copies per element of the file
    std::size_t minCloneBudget = 10000;  // copies any file may make
    std::size_t maxCloneNesting = 64;    // clones inside the expansion of clones
    // The file's size, and its text's once decompressed: 1 GiB, or 256 MiB
    // in a 32-bit process, whose 4 GiB (large-address-aware, under a 64-bit
    // Windows or Wine) must hold the text several times over beside the tree
    // and the art: measured under Wine, a drawing of 254 MiB and 5,000,000
    // objects peaks at 2.8 GB, one of 306 MiB at 3.3 GB.
    std::size_t maxInputBytes = sizeof(void*) >= 8 ? std::size_t(1) << 30 : std::size_t(256) << 20;
    // From how many elements the art's facts (style, subpaths) are read
    // ahead of the walk that makes the art, on threads of their own
    // (FactsAhead.h): below, the threads' start costs more than they save.
    std::size_t readAheadFrom = std::size_t(1) << 16;
};

struct SvgDocument {
    SvgDocument();
    SvgDocument(SvgDocument&&) noexcept;
    SvgDocument& operator=(SvgDocument&&) noexcept;
    ~SvgDocument();

    std::string fileName;   // the name messages use
    std::string inputPath;  // the file read; empty for a document read from a string
    std::unique_ptr<Document> document;
    std::shared_ptr<SvgSource> source;
    std::shared_ptr<ArtOrigins> origins;  // also the document's namer

    // Nothing for an object not made by the loader.
    std::optional<ArtOrigin> originOf(const Art& art) const;
};

}  // namespace dedover::host::svg
