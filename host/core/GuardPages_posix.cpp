/*
 * Maps, protects and releases whole pages with mmap and its relatives. Each function rounds the
 * size up itself, so a caller passes the same byte count to map and unmap. Twin pages are two
 * shared mappings of one anonymous memory file.
 */
#include "host/core/GuardPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace dedover::host::pages {

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* map(std::size_t bytes) {
    void* p = mmap(nullptr, roundUp(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void protect(void* address, std::size_t bytes, Access access) {
    const int prot = access == Access::None ? PROT_NONE : access == Access::Read ? PROT_READ : PROT_READ | PROT_WRITE;
    mprotect(address, roundUp(bytes), prot);
}

void unmap(void* address, std::size_t bytes) { munmap(address, roundUp(bytes)); }

TwinPages mapTwin(std::size_t bytes) {
    bytes = roundUp(bytes);
    const int fd = memfd_create("dedover-suite-tables", MFD_CLOEXEC);
    if (fd < 0) throw std::bad_alloc();
    TwinPages twin;
    // The new file is empty; it needs its full length first, since touching a mapping past the
    // file's end faults.
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        void* view = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
        void* writable = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // MAP_FAILED is not null, so only a real address is stored and a null half means it was
        // not mapped.
        if (view != MAP_FAILED) twin.view = view;
        if (writable != MAP_FAILED) twin.writable = writable;
    }
    // The mappings outlive the descriptor.
    close(fd);
    if (!twin.view || !twin.writable) {
        unmapTwin(twin, bytes);
        throw std::bad_alloc();
    }
    return twin;
}

void unmapTwin(const TwinPages& twin, std::size_t bytes) {
    if (twin.view) munmap(twin.view, roundUp(bytes));
    if (twin.writable) munmap(twin.writable, roundUp(bytes));
}

}  // namespace dedover::host::pages
