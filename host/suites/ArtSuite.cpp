// AI Art: type, user attributes, tree and layer of the open document's objects.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIArtSuite;

AIErr HOSTAPI getArtType(AIArtHandle art, int16_t* type) {
    return answerQuery(kSuite, "GetArtType", findArt, art, type, "type",
                       [](const Art& a) { return static_cast<int16_t>(a.type); });
}

// Only the bits set in whichAttr come back; the others read as zero. User attributes 0b0110 asked
// with mask 0b0011 answer 0b0010.
AIErr HOSTAPI getArtUserAttr(AIArtHandle art, int32_t whichAttr, int32_t* attr) {
    // The mask is neither the object nor the result, so answerQuery takes it separately, by
    // address, for the trace; this local has to live until the call returns.
    const TraceArg mask = whichAttr;
    return answerQuery(
        kSuite, "GetArtUserAttr", findArt, art, attr, "attr", [&](const Art& a) { return a.userAttrs & whichAttr; },
        &mask);
}

AIErr HOSTAPI setArtUserAttr(AIArtHandle art, int32_t whichAttr, int32_t attr) {
    return hostCall(kSuite, "SetArtUserAttr", {art, whichAttr, attr}, [&]() -> AIErr {
        Art* a = nullptr;
        // A handle that findArt refuses ends the call here, before a is dereferenced and before an
        // attribute changes.
        if (AIErr e = findArt("SetArtUserAttr", art, a)) return e;
        // Bits outside the mask keep their value and stray bits of attr are dropped: 0b1100 with
        // whichAttr 0b0110 and attr 0b0011 becomes 0b1000 | 0b0010 = 0b1010.
        a->userAttrs = (a->userAttrs & ~whichAttr) | (attr & whichAttr);
        return kNoErr;
    });
}

AIErr HOSTAPI getLayerOfArt(AIArtHandle art, AILayerHandle* layer) {
    return answerQuery(kSuite, "GetLayerOfArt", findArt, art, layer, "layer",
                       [](const Art& a) { return a.layer ? Document::handle(a.layer) : nullptr; });
}

AIErr HOSTAPI getArtParent(AIArtHandle art, AIArtHandle* parent) {
    return answerQuery(kSuite, "GetArtParent", findArt, art, parent, "parent",
                       [](const Art& a) { return a.parent ? Document::handle(a.parent) : nullptr; });
}

// The test for an empty list has to come before front(), which is undefined on an empty container;
// an object without children yields a null handle.
AIErr HOSTAPI getArtFirstChild(AIArtHandle art, AIArtHandle* child) {
    return answerQuery(kSuite, "GetArtFirstChild", findArt, art, child, "child",
                       [](const Art& a) { return a.children.empty() ? nullptr : Document::handle(a.children.front()); });
}

AIErr HOSTAPI getArtSibling(AIArtHandle art, AIArtHandle* sibling) {
    return answerQuery(kSuite, "GetArtSibling", findArt, art, sibling, "sibling",
                       [](const Art& a) { return a.nextSibling ? Document::handle(a.nextSibling) : nullptr; });
}

// The entries are matched to the struct by position. The parent, first child and sibling getters
// share one signature, so swapping them would still compile and answer the wrong relative.
const AIArtSuite kTable = {getArtType,    getArtUserAttr,   setArtUserAttr, getLayerOfArt,
                           getArtParent, getArtFirstChild, getArtSibling};

}  // namespace

const AIArtSuite* artSuite() { return &kTable; }

}  // namespace dedover::host::suites
