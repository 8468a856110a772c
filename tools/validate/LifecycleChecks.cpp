// Start-up and shut-down, unload and reload, and requests in an order a
// host would not send.
#include "ChildProcess.h"
#include "Checks.h"
#include "Probe.h"

#include "host/loader/PluginModule.h"

namespace dedover::validate {

using namespace dedover::host;

namespace {

// Runs every filter once; the selection each left, by title.
std::vector<std::set<std::string>> runEveryFilter(PluginSession& s, CheckResult& result, const std::string& when) {
    // One entry per filter, in menu order, also when a filter fails. unloadReload compares by
    // position, so skipping an entry would set a filter against another one's selection.
    std::vector<std::set<std::string>> out;
    for (FilterEntry* f : filtersOf(s)) {
        noteWhatRuns(when + ": \"" + f->title + "\"");
        const AIErr code = s.runFilter(*f);
        if (code != 0) result.fail(when + ": \"" + f->title + "\" answered " + codeText(code));
        // Without an open document an empty set keeps the positions in step.
        out.push_back(s.document() ? selectedIn(*s.document()) : std::set<std::string>{});
    }
    return out;
}

// The plain life of a plug-in: one start-up, each request once, one shut-down. Having no filter is
// only a note, since the rest of the sequence can still be checked.
CheckResult startupShutdown(const CheckContext& context) {
    CheckResult result;
    auto s = openFixtureSession(context);
    if (AIErr code = s->startup()) result.fail("\"Startup\" answered " + codeText(code));
    if (filtersOf(*s).empty()) result.notes.push_back("the plug-in registered no filter");
    // The globals block is still held at this point, so blocks are left out here and counted after
    // the shut-down.
    expectClean(result, *s, "after \"Startup\"", /*withBlocks=*/false);
    runEveryFilter(*s, result, "between start-up and shut-down");
    if (AIErr code = s->about()) result.fail("\"About\" answered " + codeText(code));
    if (AIErr code = s->shutdown()) result.fail("\"Shutdown\" answered " + codeText(code));
    // Asked apart from the ledger: a block can be freed while the host still keeps the pointer to
    // it, and the next request would then hand the plug-in a dead address.
    if (s->globals()) result.fail("after \"Shutdown\" the host still keeps a globals pointer for the plug-in");
    expectClean(result, *s, "after \"Shutdown\"");
    result.notes.push_back(std::to_string(filtersOf(*s).size()) + " filters registered");
    return result;
}

// Takes each filter's selection once before the first unload as the measure for all later pairs.
// The document stays open throughout, so a filter has to select the same whatever selection the
// filter before it left.
CheckResult unloadReload(const CheckContext& context) {
    constexpr int kPairs = 100;
    CheckResult result;
    auto s = openFixtureSession(context);
    if (AIErr code = s->startup()) result.fail("\"Startup\" answered " + codeText(code));
    const auto before = runEveryFilter(*s, result, "before the first unload");
    // Fetched once and used through all pairs, so the menu's entries have to outlive the module's
    // unloading.
    auto filters = filtersOf(*s);
    // Stops after the first pair with a problem, or one fault would be reported up to a hundred
    // times.
    for (int pair = 1; pair <= kPairs && result.passed(); ++pair) {
        const std::string when = "pair " + std::to_string(pair);
        if (AIErr code = s->unload()) result.fail(when + ": \"Unload\" answered " + codeText(code));
        // A module still resident would keep its static data, and the reload after it would prove
        // nothing about restoring state from the globals.
        if (PluginModule::isResident(s->modulePath())) result.fail(when + ": the module was not unloaded");
        if (AIErr code = s->reload()) result.fail(when + ": \"Reload\" answered " + codeText(code));
        // One filter after each reload, in turn; every one the same as before the first unload.
        if (!filters.empty()) {
            // Pairs count from 1, positions from 0: with three filters, pairs 1, 2 and 3 run
            // filters 0, 1 and 2, and pair 4 starts again at 0.
            const std::size_t i = static_cast<std::size_t>(pair - 1) % filters.size();
            if (AIErr code = s->runFilter(*filters[i]))
                result.fail(when + ": \"" + filters[i]->title + "\" answered " + codeText(code));
            else if (selectedIn(*s->document()) != before[i])
                result.fail(when + ": \"" + filters[i]->title + "\" selected other objects than before the unload");
        }
        expectClean(result, *s, when, /*withBlocks=*/false);
    }
    if (AIErr code = s->shutdown()) result.fail("\"Shutdown\" answered " + codeText(code));
    expectClean(result, *s, "after \"Shutdown\"");
    result.notes.push_back(std::to_string(kPairs) + " unload/reload pairs, the module unloaded each time");
    return result;
}

// Only "Startup" and "Reload" must answer 0 here. The answers of the later requests are dropped:
// without its globals a plug-in may refuse them, but it must neither crash nor keep anything.
CheckResult reloadNull(const CheckContext& context) {
    CheckResult result;
    auto s = openFixtureSession(context);
    if (AIErr code = s->startup()) result.fail("\"Startup\" answered " + codeText(code));
    s->unload();
    // Has to stand between the unload and the reload: the unload may still store the pointer, and
    // the reload is what hands it back.
    s->setGlobals(nullptr);  // the host lost what it kept
    if (AIErr code = s->reload()) result.fail("\"Reload\" with null globals answered " + codeText(code));
    for (FilterEntry* f : filtersOf(*s)) s->runFilter(*f);
    s->about();
    s->shutdown();
    // The block the host dropped cannot come back; everything else must.
    expectClean(result, *s, "after \"Reload\" brought back null", /*withBlocks=*/false);
    return result;
}

// Sends requests to a plug-in that has set up nothing yet. Their answers don't count; what counts
// is that nothing is held and that a later start-up works as usual.
CheckResult filterBeforeStartup(const CheckContext& context) {
    CheckResult result;
    auto s = openFixtureSession(context);
    // Filters of an earlier run of the host: handles the plug-in has not made in this one.
    FilterEntry stray;
    AIFilterParameters params = nullptr;
    // The address of a local entry serves as a handle the plug-in can't know. Whatever this
    // request leaves in params, null included, goes on to the next one.
    s->getParameters(FilterMenu::handle(&stray), params);
    s->go(FilterMenu::handle(&stray), params);
    s->about();
    // Blocks count here, unlike in other checks before a shut-down: without a start-up there is no
    // globals block the plug-in may keep.
    expectClean(result, *s, "after requests before \"Startup\"");
    if (AIErr code = s->startup()) result.fail("\"Startup\" after them answered " + codeText(code));
    runEveryFilter(*s, result, "after a late start-up");
    s->shutdown();
    expectClean(result, *s, "after \"Shutdown\"");
    return result;
}

// The answers of both start-ups are left unjudged. The check is about what remains after a single
// shut-down has followed two start-ups.
CheckResult secondStartup(const CheckContext& context) {
    CheckResult result;
    auto s = openFixtureSession(context);
    s->startup();
    // Read between the two start-ups, as this is the most that may be left at the end.
    const int blocksAfterFirst = s->host().holdings.blocks;
    s->startup();
    runEveryFilter(*s, result, "after a second start-up");
    s->shutdown();
    // A second start-up may allocate its globals afresh and lose the first
    // block (the host sent a request it should not have); nothing else may stay.
    expectClean(result, *s, "after a second start-up and a shut-down", /*withBlocks=*/false);
    // If each start-up allocates one block and the shut-down frees one, one is left: not more than
    // the first start-up made, so it is a note. Two left would be a failure.
    if (s->host().holdings.blocks > blocksAfterFirst)
        result.fail("after a second start-up and a shut-down " + std::to_string(s->host().holdings.blocks) +
                    " SP block(s) are not freed, more than the first start-up allocated");
    else if (s->host().holdings.blocks)
        result.notes.push_back("the first start-up's globals block is lost by the second start-up");
    return result;
}

// The entries are fetched before the shut-down and used after it, so the requests go out with
// handles the plug-in did register.
CheckResult filterAfterShutdown(const CheckContext& context) {
    CheckResult result;
    auto s = openFixtureSession(context);
    s->startup();
    auto filters = filtersOf(*s);
    s->shutdown();
    // Freed blocks have no access now: a plug-in that kept its globals
    // pointer faults in one of these requests.
    for (FilterEntry* f : filters) {
        // Named before the request, since a fault here ends the process before the check can
        // return a result.
        noteWhatRuns("\"" + f->title + "\" after \"Shutdown\"");
        s->runFilter(*f);
    }
    s->about();
    expectClean(result, *s, "after requests that followed \"Shutdown\"");
    return result;
}

// Violations are cleared only when the ledger is read, so the single look at the end covers both
// shut-downs, including a block freed a second time.
CheckResult shutdownTwice(const CheckContext& context) {
    CheckResult result;
    auto s = openFixtureSession(context);
    s->startup();
    s->shutdown();
    s->shutdown();
    expectClean(result, *s, "after two shut-downs");
    return result;
}

}  // namespace

// The part before the dot groups the checks for the --only and --skip patterns: "order.*" picks
// the four with requests out of order, "lifecycle.*" the other three.
std::vector<Check> lifecycleChecks() {
    return {
        {"lifecycle.startup-shutdown",
         "Start-up, every filter, About and shut-down answer 0 and leave nothing held and no violation.",
         startupShutdown},
        {"lifecycle.unload-reload",
         "A hundred unload/reload pairs, the module really unloaded between them: a filter run after each selects "
         "what it did before the first unload, and nothing is held.",
         unloadReload},
        {"lifecycle.reload-null",
         "A \"Reload\" that brings back null globals, then filters, About and shut-down: no crash, nothing held.",
         reloadNull},
        {"order.filter-before-startup",
         "Filter and About requests before \"Startup\": no crash, nothing held, and a start-up after them works.",
         filterBeforeStartup},
        {"order.second-startup",
         "A second \"Startup\": no crash, nothing held beyond the globals block of the first.", secondStartup},
        {"order.filter-after-shutdown",
         "Filter and About requests after \"Shutdown\", freed blocks without access: no touch of freed memory, "
         "nothing held.",
         filterAfterShutdown},
        {"order.shutdown-twice", "\"Shutdown\" twice: no crash, no block freed twice, nothing held.", shutdownTwice},
    };
}

}  // namespace dedover::validate
