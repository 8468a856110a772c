// Memory pages whose access the host can take away: suite tables on
// read-only pages, freed SP blocks with no access at all, so that a plug-in
// that writes into a table or touches freed memory faults at the spot.
// One backend per platform: GuardPages_posix.cpp (mmap/mprotect),
// GuardPages_win32.cpp (VirtualAlloc/VirtualProtect).
#pragma once

#include <cstddef>
#include <string>

namespace dedover::host::pages {

enum class Access { None, Read, ReadWrite };

// The platform's page size.
std::size_t pageSize();
// `bytes` rounded up to whole pages.
std::size_t roundUp(std::size_t bytes);
// Fresh pages, readable and writable. Throws std::bad_alloc when there are none.
void* map(std::size_t bytes);
void protect(void* address, std::size_t bytes, Access access);
void unmap(void* address, std::size_t bytes);

// The same fresh pages seen twice: read-only at `view`, writable at
// `writable`. The host writes through the one what the plug-in reads
// through the other, with no change of protection in between.
struct TwinPages {
    void* view = nullptr;
    void* writable = nullptr;
};
TwinPages mapTwin(std::size_t bytes);
void unmapTwin(const TwinPages& pages, std::size_t bytes);

// Guarded ranges are named, so that a fault in one can be explained: the
// crash report of a validator check names what the plug-in touched.
void name(const void* address, std::size_t bytes, std::string what);
void forget(const void* address);
// What `address` lies in ("" when no guarded range holds it). Meant for a
// fault handler that is about to end the process.
std::string describe(const void* address);

}  // namespace dedover::host::pages
