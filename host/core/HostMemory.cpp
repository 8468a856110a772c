#include "host/core/HostMemory.h"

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

void* HostMemory::allocateBlock(uint32_t size, std::string name) {
    Block block{freshBytes(size), std::move(name)};
    void* address = block.data.get();
    blocks_.emplace(address, std::move(block));
    return address;
}

bool HostMemory::freeBlock(void* block) { return blocks_.erase(block) != 0; }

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

AIMdMemoryHandle HostMemory::newHandle(const void* data, std::size_t size) {
    AIMdMemoryHandle handle = newHandle(size);
    if (size) std::memcpy(*handle, data, size);
    return handle;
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
