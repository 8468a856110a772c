// One run of the plug-in shared by the documents of a batch, as a host runs
// the plug-in across the documents a user opens: the module loaded and
// "Startup" sent once, each document's "AI Get Parameters" and "AI Go" in
// between, "Shutdown" at the end. The plug-in keeps no state of a document's
// own, so what each document prints and writes is what a run of its own
// gives it, byte for byte, as long as the shared run stays clean; wherever
// it might not, the document gets a run of its own after all:
//
// - a job with --fail or --refuse-suite shares nothing (@N counts the calls
//   of one document's run);
// - the first document, and the first after a run that was dropped, runs
//   alone, which shows what start-up and shut-down do with this module; only
//   when that run was clean (every request answered 0, no dialog, no
//   warning) do the next ones share;
// - a document whose filter run answers a code other than 0, shows a dialog,
//   or leaves the plug-in holding what it did not hold after start-up (a
//   suite, a block, a handle, a match list) or breaking a rule, runs again
//   alone, read again from its file; the shared run is dropped.
#pragma once

#include "DocumentRun.h"
#include "Drawings.h"
#include "PluginRun.h"

#include "host/session/PluginSession.h"

#include <memory>
#include <string>
#include <vector>

namespace dedover::cli {

class SharedPluginRun {
public:
    explicit SharedPluginRun(const SelectJob& job);
    // end(), dropping what it says.
    ~SharedPluginRun();
    SharedPluginRun(const SharedPluginRun&) = delete;
    SharedPluginRun& operator=(const SharedPluginRun&) = delete;

    enum class Filtered {
        Shared,    // the filter ran in the shared run, cleanly: `result` holds its outcome and selection
        Alone,     // nothing was done: the document gets a run of its own
        RunAgain,  // the shared run was not clean and is dropped: the document, read again, gets a run of its own
    };
    // Runs the job's filter on the drawing (runFilterOn: `describe` says
    // whether the selection's locators are made). Throws what PluginRun and
    // findFilter throw (a module that will not load, a title not in the menu).
    Filtered runFilter(host::svg::SvgDocument& drawing, FilterResult& result, std::string& title,
                       Describe describe = Describe::Now);
    // Whether runFilter would run the filter in the shared run rather than
    // answer Alone at once (the document's run of its own then finds the
    // filter in the menu before the drawing is read).
    bool mayShare() const { return state_ == State::Ready || state_ == State::Started; }

    // After a document ran alone: whether all was clean (see above), so that
    // the next document may share.
    void ranAlone(bool clean);

    // Sends "Shutdown", when the run was started. What the user should know
    // of it: a failed request, what the plug-in still holds afterwards.
    std::vector<std::string> end();

private:
    enum class State { Probing, Ready, Started, Off };

    void drop();

    const SelectJob& job_;
    State state_;
    std::unique_ptr<PluginRun> run_;
    host::Leftovers afterStartup_;
};

}  // namespace dedover::cli
