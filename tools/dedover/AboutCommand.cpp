// dedover about [--json]: sends "About" and shows what the dialog held, as
// the headless host saw it.
#include "Commands.h"
#include "DialogTranscript.h"
#include "Reports.h"
#include "StandardOutput.h"
#include "ToolErrors.h"

#include <iostream>

namespace dedover::cli {

int runAbout(const AboutOptions& options) {
    const FaultSettings faults = parseFaults(options.common.fail, options.common.refuseSuite);
    PluginRun run(pluginModulePath(options.common.plugin), faults);
    const RequestOutcome startup = run.startup();
    const RequestOutcome about = startup.failed() ? RequestOutcome{} : run.about();
    RunReport report;
    for (const RequestOutcome& o : {startup, about, run.shutdown()}) report.add(o);

    if (options.json) {
        // As select prints it: the first failed request's code, and every dialog shown.
        nlohmann::ordered_json out = {{"code", report.code()}};
        if (report.failed()) out["request"] = report.failures.front().request;
        out["dialogs"] = dialogsJson(report.dialogs);
        printOut(jsonLine(out) + "\n");
    } else if (!about.dialogs.empty()) {
        printOut(dialogsText(about.dialogs));
    } else if (!startup.failed()) {
        printOut("the plug-in showed no dialog\n");
    }
    printFailures(std::cerr, "", report.failures);
    printWarnings(std::cerr, run.warnings());
    return report.failed() ? kExitRequestFailed : kExitOk;
}

}  // namespace dedover::cli
