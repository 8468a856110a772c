#include "host/suites/OperationNames.h"

namespace dedover::host::suites {

// Kept beside the suites: tests/cli checks that every operation a suite
// carries out through hostCall or answerQuery is listed here.
const std::vector<std::string>& operationNames() {
    static const std::vector<std::string> names = {
        // SP Basic, SP Blocks, SP Access
        "AcquireSuite", "ReleaseSuite", "AllocateBlock", "FreeBlock", "GetPluginFileName", "IsPluginLoaded",
        // AI Art, AI Matching Art, AI Path, AI Path Style, AI Layer
        "GetArtType", "GetArtUserAttr", "SetArtUserAttr", "GetLayerOfArt", "GetArtParent", "GetArtFirstChild",
        "GetArtSibling", "GetMatchingArt", "GetSelectedArt", "GetPathClosed", "GetPathGuide", "GetPathStyle",
        "GetLayerEditable", "GetLayerVisible",
        // AI Filter, AI Menu
        "AddFilter", "GetFilterMenuItem", "GetItemMenuGroup", "SetMenuGroupOptions", "UpdateMenuItemAutomatically",
        // AI MdMemory, AI Random, AI Real Math, AI User
        "MdMemoryNewHandle", "MdMemoryDisposeHandle", "SetRndSeed", "FloatRnd", "AIRealAdd", "AIRealMul",
        "AIRealFloor", "AIRealToString", "StringToAIReal",
        // ADM Basic, ADM Dialog
        "GetIndexString", "Modal",
    };
    return names;
}

}  // namespace dedover::host::suites
