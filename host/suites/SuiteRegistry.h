// The suites this host hands out through the basic suite's AcquireSuite,
// each under one exact name and version.
#pragma once

#include "HostTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dedover::host::suites {

struct SuiteEntry {
    const char* name;
    int32_t version;
    const void* table;
    std::size_t size;      // bytes of the table
    const void* poisoned;  // what a released copy of the table is overwritten with
};

// Every suite of Suites.def except the basic suite itself (which comes with
// every message), in its order: the order of acquisition.
const std::vector<SuiteEntry>& suiteRegistry();

// The suite with exactly that name and version, or null.
const SuiteEntry* findSuite(const char* name, int32_t version);
// The suite with that name, whatever its version, or null.
const SuiteEntry* findSuiteNamed(const char* name);

}  // namespace dedover::host::suites
