// AI MdMemory: handles the host hands out (parameter blocks, match lists).
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIMdMemorySuite;

AIErr HOSTAPI newHandle(uint32_t size, AIMdMemoryHandle* handle) {
    return hostCall(kSuite, "MdMemoryNewHandle", {size}, [&]() -> AIErr {
        if (!handle) return nullArgument("MdMemoryNewHandle", "handle");
        *handle = nullptr;  // what a failure to allocate (std::bad_alloc) leaves
        HostState& host = HostState::current();
        *handle = host.memory.newHandle(size);
        // Counted after newHandle has returned, so a failed allocation leaves the count as it was.
        ++host.holdings.memoryHandles;
        return kNoErr;
    }, [&](AIErr) {
        if (handle) *handle = nullptr;
    });
}

AIErr HOSTAPI disposeHandle(AIMdMemoryHandle handle) {
    return hostCall(kSuite, "MdMemoryDisposeHandle", {handle}, [&]() -> AIErr {
        HostState& host = HostState::current();
        // Null is an error here, unlike in FreeBlock, where it is accepted.
        if (!handle) return refuse("MdMemoryDisposeHandle", kBadHandleErr, "null handle");
        // Whether the handle is live is settled before the memory is asked if it is adopted or a
        // match list.
        if (!host.memory.isHandle(handle))
            return refuse("MdMemoryDisposeHandle", kBadHandleErr, "not a live handle: " + arg(handle));
        if (host.memory.isAdopted(handle))
            return refuse("MdMemoryDisposeHandle", kBadHandleErr, "the host keeps this handle: " + arg(handle));
        // The kind is asked while the handle is still live, ahead of disposeHandle. Match lists
        // are counted apart from handles made by MdMemoryNewHandle, so the counter lowered must be
        // the one that was raised.
        if (host.memory.isMatchList(handle)) --host.holdings.matchLists;
        else --host.holdings.memoryHandles;
        host.memory.disposeHandle(handle);
        return kNoErr;
    });
}

const AIMdMemorySuite kTable = {newHandle, disposeHandle};

}  // namespace

const AIMdMemorySuite* mdMemorySuite() { return &kTable; }

}  // namespace dedover::host::suites
