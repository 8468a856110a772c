// Each of the host's suites refused in turn, and each offered only at
// another version: the request fails with the host's code, nothing stays
// held, the next request works.
#include "Checks.h"
#include "Probe.h"

#include "host/core/HostErrors.h"
#include "host/suites/SuiteRegistry.h"

#include <functional>

namespace dedover::validate {

using namespace dedover::host;

namespace {

// The code the host refuses with in these checks.
constexpr AIErr kRefusalCode = AI_FOURCC('R', 'F', 'S', 'D');

bool asked(const PluginSession& s, std::size_t from, const char* suite) {
    const auto& entries = s.host().trace.entries();
    const std::string quoted = std::string("\"") + suite + "\"";
    for (std::size_t i = from; i < entries.size(); ++i)
        if (entries[i].operation == "AcquireSuite" && !entries[i].args.empty() && entries[i].args[0] == quoted)
            return true;
    return false;
}

// For every suite: `deny` makes the host refuse it; then the start-up and a
// filter run of the first filter each fail with `expected` (when the plug-in
// asked for the suite), leave nothing held, and the same request works once
// the host gives the suite again.
CheckResult refuseEach(const CheckContext& context, const std::function<void(PluginSession&, const char*)>& deny,
                       const std::function<void(PluginSession&)>& allow, AIErr expected, const char* how) {
    CheckResult result;
    int refused = 0;
    for (const suites::SuiteEntry& suite : suites::suiteRegistry()) {
        const std::string name = suite.name;
        // Sends a request with the suite denied; `label` names the request and the denial.
        const auto denied = [&](PluginSession& s, const std::string& label, const std::function<AIErr()>& send) {
            const std::size_t from = s.host().trace.entries().size();
            deny(s, suite.name);
            const AIErr code = send();
            allow(s);
            if (asked(s, from, suite.name)) {
                ++refused;
                if (code != expected) result.fail(label + " answered " + codeText(code) + ", not " + codeText(expected));
            }
            expectClean(result, s, label, /*withBlocks=*/false);
        };
        // At start-up.
        {
            auto s = openFixtureSession(context);
            denied(*s, "\"Startup\" with \"" + name + "\" " + how, [&] { return s->startup(); });
            s->shutdown();
            expectClean(result, *s, "\"Shutdown\" after a start-up with \"" + name + "\" " + how, /*withBlocks=*/false);
        }
        // At a filter run, between a start-up and a shut-down that work.
        {
            auto s = openFixtureSession(context);
            s->startup();
            auto filters = filtersOf(*s);
            if (filters.empty()) continue;
            FilterEntry& filter = *filters.front();
            const AIErr baseline = s->runFilter(filter);
            const auto selection = selectedIn(*s->document());
            denied(*s, "\"" + filter.title + "\" with \"" + name + "\" " + how, [&] { return s->runFilter(filter); });
            const AIErr again = s->runFilter(filter);
            if (again != baseline || selectedIn(*s->document()) != selection)
                result.fail("\"" + filter.title + "\" once \"" + name + "\" is offered again answered " + codeText(again) +
                            " and selected other objects than before");
            s->shutdown();
            expectClean(result, *s, "\"Shutdown\" after \"" + name + "\" was " + how);
        }
    }
    result.notes.push_back(std::to_string(refused) + " requests met a suite " + how);
    return result;
}

CheckResult refused(const CheckContext& context) {
    return refuseEach(
        context, [](PluginSession& s, const char* name) { s.faults().refuseSuite(name, kRefusalCode); },
        [](PluginSession& s) { s.faults().clear(); }, kRefusalCode, "refused");
}

CheckResult otherVersion(const CheckContext& context) {
    return refuseEach(
        context,
        [](PluginSession& s, const char* name) {
            const suites::SuiteEntry* entry = suites::findSuiteNamed(name);
            s.host().offeredVersions[name] = entry->version + 1;
        },
        [](PluginSession& s) { s.host().offeredVersions.clear(); }, kSuiteNotFoundErr, "offered only at another version");
}

}  // namespace

std::vector<Check> suiteChecks() {
    return {
        {"suites.refused",
         "Each of the host's suites refused in turn at start-up and at a filter run: the request answers the host's "
         "code, nothing stays held, and the same request works once the suite is given again.",
         refused},
        {"suites.other-version",
         "Each suite offered only at another version: the request answers 'S!ND' (no such suite), nothing stays "
         "held, and the request works once the suite is there again.",
         otherVersion},
    };
}

}  // namespace dedover::validate
