// Everything the suite implementations work on. Suites are plain C function
// tables with no context argument, so they reach the state of the one host
// that is running through HostState::current().
#pragma once

#include "HostInterface.h"
#include "host/core/FaultPlan.h"
#include "host/core/HostMemory.h"
#include "host/core/Trace.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dedover::host {

class Document;
class FilterMenu;
class ResourceSource;
class DialogBackend;

// What the plug-in holds of the host right now.
struct Holdings {
    std::map<std::string, int> suites;  // suite name -> holds not yet released
    int blocks = 0;                     // SP Blocks allocated, not freed
    int memoryHandles = 0;              // MdMemory handles (match lists included) not disposed,
                                        // less those the host keeps (a filter's parameter block)

    int suitesHeld() const;
};

struct HostState {
    Trace trace;
    FaultPlan faults;
    Holdings holdings;
    HostMemory memory;

    // Things the plug-in did that break the host's rules (disposing a handle
    // twice, releasing a suite it does not hold, passing an unknown handle).
    // The host answers such a call with an error code and goes on.
    std::vector<std::string> violations;

    SPPluginRef plugin = nullptr;          // the reference the host gave the plug-in
    std::string modulePath;                // the plug-in module's file
    bool moduleLoaded = false;             // whether the module is loaded now
    Document* document = nullptr;          // the open document; null when none is open
    FilterMenu* menu = nullptr;            // the host's Filter menu
    ResourceSource* resources = nullptr;   // the plug-in module's resources
    DialogBackend* dialogs = nullptr;      // how Modal shows a dialog

    uint32_t randomSeed = 1;               // state of the AI Random suite's sequence

    // Whether AcquireSuite writes null to *suite when it refuses. Off: the
    // caller's variable keeps what it held (a plug-in that acquires into a
    // pointer it already holds keeps that hold reachable).
    bool clearSuiteOnRefusal = false;

    // When GetMatchingArt or GetSelectedArt is made to fail by the fault
    // plan, hand back a match list all the same (the receiver must dispose
    // of it). Off: a failing call leaves the caller's variables untouched.
    bool matchListOnFailure = false;

    // Called before every host call (after fault injection let it through);
    // a test can re-enter the plug-in from here to make nested requests.
    std::function<void(const std::string& operation)> beforeCall;

    void reportViolation(std::string what) { violations.push_back(std::move(what)); }

    static HostState& current();
    // The running host, or null.
    static HostState* currentOrNull();
    static void setCurrent(HostState* state);
};

// Makes `state` the running host for the lifetime of the scope and puts the
// previous one back afterwards (scopes nest, as requests do).
class CurrentHostScope {
public:
    explicit CurrentHostScope(HostState& state) : previous_(HostState::currentOrNull()) {
        HostState::setCurrent(&state);
    }
    ~CurrentHostScope() { HostState::setCurrent(previous_); }
    CurrentHostScope(const CurrentHostScope&) = delete;
    CurrentHostScope& operator=(const CurrentHostScope&) = delete;

private:
    HostState* previous_;
};

}  // namespace dedover::host
