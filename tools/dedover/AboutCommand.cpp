// dedover about [--json]: sends "About" and shows what the dialog held, as
// the headless host saw it.
#include "Commands.h"
#include "DialogTranscript.h"
#include "Reports.h"
#include "ToolErrors.h"

#include <iostream>

namespace dedover::cli {

int runAbout(const AboutOptions& options) {
    const FaultSettings faults = parseFaults(options.common.fail, options.common.refuseSuite);
    PluginRun run(pluginModulePath(options.common.plugin), faults);
    const RequestOutcome startup = run.startup();
    const RequestOutcome about = startup.failed() ? RequestOutcome{} : run.about();
    const RequestOutcome shutdown = run.shutdown();

    if (options.json) {
        // As select prints it: the first failed request's code, and every dialog shown.
        nlohmann::ordered_json out = {{"code", 0}};
        std::vector<host::DialogTranscriptEntry> dialogs;
        for (const RequestOutcome* o : {&startup, &about, &shutdown}) {
            if (o->failed() && out["code"] == 0) {
                out["code"] = o->code;
                out["request"] = o->request;
            }
            dialogs.insert(dialogs.end(), o->dialogs.begin(), o->dialogs.end());
        }
        out["dialogs"] = dialogsJson(dialogs);
        std::cout << jsonLine(out) << "\n";
    } else if (!about.dialogs.empty()) {
        std::cout << dialogsText(about.dialogs);
    } else if (!startup.failed()) {
        std::cout << "the plug-in showed no dialog\n";
    }
    std::cout.flush();
    const bool failed = printFailures(std::cerr, "", {startup, about, shutdown});
    printWarnings(std::cerr, run.warnings());
    return failed ? kExitRequestFailed : kExitOk;
}

}  // namespace dedover::cli
