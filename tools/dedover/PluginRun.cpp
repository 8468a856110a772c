/*
 * Finds the plug-in module, loads it into a host session and sends it requests, turning load
 * failures into InputError. Each request goes through track(), which notes how long the session's
 * request list and dialog transcript are beforehand and reports what was added. Start-up and
 * shut-down also set flags, which the destructor reads to decide whether a shut-down is still due
 * and warnings() to decide whether leftovers count.
 */
#include "PluginRun.h"

#include "SharedResources.h"
#include "ToolErrors.h"

#include "host/core/FileNames.h"
#include "host/session/PluginLocation.h"

#include <filesystem>
#include <stdexcept>

namespace dedover::cli {

namespace fs = std::filesystem;

namespace {

// The module beside the executable (the build's layout, and a copy of both
// files in one folder), else where `cmake --install` puts it relative to the
// executable (bin/dedover, lib/dedover/Dedover.so).
std::string defaultModulePath() {
    const std::string beside = host::besideExecutable(host::kPluginModuleFileName);
    std::error_code ec;
    if (fs::is_regular_file(host::pathOf(beside), ec)) return beside;
    const std::string installed =
        host::besideExecutable(std::string(DEDOVER_INSTALLED_PLUGIN_DIR) + "/" + host::kPluginModuleFileName);
    // Normalizing folds the way up and down again: bin/../lib/dedover becomes lib/dedover.
    if (fs::is_regular_file(host::pathOf(installed), ec)) return host::nameOf(host::pathOf(installed).lexically_normal());
    return beside;
}

}  // namespace

std::string pluginModulePath(const std::string& explicitPath) {
    if (!explicitPath.empty()) {
        std::error_code ec;
        // An explicit path that is no regular file fails here, with no fallback to the default
        // places.
        if (!fs::is_regular_file(host::pathOf(explicitPath), ec)) throw InputError("plug-in module not found: " + explicitPath);
        return explicitPath;
    }
    try {
        return host::locatePluginModule(defaultModulePath());
    } catch (const std::exception& e) {
        throw InputError(e.what());
    }
}

PluginRun::PluginRun(const std::string& modulePath, const FaultSettings& faults, Resources resources)
try : session_(modulePath, resources == Resources::SharedInProcess ? sharedPluginResources(modulePath) : nullptr),
      faults_(faults) {
    // The tool reports selections and dialogs, never the call record, which
    // would grow by millions of entries on a large or deeply nested drawing.
    session_.trace().setRecording(false);
    faults_.applyTo(session_.faults());
} catch (const std::exception& e) {
    // The members are already destroyed when this handler runs, so it may use only the exception
    // and the parameters.
    throw InputError(std::string("cannot load the plug-in: ") + e.what());
}

PluginRun::~PluginRun() {
    if (started_ && !shutDown_) {
        // An exception leaving a destructor would end the process.
        try {
            shutdown();
        } catch (...) {
        }
    }
}

template <class Send>
RequestOutcome PluginRun::track(Send&& send) {
    host::HeadlessDialogBackend* dialogs = session_.headless();
    const std::size_t shownBefore = dialogs ? dialogs->transcript().size() : 0;
    const std::size_t sentBefore = session_.requests().size();
    RequestOutcome outcome;
    outcome.code = send();
    // The last request the host sent itself (nested ones have depth 1 and more).
    const auto& requests = session_.requests();
    // Searched from the end, because one send may add several requests. If Get Parameters, Go and
    // a request nested in Go were added, the nested one is skipped for its depth and Go is
    // reported. With none added, the name stays empty.
    for (std::size_t i = requests.size(); i > sentBefore; --i)
        if (requests[i - 1].depth == 0) {
            outcome.request = requests[i - 1].selector;
            break;
        }
    if (dialogs) {
        const auto& shown = dialogs->transcript();
        outcome.dialogs.assign(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end());
    }
    return outcome;
}

RequestOutcome PluginRun::startup() {
    // Set before sending, so that a start-up that fails or throws is still followed by a
    // shut-down.
    started_ = true;
    return track([&] { return session_.startup(); });
}

RequestOutcome PluginRun::about() {
    return track([&] { return session_.about(); });
}

RequestOutcome PluginRun::runFilter(host::FilterEntry& filter) {
    return track([&] { return session_.runFilter(filter); });
}

RequestOutcome PluginRun::shutdown() {
    // Set before sending, so that the destructor does not repeat a shut-down that threw.
    shutDown_ = true;
    return track([&] { return session_.shutdown(); });
}

std::vector<std::string> PluginRun::warnings() {
    std::vector<std::string> out;
    host::FaultPlan& plan = session_.faults();
    for (const auto& f : faults_.operations)
        if (plan.callCount(f.name) == 0)
            out.push_back("--fail " + f.name + ": the plug-in never called " + f.name + ", so nothing failed");
    // Before shut-down the plug-in may rightly still hold things, so leftovers are reported only
    // after it.
    if (shutDown_) {
        const host::Leftovers left = session_.leftovers();
        if (!left.empty()) {
            std::string text = left.describe();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            out.push_back("after shut-down the plug-in still holds:\n" + text);
        }
    }
    return out;
}

}  // namespace dedover::cli
