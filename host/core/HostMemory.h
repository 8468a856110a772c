// The memory the host hands out: SP blocks (AllocateBlock/FreeBlock) and
// MdMemory handles (parameter blocks, match lists). A handle is the address
// of the host's master pointer to the block, so the block is *handle.
//
// New memory is filled with kFreshByte, not zeros, so that a plug-in that
// forgets to clear what it allocates shows it. Every block and handle has
// guard bytes before and after it (GuardedBytes.h), checked at every free
// and whenever the host asks (after each request): a write past either end
// is reported, naming the block, its size and the call. The memory counts
// against the process's MemoryBound. Everything still allocated is freed
// when the HostMemory goes away.
#pragma once

#include "HostTypes.h"
#include "host/core/GuardedBytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dedover::host {

class HostMemory {
public:
    static constexpr unsigned char kFreshByte = 0xA5;

    // `guardPages`, when given, says whether memory handles get pages of
    // their own (as guarded blocks do); it is read at each allocation.
    explicit HostMemory(const bool* guardPages = nullptr) : guardPages_(guardPages) {}
    HostMemory(const HostMemory&) = delete;
    HostMemory& operator=(const HostMemory&) = delete;

    ~HostMemory();

    // Where a write past a block's ends is told: the call that found it
    // ("FreeBlock", "PluginMain") and what was written. Unset: not told.
    std::function<void(const std::string& operation, const std::string& why)> onOverrun;

    // --- SP blocks
    // A guarded block has pages of its own, between pages without access;
    // once freed, they stay mapped with no access until the HostMemory goes
    // away, so that a touch of the freed block faults.
    void* allocateBlock(uint32_t size, std::string name, bool guarded = false);
    // False when `block` is not a live block (nothing is freed then).
    bool freeBlock(void* block);
    bool isBlock(const void* block) const { return blocks_.count(block) != 0; }
    // Name given at allocation ("" when unknown).
    std::string blockName(const void* block) const;

    // --- MdMemory handles
    AIMdMemoryHandle newHandle(std::size_t size);
    // A handle whose block is a copy of `size` bytes at `data`; a match list
    // when `matchList` says so (counted apart in the host's ledger).
    AIMdMemoryHandle newHandle(const void* data, std::size_t size, bool matchList = false);
    bool isMatchList(AIMdMemoryHandle handle) const;
    // False when `handle` is not a live handle (nothing is freed then).
    bool disposeHandle(AIMdMemoryHandle handle);
    bool isHandle(AIMdMemoryHandle handle) const { return handles_.count(handle) != 0; }
    std::size_t handleSize(AIMdMemoryHandle handle) const;
    std::size_t handleCount() const { return handles_.size(); }

    // The host keeps the handle for itself (e.g. a filter's parameter block):
    // it no longer counts as held by the plug-in.
    void adopt(AIMdMemoryHandle handle);
    bool isAdopted(AIMdMemoryHandle handle) const;

    // Checks the guard bytes of every live block and handle; each overrun
    // found is told to onOverrun as `operation` with "<request> wrote ...",
    // and the guards are set again.
    void checkGuards(const std::string& operation, const std::string& request);

private:
    struct Block {
        std::unique_ptr<GuardedBytes> bytes;
    };
    struct HandleRecord {
        void* master = nullptr;  // what the handle points to
        std::unique_ptr<GuardedBytes> bytes;
        bool adopted = false;
        bool matchList = false;
    };

    std::unique_ptr<GuardedBytes> take(std::size_t size, bool ownPages, std::string what);
    void give(std::unique_ptr<GuardedBytes> bytes, const std::string& operation);

    const bool* guardPages_;
    std::map<const void*, Block> blocks_;
    std::vector<std::unique_ptr<GuardedBytes>> freedPages_;
    std::map<AIMdMemoryHandle, std::unique_ptr<HandleRecord>> handles_;
};

}  // namespace dedover::host
