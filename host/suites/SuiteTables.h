// The function table of each suite the host hands out, one per suite file.
#pragma once

#include "HostInterface.h"

namespace dedover::host::suites {

const SPBasicSuite* basicSuite();
const SPBlocksSuite* blocksSuite();
const SPAccessSuite* accessSuite();
const AIMdMemorySuite* mdMemorySuite();
const AIRealMathSuite* realMathSuite();
const AIArtSuite* artSuite();
const AIUserSuite* userSuite();
const AIMatchingArtSuite* matchingArtSuite();
const AIPathSuite* pathSuite();
const AIPathStyleSuite* pathStyleSuite();
const AILayerSuite* layerSuite();
const AIRandomSuite* randomSuite();
const AIMenuSuite* menuSuite();
const AIFilterSuite* filterSuite();
const ADMBasicSuite2* admBasicSuite();
const ADMDialogSuite3* admDialogSuite();
const ADMItemSuite4* admItemSuite();
const ADMIconSuite1* admIconSuite();

// The table a released table of that suite is overwritten with: every member
// records a violation naming itself (PoisonedTables.cpp).
template <class Table>
const Table* poisonedTable();

}  // namespace dedover::host::suites
