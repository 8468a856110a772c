// The function table of each suite the host hands out, one per suite file,
// as Suites.def lists them.
#pragma once

#include "HostInterface.h"

namespace dedover::host::suites {

// The host's table of each suite (one per suite file), e.g. artSuite().
#define HOST_SUITE(Table, Name, Version, Getter) const Table* Getter();
#include "host/suites/Suites.def"

// The table a released table of that suite is overwritten with: every member
// records a violation naming itself (PoisonedTables.cpp).
template <class Table>
const Table* poisonedTable();

}  // namespace dedover::host::suites
