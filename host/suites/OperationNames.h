// The host operations the fault plan can make fail: every suite operation
// that answers an error code, by the name the calls are recorded under.
#pragma once

#include <string>
#include <vector>

namespace dedover::host::suites {

// In the order of the suites, then of their operations (Suites.def).
const std::vector<std::string>& operationNames();

}  // namespace dedover::host::suites
