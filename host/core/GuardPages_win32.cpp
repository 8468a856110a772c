/*
 * Maps, protects and releases whole pages with the Win32 virtual memory calls. Twin pages are two
 * views of one mapping object, and each view keeps that object alive once its handle is closed.
 */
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
    // VirtualProtect fails without a place to store the old protection, even though it is not used
    // here.
    DWORD old = 0;
    VirtualProtect(address, roundUp(bytes), prot, &old);
}

// MEM_RELEASE demands size 0 and the very address map() returned, and frees the whole reservation.
void unmap(void* address, std::size_t /*bytes*/) { VirtualFree(address, 0, MEM_RELEASE); }

TwinPages mapTwin(std::size_t bytes) {
    bytes = roundUp(bytes);
    // INVALID_HANDLE_VALUE asks for memory backed by the paging file rather than by a file on
    // disk.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes), nullptr);
    if (!mapping) throw std::bad_alloc();
    TwinPages twin;
    twin.view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, bytes);
    twin.writable = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, bytes);
    CloseHandle(mapping);  // the views keep the mapping
    if (!twin.view || !twin.writable) {
        // One view may have succeeded; unmapTwin skips the null one.
        unmapTwin(twin, bytes);
        throw std::bad_alloc();
    }
    return twin;
}

void unmapTwin(const TwinPages& twin, std::size_t /*bytes*/) {
    if (twin.view) UnmapViewOfFile(twin.view);
    if (twin.writable) UnmapViewOfFile(twin.writable);
}

}  // namespace dedover::host::pages
