// The fault sweep: each request is run once to count its host calls; then
// for every N, call N is made to fail once (transient) and from N on
// (persistent), with each of the sweep's codes, each time in a session of
// its own. After each fault run: the request answered the injected code or
// what it answers without the fault (the plug-in may ignore a call's
// result), or -108 when an allocation failed; nothing is held beyond what
// the host itself refused to take back; nothing in the document changed but
// selected attributes; the next request behaves as without the fault. A
// failing match-list call hands back a list all the same, as a host may: the
// plug-in must dispose of it too.
#include "ChildProcess.h"
#include "Checks.h"
#include "Probe.h"

#include <algorithm>
#include <functional>

namespace dedover::validate {

using namespace dedover::host;

namespace {

// A code greater than 1, then 1, -108 (out of memory) and 'STOP' (cancelled).
const AIErr kCodes[] = {AI_FOURCC('S', 'E', 'G', 'M'), 1, kOutOfMemoryErr, kCanceledErr};

// A code the error report is made to show: every GetMatchingArt fails with it.
constexpr AIErr kReportedCode = AI_FOURCC('N', 'E', 'S', 'S');

struct Request {
    std::string label;
    // Brings a fresh session on the fixture document to the moment before the request.
    std::function<void(PluginSession&)> before = [](PluginSession&) {};
    std::function<AIErr(PluginSession&)> send;
    // The request the host sends next, which must answer as without the
    // fault; none for the shut-down.
    std::function<AIErr(PluginSession&)> next;
    bool isShutdown = false;
    bool compareSelection = false;
};

bool allocationFailed(const PluginSession& s, std::size_t begin, AIErr code) {
    const auto& entries = s.host().trace.entries();
    for (std::size_t i = begin; i < entries.size(); ++i)
        if ((entries[i].operation == "MdMemoryNewHandle" || entries[i].operation == "AllocateBlock") &&
            entries[i].result == code)
            return true;
    return false;
}

void sweep(const CheckContext& context, const Request& request, CheckResult& result) {
    // The run without a fault: what the request answers, selects, and how many calls it makes.
    AIErr baseline = 0;
    uint64_t calls = 0;
    std::set<std::string> selection;
    AIErr baselineNext = 0;
    {
        auto s = openFixtureSession(context);
        request.before(*s);
        const uint64_t seen = s->faults().callsSeen();
        baseline = request.send(*s);
        calls = s->faults().callsSeen() - seen;
        selection = selectedIn(*s->document());
        if (request.next) baselineNext = request.next(*s);
    }
    for (uint64_t n = 1; n <= calls; ++n) {
        for (bool persistent : {false, true}) {
            for (AIErr code : kCodes) {
                ++result.faultPoints;
                const std::string where = request.label + ", call " + std::to_string(n) + " failing with " +
                                          codeText(code) + (persistent ? " from then on" : " once");
                noteWhatRuns(where);
                auto s = openFixtureSession(context);
                request.before(*s);
                // A failing GetMatchingArt or GetSelectedArt hands back a list
                // all the same, which the plug-in must dispose of.
                s->host().matchListOnFailure = true;
                const DocumentSnapshot snapshot(*s->document());
                const std::size_t begin = s->host().trace.entries().size();
                s->faults().failCall(n, code, persistent);
                const AIErr answer = request.send(*s);
                s->faults().failCall(0, 0);
                const std::size_t end = s->host().trace.entries().size();

                if (answer != code && answer != baseline && !(answer == kOutOfMemoryErr && allocationFailed(*s, begin, code)))
                    result.fail(where + ": answered " + codeText(answer) + ", neither the injected code nor " +
                                codeText(baseline) + " as without the fault");
                else if (context.strict && answer == 0)
                    if (const std::string call = failureThatMustSurface(*s, begin, end, code); !call.empty())
                        result.fail(where + ": answered 0 though its " + call + " failed with " + codeText(code) +
                                    ", a failure the host's rules do not let it ignore (strict)");
                Excuses excuses = excusesIn(*s, begin, end, code);
                if (!request.isShutdown) excuses.blocks = 0;  // only a faulted shut-down may leave its globals block
                result.failEach(where, ledgerProblems(*s, excuses, request.isShutdown));
                result.failEach(where, snapshot.changes());
                if (request.next) {
                    const AIErr again = request.next(*s);
                    if (again != baselineNext)
                        result.fail(where + ": the next request answered " + codeText(again) + ", not " +
                                    codeText(baselineNext));
                    else if (request.compareSelection && selectedIn(*s->document()) != selection)
                        result.fail(where + ": the next request selected other objects than without the fault");
                }
                if (!request.isShutdown) {
                    s->faults().clear();
                    s->shutdown();
                    result.failEach(where + ", after \"Shutdown\"", ledgerProblems(*s, excuses, true));
                }
                if (result.full()) return;
            }
        }
    }
    result.requestCalls.push_back(calls);
}

CheckResult finish(CheckResult result) {
    if (!result.requestCalls.empty()) {
        const auto [low, high] = std::minmax_element(result.requestCalls.begin(), result.requestCalls.end());
        result.notes.push_back(result.requestCalls.size() == 1
                                   ? std::to_string(*low) + " host calls"
                                   : std::to_string(result.requestCalls.size()) + " requests of " + std::to_string(*low) +
                                         " to " + std::to_string(*high) + " host calls");
    }
    result.notes.push_back(std::to_string(result.faultPoints) + " fault runs");
    return result;
}

// The check of one request.
CheckResult sweepOne(const CheckContext& context, const Request& request) {
    CheckResult result;
    sweep(context, request, result);
    return finish(std::move(result));
}

CheckResult startup(const CheckContext& context) {
    Request r;
    r.label = "\"Startup\"";
    r.send = [](PluginSession& s) { return s.startup(); };
    r.next = [](PluginSession& s) { return s.shutdown(); };
    return sweepOne(context, r);
}

CheckResult shutdown(const CheckContext& context) {
    Request r;
    r.label = "\"Shutdown\"";
    r.before = [](PluginSession& s) { s.startup(); };
    r.send = [](PluginSession& s) { return s.shutdown(); };
    r.isShutdown = true;
    return sweepOne(context, r);
}

CheckResult about(const CheckContext& context) {
    Request r;
    r.label = "\"About\"";
    r.before = [](PluginSession& s) { s.startup(); };
    r.send = [](PluginSession& s) { return s.about(); };
    r.next = [](PluginSession& s) { return s.about(); };
    return sweepOne(context, r);
}

// The first filter's run made to fail, so that the plug-in reports it.
CheckResult errorReport(const CheckContext& context) {
    Request r;
    r.label = "the error report of the first filter";
    r.before = [](PluginSession& s) {
        s.startup();
        s.faults().failOperation("GetMatchingArt", kReportedCode);
        s.faults().failOperation("GetSelectedArt", kReportedCode);
    };
    auto first = [](PluginSession& s) -> AIErr {
        auto filters = filtersOf(s);
        return filters.empty() ? 0 : s.runFilter(*filters.front());
    };
    r.send = first;
    r.next = first;
    return sweepOne(context, r);
}

CheckResult filters(const CheckContext& context) {
    CheckResult result;
    std::vector<std::string> titles;
    {
        auto s = openFixtureSession(context);
        s->startup();
        for (FilterEntry* f : filtersOf(*s)) titles.push_back(f->title);
        s->shutdown();
    }
    // This process's share: a run of consecutive filters, so that the parts'
    // results, in part order, are in the order one process finds them.
    const std::size_t first = titles.size() * context.part / context.parts;
    const std::size_t end = titles.size() * (context.part + 1) / context.parts;
    for (std::size_t i = first; i < end; ++i) {
        Request r;
        r.label = "\"" + titles[i] + "\" on the fixture document";
        r.before = [](PluginSession& s) { s.startup(); };
        auto run = [i](PluginSession& s) -> AIErr {
            auto filters = filtersOf(s);
            return i < filters.size() ? s.runFilter(*filters[i]) : 0;
        };
        r.send = run;
        r.next = run;
        r.compareSelection = true;
        sweep(context, r, result);
    }
    return finish(std::move(result));
}

CheckResult mergeParts(std::vector<CheckResult> parts) {
    CheckResult merged;
    for (const CheckResult& part : parts) merged.append(part);
    return finish(std::move(merged));
}

// Enough processes for a filter each, as many as a plug-in is likely to register.
constexpr unsigned kFilterParts = 16;

}  // namespace

std::vector<Check> faultSweepChecks() {
    const std::string every =
        "every host call failed in turn, once and from then on, with 'SEGM', 1, -108 and 'STOP': the request "
        "answers the injected code or what it answers without the fault, nothing stays held but what the host "
        "refused to take back (a match list handed back with a failure included), the document changes in selected attributes only, and the next request behaves "
        "as without the fault";
    return {
        {"faults.startup", "\"Startup\" with " + every + ".", startup},
        {"faults.filters", "Each filter on the fixture document with " + every + ".", filters, kFilterParts, mergeParts},
        {"faults.about", "\"About\" with " + every + ".", about},
        {"faults.error-report", "A filter run whose failure the plug-in reports, with " + every + ".", errorReport},
        {"faults.shutdown", "\"Shutdown\" with " + every + ".", shutdown},
    };
}

}  // namespace dedover::validate
