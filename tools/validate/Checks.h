// The checks, by family; each file adds its own.
#pragma once

#include "Check.h"

#include <vector>

namespace dedover::validate {

std::vector<Check> lifecycleChecks();  // LifecycleChecks.cpp
std::vector<Check> suiteChecks();      // SuiteChecks.cpp
std::vector<Check> filterChecks();     // FilterChecks.cpp
std::vector<Check> faultSweepChecks(); // FaultSweep.cpp

}  // namespace dedover::validate
