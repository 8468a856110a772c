// SP Blocks: host memory that outlives the plug-in module's unloading.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kSPBlocksSuite;

AIErr HOSTAPI allocateBlock(uint32_t size, const char* debugName, void** block) {
    return hostCall(kSuite, "AllocateBlock", {size, debugName}, [&]() -> AIErr {
        if (!block) return nullArgument("AllocateBlock", "block");
        *block = nullptr;  // what a failure to allocate (std::bad_alloc) leaves
        HostState& host = HostState::current();
        *block = host.memory.allocateBlock(size, debugName ? debugName : "", host.guardPages);
        // Reached only when the allocation returned; a std::bad_alloc skips it, so the count
        // covers just the blocks handed out.
        ++host.holdings.blocks;
        return kNoErr;
    }, [&](AIErr) {
        // This handler runs apart from the null check in the body, so it has to test block itself.
        if (block) *block = nullptr;
    });
}

AIErr HOSTAPI freeBlock(void* block) {
    return hostCall(kSuite, "FreeBlock", {block}, [&]() -> AIErr {
        // Freeing null succeeds without touching the count, as with the C library's free.
        if (!block) return kNoErr;
        HostState& host = HostState::current();
        // The count drops only after the memory has accepted the block, so freeing a block twice
        // is refused and lowers the count once.
        if (!host.memory.freeBlock(block))
            return refuse("FreeBlock", kBadHandleErr, "not a live block: " + arg(block));
        --host.holdings.blocks;
        return kNoErr;
    });
}

const SPBlocksSuite kTable = {allocateBlock, freeBlock};

}  // namespace

const SPBlocksSuite* blocksSuite() { return &kTable; }

}  // namespace dedover::host::suites
