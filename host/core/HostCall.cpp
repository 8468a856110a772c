/*
 * Turns exceptions from the hook or a body into violation entries and error codes, for the call
 * templates.
 */
#include "host/core/HostCall.h"

namespace dedover::host::detail {

void callBeforeCallHook(HostState& host, const char* operation) {
    try {
        // A throwing hook does not stop the call: watchedCall still runs the body afterwards.
        host.beforeCall(operation);
    } catch (const std::exception& e) {
        host.violation(operation, std::string("the beforeCall hook threw: ") + e.what());
    } catch (...) {
        host.violation(operation, "the beforeCall hook threw");
    }
}

AIErr outOfMemory(const char* operation) {
    MemoryBound::noteRefusal(std::string("memory for ") + operation);
    return kOutOfMemoryErr;
}

AIErr hostFailure(HostState& host, const char* operation, const std::exception& e) {
    reportHostFailure(host, operation, e);
    return kHostFaultErr;
}

}  // namespace dedover::host::detail
