// One run of the emulated host with one plug-in: it owns the host state (and
// makes it the running host while a request is out), the loaded module, the
// module's resources, the dialog backend, the Filter menu and the open
// document, builds the message records and sends the requests.
//
//   PluginSession s(locatePluginModule(DEDOVER_PLUGIN_PATH));
//   s.openDocument(builder.build());
//   s.startup();
//   s.runFilter("Select Open Paths");
//   s.shutdown();
//   EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
//
// The host keeps the plug-in's `globals` pointer: every message carries it
// and it is read back from the message after every request.
#pragma once

#include "HostInterface.h"
#include "host/core/HostState.h"
#include "host/menu/FilterMenu.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dedover::host {

class Document;
class DialogBackend;
class HeadlessDialogBackend;
class PluginModule;
class ResourceSource;

// One request sent to PluginMain.
struct RequestRecord {
    std::string caller;
    std::string selector;
    AIErr result = 0;
    std::size_t traceBegin = 0;  // trace entries [traceBegin, traceEnd) were made during the request
    std::size_t traceEnd = 0;
    int depth = 0;               // 0: sent by the host itself; 1 and more: sent while another request was out
};

// What the plug-in still holds of the host (the host's ledger, Holdings),
// and what it did wrong.
struct Leftovers : Holdings {
    std::vector<std::string> violations;

    bool empty() const { return Holdings::empty() && violations.empty(); }
    // One line per item; "" when empty.
    std::string describe() const;
};

class PluginSession {
public:
    // Loads the module and opens its resources (the .res beside it). Throws
    // std::runtime_error when either fails.
    explicit PluginSession(const std::string& modulePath);
    // The same with resources of the caller's choosing instead of the module's.
    PluginSession(const std::string& modulePath, std::unique_ptr<ResourceSource> resources);
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    // --- The host's parts
    HostState& host() { return host_; }
    const HostState& host() const { return host_; }
    Trace& trace() { return host_.trace; }
    FaultPlan& faults() { return host_.faults; }
    FilterMenu& menu() { return menu_; }
    const std::string& modulePath() const { return modulePath_; }

    // The dialog backend Modal uses: a HeadlessDialogBackend unless replaced.
    DialogBackend& dialogs() { return *dialogs_; }
    void setDialogBackend(std::unique_ptr<DialogBackend> backend);
    // The default headless backend, or null when it was replaced.
    HeadlessDialogBackend* headless();

    // The resources the host reads now, and the module's own.
    ResourceSource& resources() { return *host_.resources; }
    const ResourceSource* moduleResources() const { return moduleResources_.get(); }
    // Serves resources from `resources` from now on (e.g. a MemoryResources
    // with moduleResources() as its fallback); null goes back to the module's.
    void overrideResources(std::unique_ptr<ResourceSource> resources);

    // The open document (null when none is open).
    Document* document() { return document_.get(); }
    Document& openDocument(std::unique_ptr<Document> document);
    // Closes the open document and hands it back (null when none was open).
    std::unique_ptr<Document> closeDocument();

    // Whether the host shows a filter's menu item enabled now.
    bool isEnabled(const FilterEntry& filter) const;
    MenuConditions conditions() const { return MenuConditions{document_ != nullptr}; }

    // --- Requests. Each returns PluginMain's result.
    AIErr startup();
    AIErr about();
    AIErr shutdown();
    // "AI Filter" requests for `filter`, with `params` as the message's
    // parameter block; getParameters writes back what the plug-in left there.
    // A parameter block the plug-in hands over is the host's from then on.
    AIErr getParameters(AIFilterHandle filter, AIFilterParameters& params);
    AIErr go(AIFilterHandle filter, AIFilterParameters params);
    // What the host does when the user picks the filter: "AI Get Parameters"
    // with the block it keeps for the filter, then, when that answered 0, "AI Go".
    AIErr runFilter(FilterEntry& filter);
    // The same for the first filter with that title; throws when there is none.
    AIErr runFilter(const std::string& title);
    // "SP Access" / "Unload", then (unless told not to) the module is unloaded for real.
    AIErr unload(bool unloadModule = true);
    // Loads the module again when it is not loaded, then "SP Access" /
    // "Reload" with the globals the host kept.
    AIErr reload();

    // Any request, with a message of the caller's making (see messageHead).
    // Allowed from inside a host call (a nested request). Throws
    // std::logic_error while the module is not loaded.
    AIErr send(const char* caller, const char* selector, void* message);
    // The head every message starts with: the check word, the plug-in
    // reference, the globals the host keeps and the basic suite.
    SPMessageData messageHead() const;

    // --- The module
    bool moduleLoaded() const { return module_ != nullptr; }
    void loadModule();
    void unloadModule();

    // The plug-in's globals as the host keeps them.
    void* globals() const { return globals_; }
    void setGlobals(void* globals) { globals_ = globals; }

    // --- Records
    const std::vector<RequestRecord>& requests() const { return requests_; }
    // The trace entries of one request.
    std::vector<TraceEntry> traceOf(const RequestRecord& request) const;
    // What the plug-in holds now (suites, SP blocks, memory handles) and the
    // violations so far.
    Leftovers leftovers() const;

private:
    template <class Message>
    AIErr request(const char* caller, const char* selector, Message& message);

    HostState host_;
    std::string modulePath_;
    FilterMenu menu_;
    std::unique_ptr<Document> document_;
    std::unique_ptr<ResourceSource> moduleResources_;
    std::unique_ptr<ResourceSource> overrideResources_;
    std::unique_ptr<DialogBackend> dialogs_;
    std::unique_ptr<PluginModule> module_;
    void* globals_ = nullptr;
    std::vector<RequestRecord> requests_;
    int depth_ = 0;
};

}  // namespace dedover::host
