#include "host/core/GuardPages.h"

#include <windows.h>

#include <new>

namespace dedover::host::pages {

std::size_t pageSize() {
    static const std::size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return size;
}

void* map(std::size_t bytes) {
    void* p = VirtualAlloc(nullptr, roundUp(bytes), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!p) throw std::bad_alloc();
    return p;
}

void protect(void* address, std::size_t bytes, Access access) {
    const DWORD prot = access == Access::None ? PAGE_NOACCESS : access == Access::Read ? PAGE_READONLY : PAGE_READWRITE;
    DWORD old = 0;
    VirtualProtect(address, roundUp(bytes), prot, &old);
}

void unmap(void* address, std::size_t /*bytes*/) { VirtualFree(address, 0, MEM_RELEASE); }

}  // namespace dedover::host::pages
