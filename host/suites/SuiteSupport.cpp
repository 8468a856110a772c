/*
 * Words the refusals of the handle lookups: each one records a violation through refuse() and
 * returns the error code that goes with it.
 */
#include "host/suites/SuiteSupport.h"

namespace dedover::host::suites {

AIErr unknownArt(const char* operation, AIArtHandle handle) {
    return refuse(operation, kBadHandleErr, "unknown art handle " + arg(handle));
}

// Needs an open document, which findPath ensures by finding `art` in it first.
AIErr notAPath(const char* operation, const Art& art) {
    return refuse(operation, kWrongArtTypeErr, "not a path: " + HostState::current().document->locator(art));
}

AIErr unknownLayer(const char* operation, AILayerHandle handle) {
    return refuse(operation, kBadHandleErr, "unknown layer handle " + arg(handle));
}

}  // namespace dedover::host::suites
