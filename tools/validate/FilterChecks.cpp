// Every filter on the fixture document and on random documents from the
// seed: what it selects may be selected, nothing else changes, nothing stays
// held, and a second run selects the same.
#include "ChildProcess.h"
#include "Checks.h"
#include "Probe.h"

namespace dedover::validate {

using namespace dedover::host;

namespace {

constexpr int kRandomDocuments = 8;

// The filters run one after another on the same document, so each starts from the selection the
// one before it left, and the snapshot is taken afresh for each. A failure is recorded and the run
// goes on, so one filter's fault doesn't hide another's.
void runOn(const CheckContext& context, std::unique_ptr<Document> document, const std::string& name,
           CheckResult& result, int& runs) {
    auto s = openSession(context);
    s->openDocument(std::move(document));
    if (AIErr code = s->startup()) result.fail(name + ": \"Startup\" answered " + codeText(code));
    for (FilterEntry* f : filtersOf(*s)) {
        const std::string where = name + ", \"" + f->title + "\"";
        noteWhatRuns(where);
        const DocumentSnapshot before(*s->document());
        const AIErr code = s->runFilter(*f);
        ++runs;
        if (code != 0) result.fail(where + " answered " + codeText(code));
        result.failEach(where, ineligibleSelection(*s->document()));
        result.failEach(where, before.changes());
        expectClean(result, *s, where, /*withBlocks=*/false);
        const auto selection = selectedIn(*s->document());
        // The second run starts from what the first selected, so a filter that toggles or adds to
        // the selection shows itself here. Both the answer and the set of locators must match.
        const AIErr again = s->runFilter(*f);
        if (again != code || selectedIn(*s->document()) != selection)
            result.fail(where + ": a second run answered " + codeText(again) + " and selected other objects");
    }
    if (AIErr code = s->shutdown()) result.fail(name + ": \"Shutdown\" answered " + codeText(code));
    expectClean(result, *s, name + ", after \"Shutdown\"");
}

CheckResult eligibility(const CheckContext& context) {
    CheckResult result;
    int runs = 0;
    runOn(context, fixtureDocument(), "the fixture document", result, runs);
    for (int i = 0; i < kRandomDocuments; ++i) {
        // The factor keeps the documents of neighbouring seeds apart: seed 1 gives 1000003 to
        // 1000010, seed 2 starts at 2000006. With a plain sum, seeds 1 and 2 would share seven of
        // their eight documents.
        const uint64_t seed = context.seed * 1000003u + static_cast<uint64_t>(i);
        runOn(context, randomDocument(seed), "random document " + std::to_string(i + 1), result, runs);
    }
    result.notes.push_back(std::to_string(runs) + " filter runs on the fixture and " + std::to_string(kRandomDocuments) +
                           " random documents");
    return result;
}

}  // namespace

// The description is what the check list prints, so it has to change together with what runOn
// tests.
std::vector<Check> filterChecks() {
    return {
        {"filters.selection",
         "Every filter on the fixture document and on random documents: it answers 0, selects only objects that "
         "may be selected (eligible, or inside an eligible container), changes no attribute but selected, gives "
         "back every match list, and selects the same when run again.",
         eligibility},
    };
}

}  // namespace dedover::validate
