/*
 * Hands out SP blocks and memory handles, and finds them again by address in two maps of live
 * memory. Both kinds are made by take(), which counts the bytes against the bound before
 * allocating, and end in give(), which checks the guards, returns the bytes to the bound and keeps
 * pages of their own mapped without access. An address not in its map is answered with false, 0 or
 * an empty name and never dereferenced.
 */
#include "host/core/HostMemory.h"

#include "host/core/GuardPages.h"
#include "host/core/MemoryBound.h"

#include <cstring>
#include <new>

namespace dedover::host {

namespace {
std::string sizeText(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }
}  // namespace

HostMemory::~HostMemory() {
    // Only live memory is given back here; what lies in freedPages_ was already taken off the
    // count by give().
    for (auto& [address, block] : blocks_) MemoryBound::give(block.bytes->size());
    for (auto& [handle, record] : handles_) MemoryBound::give(record->bytes->size());
}

std::unique_ptr<GuardedBytes> HostMemory::take(std::size_t size, bool ownPages, std::string what) {
    // Built before `what` is moved away below, because the catch needs it.
    const std::string request = "a request for " + sizeText(size) + " (" + what + ")";
    // Outside the try: a refusal here has counted nothing, so there is nothing for the catch to
    // give back.
    MemoryBound::take(size, request);
    try {
        auto bytes = std::make_unique<GuardedBytes>(size, ownPages, std::move(what));
        std::memset(bytes->data(), kFreshByte, size);
        return bytes;
    } catch (const std::bad_alloc&) {
        MemoryBound::give(size);
        MemoryBound::noteRefusal(request + ": the system had no memory for it");
        throw;
    }
}

void HostMemory::give(std::unique_ptr<GuardedBytes> bytes, const std::string& operation) {
    // Must come before retire(), after which the guards can no longer be read.
    const std::string damage = bytes->damage();
    if (!damage.empty() && onOverrun) onOverrun(operation, "the plug-in wrote " + damage + " before it was freed");
    MemoryBound::give(bytes->size());
    // Own pages stay mapped without access, so that a touch of freed memory faults.
    if (bytes->ownPages()) {
        bytes->retire();
        freedPages_.push_back(std::move(bytes));
    }
}

void* HostMemory::allocateBlock(uint32_t size, std::string name, bool guarded) {
    auto bytes = take(size, guarded, "the SP block \"" + name + "\"");
    void* address = bytes->data();
    blocks_.emplace(address, Block{std::move(bytes)});
    return address;
}

bool HostMemory::freeBlock(void* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return false;
    // Ownership leaves the map first, so the address is no longer live when give() reports an
    // overrun.
    std::unique_ptr<GuardedBytes> bytes = std::move(it->second.bytes);
    blocks_.erase(it);
    give(std::move(bytes), "FreeBlock");
    return true;
}

std::string HostMemory::blockName(const void* block) const {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return {};
    const std::string& what = it->second.bytes->what();  // the SP block "name"
    const std::size_t open = what.find('"');
    // Cuts between the first quote and the last character: for the SP block "globals" (22
    // characters) the quote is at 13, so 7 characters are taken from 14. Quotes inside a name
    // survive.
    return open == std::string::npos ? std::string() : what.substr(open + 1, what.size() - open - 2);
}

AIMdMemoryHandle HostMemory::newHandle(std::size_t size) {
    auto record = std::make_unique<HandleRecord>();
    record->bytes = take(size, guardPages_ && *guardPages_, "a memory handle's block");
    record->master = record->bytes->data();
    // The handle points into the heap record, so moving the unique_ptr into the map leaves it
    // valid.
    AIMdMemoryHandle handle = &record->master;
    handles_.emplace(handle, std::move(record));
    return handle;
}

AIMdMemoryHandle HostMemory::newHandle(const void* data, std::size_t size, bool matchList) {
    auto record = std::make_unique<HandleRecord>();
    record->bytes = take(size, guardPages_ && *guardPages_, matchList ? "a match list" : "a memory handle's block");
    // With size 0 `data` may be null, which memcpy does not allow.
    if (size) std::memcpy(record->bytes->data(), data, size);
    record->master = record->bytes->data();
    record->matchList = matchList;
    AIMdMemoryHandle handle = &record->master;
    handles_.emplace(handle, std::move(record));
    return handle;
}

bool HostMemory::isMatchList(AIMdMemoryHandle handle) const {
    auto it = handles_.find(handle);
    return it != handles_.end() && it->second->matchList;
}

bool HostMemory::disposeHandle(AIMdMemoryHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return false;
    std::unique_ptr<HandleRecord> record = std::move(it->second);
    handles_.erase(it);
    give(std::move(record->bytes), "MdMemoryDisposeHandle");
    return true;
}

std::size_t HostMemory::handleSize(AIMdMemoryHandle handle) const {
    auto it = handles_.find(handle);
    // 0 means either an unknown handle or a live one with an empty block.
    return it == handles_.end() ? 0 : it->second->bytes->size();
}

void HostMemory::adopt(AIMdMemoryHandle handle) {
    auto it = handles_.find(handle);
    if (it != handles_.end()) it->second->adopted = true;
}

bool HostMemory::isAdopted(AIMdMemoryHandle handle) const {
    auto it = handles_.find(handle);
    return it != handles_.end() && it->second->adopted;
}

void HostMemory::checkGuards(const std::string& operation, const std::string& request) {
    auto check = [&](GuardedBytes& bytes) {
        // Called even when onOverrun is unset; it also sets the guards again, so one overrun is
        // told once.
        const std::string damage = bytes.damage();
        if (!damage.empty() && onOverrun) onOverrun(operation, request + " wrote " + damage);
    };
    for (auto& [address, block] : blocks_) check(*block.bytes);
    for (auto& [handle, record] : handles_) check(*record->bytes);
}

}  // namespace dedover::host
