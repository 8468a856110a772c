/*
 * Keeps a process-wide table of named address ranges, keyed by start address, and finds the range
 * around an address.
 */
#include "host/core/GuardPages.h"

#include <map>

namespace dedover::host::pages {

namespace {
struct Range {
    std::size_t bytes;
    std::string what;
};
std::map<const char*, Range>& ranges() {
    static std::map<const char*, Range> named;
    return named;
}
}  // namespace

std::size_t roundUp(std::size_t bytes) {
    const std::size_t page = pageSize();
    // With 4096-byte pages, 1 gives 4096, 4097 gives 8192, and 0 still gives one page.
    return bytes == 0 ? page : (bytes + page - 1) / page * page;
}

void name(const void* address, std::size_t bytes, std::string what) {
    ranges()[static_cast<const char*>(address)] = Range{bytes, std::move(what)};
}

void forget(const void* address) { ranges().erase(static_cast<const char*>(address)); }

std::string describe(const void* address) {
    const char* p = static_cast<const char*>(address);
    auto& named = ranges();
    // The first range starting after p; only the one before it can hold p, as ranges don't
    // overlap.
    auto it = named.upper_bound(p);
    if (it == named.begin()) return {};
    --it;
    if (p < it->first + it->second.bytes) return it->second.what;
    return {};
}

}  // namespace dedover::host::pages
