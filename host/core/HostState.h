// Everything the suite implementations work on. Suites are plain C function
// tables with no context argument, so they reach the state of the one host
// that is running through HostState::current().
#pragma once

#include "HostInterface.h"
#include "host/core/FaultPlan.h"
#include "host/core/Trace.h"

#include <functional>
#include <map>
#include <string>

namespace dedover::host {

class Document;
class FilterMenu;
class ResourceSource;
class DialogBackend;

// What the plug-in holds of the host right now.
struct Holdings {
    std::map<std::string, int> suites;  // suite name -> holds not yet released
    int blocks = 0;                     // SP Blocks allocated, not freed
    int memoryHandles = 0;              // MdMemory handles (match lists included) not disposed

    int suitesHeld() const;
};

struct HostState {
    Trace trace;
    FaultPlan faults;
    Holdings holdings;

    SPPluginRef plugin = nullptr;          // the reference the host gave the plug-in
    Document* document = nullptr;          // the open document; null when none is open
    FilterMenu* menu = nullptr;            // the host's Filter menu
    ResourceSource* resources = nullptr;   // the plug-in module's resources
    DialogBackend* dialogs = nullptr;      // how Modal shows a dialog

    // Called before every host call (after fault injection let it through);
    // a test can re-enter the plug-in from here to make nested requests.
    std::function<void(const std::string& operation)> beforeCall;

    static HostState& current();
    static void setCurrent(HostState* state);
};

}  // namespace dedover::host
