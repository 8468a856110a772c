// One run of the plug-in as the host makes it: the module loaded into a host
// session with the faults the user asked for, start-up, the requests, and
// shut-down. Each request's result comes back with the dialogs it showed.
#pragma once

#include "FaultArguments.h"

#include "host/dialogs/HeadlessDialogBackend.h"
#include "host/session/PluginSession.h"

#include <string>
#include <vector>

namespace dedover::cli {

struct RequestOutcome {
    std::string request;  // "Startup", "About", "AI Get Parameters", "AI Go", "Shutdown"
    AIErr code = 0;
    std::vector<host::DialogTranscriptEntry> dialogs;  // shown while the request ran

    bool failed() const { return code != 0; }
};

// The plug-in module next to this executable (Dedover.so; Dedover.aip on
// Windows), or where an installation puts it (../lib/dedover from the
// executable), unless DEDOVER_PLUGIN names another; `explicitPath` (from
// --plugin) wins over all.
// Throws InputError when the file is not there.
std::string pluginModulePath(const std::string& explicitPath);

// Whether a run reads the module's resources itself or takes those read
// once for the process (SharedResources.h), as the documents of a batch do.
enum class Resources { OwnCopy, SharedInProcess };

class PluginRun {
public:
    // Loads the module. Throws InputError when it (or its resources) cannot be loaded.
    PluginRun(const std::string& modulePath, const FaultSettings& faults, Resources resources = Resources::OwnCopy);
    // Shuts the plug-in down when shutdown() was not called (e.g. a command
    // ended with an exception), dropping the result.
    ~PluginRun();
    PluginRun(const PluginRun&) = delete;
    PluginRun& operator=(const PluginRun&) = delete;

    host::PluginSession& session() { return session_; }
    host::FilterMenu& menu() { return session_.menu(); }

    RequestOutcome startup();
    RequestOutcome about();
    // "AI Get Parameters", then "AI Go" when that answered 0; the outcome is
    // that of the last request sent.
    RequestOutcome runFilter(host::FilterEntry& filter);
    RequestOutcome shutdown();

    // Things the user should know that do not fail the run: a --fail whose
    // operation was never called, what the plug-in left behind after shut-down.
    std::vector<std::string> warnings();

private:
    template <class Send>
    RequestOutcome track(Send&& send);

    host::PluginSession session_;
    FaultSettings faults_;
    bool started_ = false;
    bool shutDown_ = false;
};

}  // namespace dedover::cli
