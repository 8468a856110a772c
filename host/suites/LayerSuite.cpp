// AI Layer: whether a layer is editable and visible.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAILayerSuite;

AIErr HOSTAPI getLayerEditable(AILayerHandle layer, AIBoolean* editable) {
    return hostCall(kSuite, "GetLayerEditable", {arg(layer)}, [&]() -> AIErr {
        Layer* l = nullptr;
        if (AIErr e = findLayer("GetLayerEditable", layer, l)) return e;
        if (!editable) return nullArgument("GetLayerEditable", "editable");
        *editable = l->editable ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

AIErr HOSTAPI getLayerVisible(AILayerHandle layer, AIBoolean* visible) {
    return hostCall(kSuite, "GetLayerVisible", {arg(layer)}, [&]() -> AIErr {
        Layer* l = nullptr;
        if (AIErr e = findLayer("GetLayerVisible", layer, l)) return e;
        if (!visible) return nullArgument("GetLayerVisible", "visible");
        *visible = l->visible ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

const AILayerSuite kTable = {getLayerEditable, getLayerVisible};

}  // namespace

const AILayerSuite* layerSuite() { return &kTable; }

}  // namespace dedover::host::suites
