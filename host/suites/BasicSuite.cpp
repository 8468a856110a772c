// The basic suite and the registry behind AcquireSuite/ReleaseSuite.
#include "host/suites/SuiteLoans.h"
#include "host/suites/SuiteRegistry.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <cstring>

namespace dedover::host::suites {

// Built on the first call and not changed afterwards, so pointers to its entries stay valid;
// SuiteLoans relies on that when it tells suites apart by entry address. HOST_BASIC_SUITE expands
// to nothing here, which keeps the basic suite out of what AcquireSuite can find.
const std::vector<SuiteEntry>& suiteRegistry() {
    static const std::vector<SuiteEntry> registry = {
#define HOST_BASIC_SUITE(Table, Name, Version, Getter)
#define HOST_SUITE(Table, Name, Version, Getter) {Name, Version, Getter(), sizeof(Table), poisonedTable<Table>()},
#include "host/suites/Suites.def"
    };
    return registry;
}

// The version has to match exactly; a neighbouring version is no substitute. A null name finds
// nothing.
const SuiteEntry* findSuite(const char* name, int32_t version) {
    if (!name) return nullptr;
    for (const SuiteEntry& e : suiteRegistry())
        if (e.version == version && std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

// Ignores the version: if a name is registered more than once, the entry listed first in
// Suites.def wins.
const SuiteEntry* findSuiteNamed(const char* name) {
    if (!name) return nullptr;
    for (const SuiteEntry& e : suiteRegistry())
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

namespace {

constexpr const char* kSuite = kSPBasicSuite;

SuiteLoans& loansOf(HostState& host) {
    // The loans are created on first use, so guardPages is read at that moment and a later change
    // does not affect them.
    if (!host.loans) host.loans = std::make_shared<SuiteLoans>(host.guardPages);
    return *host.loans;
}

// The suite the host hands out under that name and version: none when the
// host is set to offer the suite only at another version.
const SuiteEntry* offered(const HostState& host, const char* name, int32_t version) {
    // The registry is asked first, so offeredVersions can only narrow the choice: a name mapped to
    // a version the registry lacks is offered at no version. Names absent from the map are not
    // restricted.
    const SuiteEntry* entry = findSuite(name, version);
    if (!entry || host.offeredVersions.empty()) return entry;
    auto it = host.offeredVersions.find(entry->name);
    return it == host.offeredVersions.end() || it->second == version ? entry : nullptr;
}

AIErr HOSTAPI acquireSuite(const char* name, int32_t version, const void** suite) {
    // A refusal (by the fault plan or for want of the suite) clears the
    // caller's variable only when the host is set to.
    auto refused = [&](AIErr code) {
        // suite is tested here because hostCall receives this handler too, outside the null checks
        // of the body.
        if (suite && HostState::current().clearSuiteOnRefusal) *suite = nullptr;
        return code;
    };
    return hostCall(kSuite, "AcquireSuite", {name, version}, [&]() -> AIErr {
        if (!name) return nullArgument("AcquireSuite", "name");
        if (!suite) return nullArgument("AcquireSuite", "suite");
        HostState& host = HostState::current();
        // The fault plan comes before the lookup, so a planned refusal wins over a missing suite,
        // and no table is lent or counted.
        if (auto code = host.faults.onAcquire(name)) return refused(*code);
        const SuiteEntry* entry = offered(host, name, version);
        if (!entry) return refused(kSuiteNotFoundErr);
        *suite = loansOf(host).lend(*entry);
        // Counted only once the table is lent, since lend can throw. The key is the name alone, so
        // acquisitions of different versions add to one count.
        ++host.holdings.suites[entry->name];
        return kNoErr;
    }, refused);
}

AIErr HOSTAPI releaseSuite(const char* name, int32_t version) {
    return hostCall(kSuite, "ReleaseSuite", {name, version}, [&]() -> AIErr {
        if (!name) return nullArgument("ReleaseSuite", "name");
        HostState& host = HostState::current();
        const SuiteEntry* entry = offered(host, name, version);
        if (!entry)
            return refuse("ReleaseSuite", kSuiteNotFoundErr,
                          "no suite \"" + std::string(name) + "\" version " + std::to_string(version));
        auto& holds = host.holdings.suites;
        auto it = holds.find(entry->name);
        if (it == holds.end() || it->second <= 0)
            return refuse("ReleaseSuite", kSuiteNotHeldErr, "\"" + std::string(name) + "\" is not held");
        // A count that reaches zero is erased, so the map keeps just the suites still held.
        if (--it->second == 0) holds.erase(it);
        // Taking the table back also poisons it. A write found in it is recorded as a violation,
        // but the release itself still succeeds.
        const std::string written = loansOf(host).takeBack(*entry);
        if (!written.empty()) violation("ReleaseSuite", written);
        return kNoErr;
    });
}

AIBoolean HOSTAPI isEqual(const char* a, const char* b) {
    return tracedCall(kSuite, "IsEqual", {a, b}, [&]() -> AIBoolean {
        // A null string equals nothing, not even another null; the test also keeps null away from
        // strcmp.
        if (!a || !b) return kAIFalse;
        return std::strcmp(a, b) == 0 ? kAITrue : kAIFalse;
    });
}

const SPBasicSuite kTable = {acquireSuite, releaseSuite, isEqual};

}  // namespace

const SPBasicSuite* basicSuite() { return &kTable; }

}  // namespace dedover::host::suites
