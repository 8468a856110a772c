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
#include <memory>
#include <string>
#include <vector>

namespace dedover::host {

class Document;
class FilterMenu;
class ResourceSource;
class DialogBackend;

class IconStore;
class ModalDialog;
namespace suites {
class SuiteLoans;
}

// The ledger of everything the host lends the plug-in, one count per kind:
// what the plug-in holds right now.
struct Holdings {
    std::map<std::string, int> suites;  // suite name -> holds not yet released (none at 0)
    int blocks = 0;                     // SP Blocks allocated, not freed
    int memoryHandles = 0;              // MdMemory handles not disposed (match lists not included),
                                        // less those the host keeps (a filter's parameter block)
    int matchLists = 0;                 // match lists handed out, not disposed
    int icons = 0;                      // ADM icons made, not destroyed
    int dialogs = 0;                    // modal dialogs open (only while Modal runs)

    int suitesHeld() const;
    // Nothing at all is held.
    bool empty() const;
};

struct HostState {
    // Wires the memory's guard checks to the violations.
    HostState();
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    Trace trace;
    FaultPlan faults;
    Holdings holdings;
    HostMemory memory{&guardPages};

    // Things the plug-in did that break the host's rules (disposing a handle
    // twice, releasing a suite it does not hold, passing an unknown handle,
    // calling through a released suite table). Each entry names the call:
    // "Operation: why". The host answers such a call with one of its own
    // codes (HostErrors.h) and goes on.
    std::vector<std::string> violations;

    // The suite tables lent to the plug-in, one per acquisition (see SuiteLoans.h).
    std::shared_ptr<suites::SuiteLoans> loans;
    // Icons made with ADM Icon, until destroyed.
    std::shared_ptr<IconStore> icons;
    // Dialogs open now, innermost last (a notify procedure may run another Modal).
    std::vector<ModalDialog*> openDialogs;

    // Guard pages: suite tables live on read-only pages and a freed SP block
    // stays mapped with no access, so that a write into a table or a touch of
    // freed memory faults at once. Off by default (each table and block then
    // takes pages of its own); the validator turns it on.
    bool guardPages = false;

    // Suites offered at another version than the one the interface names:
    // suite name -> the only version the host has of it.
    std::map<std::string, int32_t> offeredVersions;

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

    // The one way a misuse is recorded: `operation` is the call, `why` what was wrong.
    void violation(const std::string& operation, const std::string& why) {
        violations.push_back(operation + ": " + why);
    }

    // Every suite call asks for the running host at least once: kept inline.
    static HostState& current() {
        if (!current_) noHostRunning();
        return *current_;
    }
    // The running host, or null.
    static HostState* currentOrNull() { return current_; }
    static void setCurrent(HostState* state) { current_ = state; }

private:
    [[noreturn]] static void noHostRunning();
    static inline HostState* current_ = nullptr;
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
