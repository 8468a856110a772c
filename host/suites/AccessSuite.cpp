// SP Access: what the host knows about the plug-in's module.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kSPAccessSuite;

// The host that loaded `plugin`; any other reference is refused.
AIErr findHostOf(const char* operation, SPPluginRef plugin, HostState*& out) {
    out = &HostState::current();
    if (plugin != out->plugin) return refuse(operation, kBadHandleErr, "unknown plug-in reference " + arg(plugin));
    return kNoErr;
}

AIErr HOSTAPI getPluginFileName(SPPluginRef plugin, const char** name) {
    return answerQuery(kSuite, "GetPluginFileName", findHostOf, plugin, name, "name",
                       [](const HostState& host) { return host.modulePath.c_str(); });
}

AIErr HOSTAPI isPluginLoaded(SPPluginRef plugin, AIBoolean* loaded) {
    return answerQuery(kSuite, "IsPluginLoaded", findHostOf, plugin, loaded, "loaded",
                       [](const HostState& host) { return host.moduleLoaded ? kAITrue : kAIFalse; });
}

const SPAccessSuite kTable = {getPluginFileName, isPluginLoaded};

}  // namespace

const SPAccessSuite* accessSuite() { return &kTable; }

}  // namespace dedover::host::suites
