#include "host/core/HostMemory.h"

#include "host/core/GuardPages.h"

#include <cstring>

namespace dedover::host {

namespace {
std::unique_ptr<unsigned char[]> freshBytes(std::size_t size) {
    // At least one byte, so that every block has an address of its own.
    std::unique_ptr<unsigned char[]> data(new unsigned char[size ? size : 1]);
    std::memset(data.get(), HostMemory::kFreshByte, size ? size : 1);
    return data;
}
}  // namespace

HostMemory::~HostMemory() {
    for (auto& [address, block] : blocks_)
        if (block.guardedBytes) {
            pages::forget(address);
            pages::unmap(const_cast<void*>(address), block.guardedBytes);
        }
    for (const FreedPages& freed : freedPages_) {
        pages::forget(freed.address);
        pages::unmap(freed.address, freed.bytes);
    }
}

void* HostMemory::allocateBlock(uint32_t size, std::string name, bool guarded) {
    if (guarded) {
        const std::size_t bytes = pages::roundUp(size);
        void* address = pages::map(bytes);
        std::memset(address, kFreshByte, bytes);
        blocks_.emplace(address, Block{nullptr, std::move(name), bytes});
        return address;
    }
    Block block{freshBytes(size), std::move(name)};
    void* address = block.data.get();
    blocks_.emplace(address, std::move(block));
    return address;
}

bool HostMemory::freeBlock(void* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return false;
    if (it->second.guardedBytes) {
        pages::protect(block, it->second.guardedBytes, pages::Access::None);
        pages::name(block, it->second.guardedBytes, "the freed SP block \"" + it->second.name + "\"");
        freedPages_.push_back({block, it->second.guardedBytes});
    }
    blocks_.erase(it);
    return true;
}

std::string HostMemory::blockName(const void* block) const {
    auto it = blocks_.find(block);
    return it == blocks_.end() ? std::string() : it->second.name;
}

AIMdMemoryHandle HostMemory::newHandle(std::size_t size) {
    auto record = std::make_unique<HandleRecord>();
    record->data = freshBytes(size);
    record->size = size;
    record->master = record->data.get();
    AIMdMemoryHandle handle = &record->master;
    handles_.emplace(handle, std::move(record));
    return handle;
}

AIMdMemoryHandle HostMemory::newHandle(const void* data, std::size_t size, bool matchList) {
    AIMdMemoryHandle handle = newHandle(size);
    if (size) std::memcpy(*handle, data, size);
    handles_.find(handle)->second->matchList = matchList;
    return handle;
}

bool HostMemory::isMatchList(AIMdMemoryHandle handle) const {
    auto it = handles_.find(handle);
    return it != handles_.end() && it->second->matchList;
}

bool HostMemory::disposeHandle(AIMdMemoryHandle handle) { return handles_.erase(handle) != 0; }

std::size_t HostMemory::handleSize(AIMdMemoryHandle handle) const {
    auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : it->second->size;
}

void HostMemory::adopt(AIMdMemoryHandle handle) {
    auto it = handles_.find(handle);
    if (it != handles_.end()) it->second->adopted = true;
}

bool HostMemory::isAdopted(AIMdMemoryHandle handle) const {
    auto it = handles_.find(handle);
    return it != handles_.end() && it->second->adopted;
}

}  // namespace dedover::host
