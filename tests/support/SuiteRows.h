// The suite table the plug-in must ask for: the host's registry and the
// protocol tests are checked against it.
#pragma once

#include "HostInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dedover::test {

// One row of the suite table: a suite's name and version.
struct SuiteRow {
    const char* name;
    int32_t version;
};

// The seventeen suites in the order the plug-in acquires (and releases) them.
inline const std::vector<SuiteRow>& suiteRows() {
    static const std::vector<SuiteRow> rows = {
        {kSPBlocksSuite, kSPBlocksSuiteVersion},
        {kSPAccessSuite, kSPAccessSuiteVersion},
        {kAIMdMemorySuite, kAIMdMemorySuiteVersion},
        {kAIRealMathSuite, kAIRealMathSuiteVersion},
        {kAIArtSuite, kAIArtSuiteVersion},
        {kAIUserSuite, kAIUserSuiteVersion},
        {kAIMatchingArtSuite, kAIMatchingArtSuiteVersion},
        {kAIPathSuite, kAIPathSuiteVersion},
        {kAIPathStyleSuite, kAIPathStyleSuiteVersion},
        {kAILayerSuite, kAILayerSuiteVersion},
        {kAIRandomSuite, kAIRandomSuiteVersion},
        {kAIMenuSuite, kAIMenuSuiteVersion},
        {kAIFilterSuite, kAIFilterSuiteVersion},
        {kADMBasicSuite, kADMBasicSuiteVersion},
        {kADMDialogSuite, kADMDialogSuiteVersion},
        {kADMItemSuite, kADMItemSuiteVersion},
        {kADMIconSuite, kADMIconSuiteVersion},
    };
    return rows;
}

// The same rows spelt "name vN", the way suitesIn() spells a suite.
inline const std::vector<std::string>& importOrder() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (const SuiteRow& row : suiteRows())
            out.push_back(std::string(row.name) + " v" + std::to_string(row.version));
        return out;
    }();
    return ids;
}

}  // namespace dedover::test
