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

}  // namespace dedover::host::pages
