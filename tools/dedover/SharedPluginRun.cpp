/*
 * Lets the documents of a batch share one run of the plug-in for as long as each leaves it as
 * start-up did. It begins in Probing; a clean ranAlone makes it Ready, and the next runFilter
 * starts the shared run. Any trouble there drops the run and goes back to Probing, while a
 * start-up that is not clean turns sharing off for good.
 */
#include "SharedPluginRun.h"

#include "FilterTitles.h"

#include <iomanip>
#include <sstream>

namespace dedover::cli {

namespace {

bool sameHoldings(const host::Leftovers& a, const host::Leftovers& b) {
    return a.suites == b.suites && a.blocks == b.blocks && a.memoryHandles == b.memoryHandles &&
           a.matchLists == b.matchLists && a.icons == b.icons && a.dialogs == b.dialogs &&
           a.violations == b.violations;
}

bool clean(const RequestOutcome& outcome) { return !outcome.failed() && outcome.dialogs.empty(); }

}  // namespace

SharedPluginRun::SharedPluginRun(const SelectJob& job) : job_(job), state_(job.faults.empty() ? State::Probing : State::Off) {}

// An exception must not leave a destructor. After an earlier end() there is no run left, and this
// does nothing.
SharedPluginRun::~SharedPluginRun() {
    try {
        end();
    } catch (...) {
    }
}

void SharedPluginRun::drop() {
    run_.reset();  // shut down, what that says dropped
    state_ = State::Probing;
}

void SharedPluginRun::ranAlone(bool clean) {
    if (state_ == State::Probing && clean) state_ = State::Ready;
}

SharedPluginRun::Filtered SharedPluginRun::runFilter(host::svg::SvgDocument& drawing, FilterResult& result,
                                                     std::string& title, Describe describe) {
    if (state_ == State::Probing || state_ == State::Off) return Filtered::Alone;
    if (state_ == State::Ready) {
        run_ = std::make_unique<PluginRun>(job_.modulePath, job_.faults, Resources::SharedInProcess);
        if (!clean(run_->startup())) {
            run_.reset();
            state_ = State::Off;  // every document alone, each saying what its start-up did
            return Filtered::Alone;
        }
        // The baseline that the plug-in's holdings are compared with after each document.
        afterStartup_ = run_->session().leftovers();
        state_ = State::Started;
    }
    try {
        host::FilterEntry& filter = findFilter(run_->menu(), job_.title);
        result = runFilterOn(*run_, drawing, filter, job_.places(), describe);
        title = filter.title;
    } catch (...) {
        drop();
        throw;
    }
    if (clean(result.outcome) && sameHoldings(run_->session().leftovers(), afterStartup_)) return Filtered::Shared;
    drop();
    // The shared run's result is discarded, so the caller can't take it for the document's own.
    result = {};
    return Filtered::RunAgain;
}

std::vector<std::string> SharedPluginRun::end() {
    if (!run_) return {};
    // Taken out of the member first, so that even if the shutdown throws, a second end() finds
    // nothing to do.
    std::unique_ptr<PluginRun> run = std::move(run_);
    state_ = State::Probing;
    const RequestOutcome outcome = run->shutdown();
    std::vector<std::string> said = run->warnings();
    if (outcome.failed()) {
        std::ostringstream text;
        text << "the plug-in's \"Shutdown\" at the end of the batch answered " << outcome.code;
        said.insert(said.begin(), text.str());
    }
    return said;
}

}  // namespace dedover::cli
