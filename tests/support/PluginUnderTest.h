// The real plug-in module driven through a PluginSession: where the module
// is, a code to make host calls fail with, and readers of the host's trace
// and of the selection.
#pragma once

#include "HostInterface.h"
#include "host/core/Trace.h"
#include "host/document/Document.h"
#include "host/document/SelectionQueries.h"
#include "host/session/PluginLocation.h"
#include "host/session/PluginSession.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace dedover::test {

inline std::string pluginPath() { return host::locatePluginModule(DEDOVER_PLUGIN_PATH); }

// A code no host operation answers by itself.
constexpr AIErr kFail = AI_FOURCC('F', 'A', 'I', 'L');

inline int countOf(const std::vector<host::TraceEntry>& trace, const std::string& operation) {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(),
                                          [&](const host::TraceEntry& e) { return e.operation == operation; }));
}

// The trace of the last request the host sent itself (depth 0).
inline std::vector<host::TraceEntry> lastRequestTrace(const host::PluginSession& s) {
    for (auto it = s.requests().rbegin(); it != s.requests().rend(); ++it)
        if (it->depth == 0) return s.traceOf(*it);
    return {};
}

// The calls of the suite frame around a request, and of the routing in it:
// all a request makes when no handler answers it.
inline bool isFrameCall(const host::TraceEntry& e) {
    return e.operation == "IsEqual" || e.operation == "AcquireSuite" || e.operation == "ReleaseSuite";
}

// The locators of the selected objects.
using host::selectedIn;

}  // namespace dedover::test
