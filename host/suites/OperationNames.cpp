#include "host/suites/OperationNames.h"

#include "HostInterface.h"

namespace dedover::host::suites {

// Every member Suites.def lists as an operation; tests/cli checks that every
// operation a suite carries out through hostCall or answerQuery is among them.
const std::vector<std::string>& operationNames() {
    static const std::vector<std::string> names = {
#define SUITE_OPERATION(Table, Member) #Member,
#include "host/suites/Suites.def"
    };
    return names;
}

}  // namespace dedover::host::suites
