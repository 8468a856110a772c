// The basic suite and the registry behind AcquireSuite/ReleaseSuite.
#include "host/suites/SuiteRegistry.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <cstring>

namespace dedover::host::suites {

const std::vector<SuiteEntry>& suiteRegistry() {
    static const std::vector<SuiteEntry> registry = {
        {kSPBlocksSuite, kSPBlocksSuiteVersion, blocksSuite()},
        {kSPAccessSuite, kSPAccessSuiteVersion, accessSuite()},
        {kAIMdMemorySuite, kAIMdMemorySuiteVersion, mdMemorySuite()},
        {kAIRealMathSuite, kAIRealMathSuiteVersion, realMathSuite()},
        {kAIArtSuite, kAIArtSuiteVersion, artSuite()},
        {kAIUserSuite, kAIUserSuiteVersion, userSuite()},
        {kAIMatchingArtSuite, kAIMatchingArtSuiteVersion, matchingArtSuite()},
        {kAIPathSuite, kAIPathSuiteVersion, pathSuite()},
        {kAIPathStyleSuite, kAIPathStyleSuiteVersion, pathStyleSuite()},
        {kAILayerSuite, kAILayerSuiteVersion, layerSuite()},
        {kAIRandomSuite, kAIRandomSuiteVersion, randomSuite()},
        {kAIMenuSuite, kAIMenuSuiteVersion, menuSuite()},
        {kAIFilterSuite, kAIFilterSuiteVersion, filterSuite()},
        {kADMBasicSuite, kADMBasicSuiteVersion2, admBasicSuite()},
        {kADMDialogSuite, kADMDialogSuiteVersion3, admDialogSuite()},
        {kADMItemSuite, kADMItemSuiteVersion4, admItemSuite()},
        {kADMIconSuite, kADMIconSuiteVersion1, admIconSuite()},
    };
    return registry;
}

const SuiteEntry* findSuite(const char* name, int32_t version) {
    if (!name) return nullptr;
    for (const SuiteEntry& e : suiteRegistry())
        if (e.version == version && std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

namespace {

constexpr const char* kSuite = kSPBasicSuite;

AIErr HOSTAPI acquireSuite(const char* name, int32_t version, const void** suite) {
    // A refusal (by the fault plan or for want of the suite) clears the
    // caller's variable only when the host is set to.
    auto refused = [&](AIErr code) {
        if (suite && HostState::current().clearSuiteOnRefusal) *suite = nullptr;
        return code;
    };
    return hostCall(kSuite, "AcquireSuite", {name, version}, [&]() -> AIErr {
        if (!name) return nullArgument("AcquireSuite", "name");
        if (!suite) return nullArgument("AcquireSuite", "suite");
        HostState& host = HostState::current();
        if (auto code = host.faults.onAcquire(name)) return refused(*code);
        const SuiteEntry* entry = findSuite(name, version);
        if (!entry) return refused(kSuiteNotFoundErr);
        *suite = entry->table;
        ++host.holdings.suites[entry->name];
        return kNoErr;
    }, refused);
}

AIErr HOSTAPI releaseSuite(const char* name, int32_t version) {
    return hostCall(kSuite, "ReleaseSuite", {name, version}, [&]() -> AIErr {
        if (!name) return nullArgument("ReleaseSuite", "name");
        const SuiteEntry* entry = findSuite(name, version);
        if (!entry)
            return refuse("ReleaseSuite", kSuiteNotFoundErr,
                          "no suite \"" + std::string(name) + "\" version " + std::to_string(version));
        auto& holds = HostState::current().holdings.suites;
        auto it = holds.find(entry->name);
        if (it == holds.end() || it->second <= 0)
            return refuse("ReleaseSuite", kSuiteNotHeldErr, "\"" + std::string(name) + "\" is not held");
        if (--it->second == 0) holds.erase(it);
        return kNoErr;
    });
}

AIBoolean HOSTAPI isEqual(const char* a, const char* b) {
    return tracedCall(kSuite, "IsEqual", {a, b}, [&]() -> AIBoolean {
        if (!a || !b) return kAIFalse;
        return std::strcmp(a, b) == 0 ? kAITrue : kAIFalse;
    });
}

const SPBasicSuite kTable = {acquireSuite, releaseSuite, isEqual};

}  // namespace

const SPBasicSuite* basicSuite() { return &kTable; }

}  // namespace dedover::host::suites
