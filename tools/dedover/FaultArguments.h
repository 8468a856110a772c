// The --fail and --refuse-suite arguments: which host operations fail and
// which suites the host refuses, read from the command line and handed to
// the host's fault plan.
//
//   --fail GetLayerOfArt=SEGM        every call of GetLayerOfArt answers 'SEGM'
//   --fail SetArtUserAttr@3=-108     only the third call fails
//   --refuse-suite "AI Art Suite"    every AcquireSuite of it is refused
//   --refuse-suite "AI Art Suite@2=NESS"
#pragma once

#include "HostTypes.h"

#include <string>
#include <vector>

namespace dedover::host {
class FaultPlan;
}

namespace dedover::cli {

struct Fault {
    std::string name;  // the operation, or the suite
    int nth = 0;       // 1-based call (or acquisition) that fails; 0: every one
    AIErr code = 0;
};

struct FaultSettings {
    std::vector<Fault> operations;
    std::vector<Fault> refusedSuites;

    bool empty() const { return operations.empty() && refusedSuites.empty(); }
    void applyTo(host::FaultPlan& plan) const;
};

// "OPERATION[@N]=CODE"; the operation's name in any case. Throws UsageError
// for anything else (with the nearest names for a name the host has not).
Fault parseOperationFault(const std::string& text);
// "NAME[@N][=CODE]"; without a code the host answers as for a suite it does
// not have. The name must be one of the host's suites, in any case. Throws
// UsageError.
Fault parseSuiteRefusal(const std::string& text);

FaultSettings parseFaults(const std::vector<std::string>& fail, const std::vector<std::string>& refuseSuite);

}  // namespace dedover::cli
