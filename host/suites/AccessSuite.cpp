// SP Access: what the host knows about the plug-in's module.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kSPAccessSuite;

AIErr checkPlugin(const char* operation, SPPluginRef plugin) {
    if (plugin != HostState::current().plugin)
        return refuse(operation, kBadHandleErr, "unknown plug-in reference " + arg(plugin));
    return kNoErr;
}

AIErr HOSTAPI getPluginFileName(SPPluginRef plugin, const char** name) {
    return hostCall(kSuite, "GetPluginFileName", {arg(plugin)}, [&]() -> AIErr {
        if (AIErr e = checkPlugin("GetPluginFileName", plugin)) return e;
        if (!name) return nullArgument("GetPluginFileName", "name");
        *name = HostState::current().modulePath.c_str();
        return kNoErr;
    });
}

AIErr HOSTAPI isPluginLoaded(SPPluginRef plugin, AIBoolean* loaded) {
    return hostCall(kSuite, "IsPluginLoaded", {arg(plugin)}, [&]() -> AIErr {
        if (AIErr e = checkPlugin("IsPluginLoaded", plugin)) return e;
        if (!loaded) return nullArgument("IsPluginLoaded", "loaded");
        *loaded = HostState::current().moduleLoaded ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

const SPAccessSuite kTable = {getPluginFileName, isPluginLoaded};

}  // namespace

const SPAccessSuite* accessSuite() { return &kTable; }

}  // namespace dedover::host::suites
