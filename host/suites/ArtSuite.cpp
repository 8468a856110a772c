// AI Art: type, user attributes, tree and layer of the open document's objects.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIArtSuite;

AIErr HOSTAPI getArtType(AIArtHandle art, int16_t* type) {
    return hostCall(kSuite, "GetArtType", {arg(art)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findArt("GetArtType", art, a)) return e;
        if (!type) return nullArgument("GetArtType", "type");
        *type = static_cast<int16_t>(a->type);
        return kNoErr;
    });
}

AIErr HOSTAPI getArtUserAttr(AIArtHandle art, int32_t whichAttr, int32_t* attr) {
    return hostCall(kSuite, "GetArtUserAttr", {arg(art), arg(whichAttr)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findArt("GetArtUserAttr", art, a)) return e;
        if (!attr) return nullArgument("GetArtUserAttr", "attr");
        *attr = a->userAttrs & whichAttr;
        return kNoErr;
    });
}

AIErr HOSTAPI setArtUserAttr(AIArtHandle art, int32_t whichAttr, int32_t attr) {
    return hostCall(kSuite, "SetArtUserAttr", {arg(art), arg(whichAttr), arg(attr)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findArt("SetArtUserAttr", art, a)) return e;
        a->userAttrs = (a->userAttrs & ~whichAttr) | (attr & whichAttr);
        return kNoErr;
    });
}

AIErr HOSTAPI getLayerOfArt(AIArtHandle art, AILayerHandle* layer) {
    return hostCall(kSuite, "GetLayerOfArt", {arg(art)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findArt("GetLayerOfArt", art, a)) return e;
        if (!layer) return nullArgument("GetLayerOfArt", "layer");
        *layer = a->layer ? Document::handle(a->layer) : nullptr;
        return kNoErr;
    });
}

AIErr HOSTAPI getArtParent(AIArtHandle art, AIArtHandle* parent) {
    return hostCall(kSuite, "GetArtParent", {arg(art)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findArt("GetArtParent", art, a)) return e;
        if (!parent) return nullArgument("GetArtParent", "parent");
        *parent = a->parent ? Document::handle(a->parent) : nullptr;
        return kNoErr;
    });
}

AIErr HOSTAPI getArtFirstChild(AIArtHandle art, AIArtHandle* child) {
    return hostCall(kSuite, "GetArtFirstChild", {arg(art)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findArt("GetArtFirstChild", art, a)) return e;
        if (!child) return nullArgument("GetArtFirstChild", "child");
        *child = a->children.empty() ? nullptr : Document::handle(a->children.front());
        return kNoErr;
    });
}

AIErr HOSTAPI getArtSibling(AIArtHandle art, AIArtHandle* sibling) {
    return hostCall(kSuite, "GetArtSibling", {arg(art)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findArt("GetArtSibling", art, a)) return e;
        if (!sibling) return nullArgument("GetArtSibling", "sibling");
        *sibling = a->nextSibling ? Document::handle(a->nextSibling) : nullptr;
        return kNoErr;
    });
}

const AIArtSuite kTable = {getArtType,    getArtUserAttr,   setArtUserAttr, getLayerOfArt,
                           getArtParent, getArtFirstChild, getArtSibling};

}  // namespace

const AIArtSuite* artSuite() { return &kTable; }

}  // namespace dedover::host::suites
