// AI Layer: whether a layer is editable and visible.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAILayerSuite;

// Answers the layer's own editable flag without looking at visible, so a hidden layer can still be
// reported as editable.
AIErr HOSTAPI getLayerEditable(AILayerHandle layer, AIBoolean* editable) {
    return answerQuery(kSuite, "GetLayerEditable", findLayer, layer, editable, "editable",
                       [](const Layer& l) { return l.editable ? kAITrue : kAIFalse; });
}

AIErr HOSTAPI getLayerVisible(AILayerHandle layer, AIBoolean* visible) {
    return answerQuery(kSuite, "GetLayerVisible", findLayer, layer, visible, "visible",
                       [](const Layer& l) { return l.visible ? kAITrue : kAIFalse; });
}

// Both functions have the same signature, so only their position ties them to the struct members;
// swapped, they would compile and answer each other's question.
const AILayerSuite kTable = {getLayerEditable, getLayerVisible};

}  // namespace

const AILayerSuite* layerSuite() { return &kTable; }

}  // namespace dedover::host::suites
