// The memory the host hands out: SP blocks (AllocateBlock/FreeBlock) and
// MdMemory handles (parameter blocks, match lists). A handle is the address
// of the host's master pointer to the block, so the block is *handle.
//
// New memory is filled with kFreshByte, not zeros, so that a plug-in that
// forgets to clear what it allocates shows it. Everything still allocated is
// freed when the HostMemory goes away.
#pragma once

#include "HostTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace dedover::host {

class HostMemory {
public:
    static constexpr unsigned char kFreshByte = 0xA5;

    HostMemory() = default;
    HostMemory(const HostMemory&) = delete;
    HostMemory& operator=(const HostMemory&) = delete;

    // --- SP blocks
    void* allocateBlock(uint32_t size, std::string name);
    // False when `block` is not a live block (nothing is freed then).
    bool freeBlock(void* block);
    bool isBlock(const void* block) const { return blocks_.count(block) != 0; }
    // Name given at allocation ("" when unknown).
    std::string blockName(const void* block) const;

    // --- MdMemory handles
    AIMdMemoryHandle newHandle(std::size_t size);
    // A handle whose block is a copy of `size` bytes at `data`.
    AIMdMemoryHandle newHandle(const void* data, std::size_t size);
    // False when `handle` is not a live handle (nothing is freed then).
    bool disposeHandle(AIMdMemoryHandle handle);
    bool isHandle(AIMdMemoryHandle handle) const { return handles_.count(handle) != 0; }
    std::size_t handleSize(AIMdMemoryHandle handle) const;
    std::size_t handleCount() const { return handles_.size(); }

    // The host keeps the handle for itself (e.g. a filter's parameter block):
    // it no longer counts as held by the plug-in.
    void adopt(AIMdMemoryHandle handle);
    bool isAdopted(AIMdMemoryHandle handle) const;

private:
    struct Block {
        std::unique_ptr<unsigned char[]> data;
        std::string name;
    };
    struct HandleRecord {
        void* master = nullptr;  // what the handle points to
        std::unique_ptr<unsigned char[]> data;
        std::size_t size = 0;
        bool adopted = false;
    };

    std::map<const void*, Block> blocks_;
    std::map<AIMdMemoryHandle, std::unique_ptr<HandleRecord>> handles_;
};

}  // namespace dedover::host
