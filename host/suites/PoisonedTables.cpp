// The tables a released suite table is overwritten with (SuiteLoans): one
// per suite of Suites.def, each member a stand-in of the same signature that
// records the call as a violation and answers kSuiteReleasedErr (null for a
// reference, nothing for a void member).
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace dedover::host::suites {
namespace {

void calledAfterRelease(const char* suite, const char* member) {
    if (HostState* host = HostState::currentOrNull())
        host->violation(member, std::string("called through a \"") + suite + "\" table already released");
}

template <auto Member>
struct Poisoned;

template <class Table, class R, class... A, R (*Table::*Member)(A...)>
struct Poisoned<Member> {
    static inline const char* suite = "";
    static inline const char* member = "";
    static R HOSTAPI call(A...) {
        calledAfterRelease(suite, member);
        if constexpr (std::is_void_v<R>) return;
        else if constexpr (std::is_same_v<R, AIErr>) return kSuiteReleasedErr;
        else return R{};
    }
};

template <auto Member>
auto poison(const char* suite, const char* member) {
    Poisoned<Member>::suite = suite;
    Poisoned<Member>::member = member;
    return &Poisoned<Member>::call;
}

// Every member of every suite is listed in Suites.def, in the order of its
// struct: a table whose struct gained a member the list lacks would leave it
// null in the poisoned copy, and the order is what the registry relies on.
constexpr bool inStructOrder(std::initializer_list<std::size_t> offsets, std::size_t tableSize) {
    std::size_t expected = 0;
    for (std::size_t offset : offsets) {
        if (offset != expected) return false;
        expected += sizeof(void (*)());
    }
    return expected == tableSize;
}

#define HOST_SUITE(Table, Name, Version, Getter) static_assert(inStructOrder({
#define SUITE_MEMBER(Table, Member) offsetof(Table, Member),
#define END_SUITE(Table) }, sizeof(Table)), "Suites.def lists every member of " #Table " in its order");
#include "host/suites/Suites.def"

}  // namespace

#define HOST_BASIC_SUITE(Table, Name, Version, Getter)
#define BASIC_MEMBER(Table, Member)
#define BASIC_OPERATION(Table, Member)
#define END_BASIC_SUITE(Table)
#define HOST_SUITE(Table, Name, Version, Getter)  \
    template <>                                   \
    const Table* poisonedTable<Table>() {         \
        static const Table table = [] {           \
            Table t{};                            \
            const char* suite = Name;
#define SUITE_MEMBER(Table, Member) t.Member = poison<&Table::Member>(suite, #Member);
#define END_SUITE(Table) \
            return t;    \
        }();             \
        return &table;   \
    }
#include "host/suites/Suites.def"

}  // namespace dedover::host::suites
