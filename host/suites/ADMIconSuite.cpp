// ADM Icon: pictures made from the plug-in's bitmaps. Every icon made is in
// the host's ledger (Holdings::icons) until the plug-in destroys it.
#include "host/dialogs/Icons.h"
#include "host/resources/ResourceSource.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <exception>

namespace dedover::host::suites {
namespace {

// The live icon behind `icon`; anything else is a violation of `operation`.
Icon* iconOf(const char* operation, ADMIconRef icon) {
    // The common lookup of the calls below, which return quietly on null since the violation is
    // already reported.
    Icon* found = IconStore::of(HostState::current()).find(icon);
    if (!found) violation(operation, "unknown icon " + arg(icon));
    return found;
}

// Makes an icon from a bitmap resource. Null is returned for every failure, but only a foreign
// plug-in reference is reported as a violation.
ADMIconRef HOSTAPI getFromResource(SPPluginRef plugin, int32_t iconID) {
    return tracedCall(kADMIconSuite, "GetFromResource", {plugin, iconID}, [&]() -> ADMIconRef {
        HostState& host = HostState::current();
        if (host.plugin && plugin != host.plugin) {
            violation("GetFromResource", "unknown plug-in reference " + arg(plugin));
            return nullptr;
        }
        // The range is checked before the cast, which would turn a negative id into a large one.
        if (!host.resources || iconID < 0 || iconID > 0xFFFF) return nullptr;
        try {
            auto bitmap = host.resources->bitmap(static_cast<uint32_t>(iconID));
            if (!bitmap) return nullptr;
            // The store takes over the pixels by move. Counting comes after add, so an exception
            // there leaves the ledger as it was.
            ADMIconRef icon = IconStore::of(host).add(std::move(*bitmap));
            ++host.holdings.icons;
            return icon;
        } catch (const std::exception&) {
            return nullptr;
        }
    });
}

void HOSTAPI destroy(ADMIconRef icon) {
    tracedCall(kADMIconSuite, "Destroy", {icon}, [&] {
        // Destroying null does nothing and is not reported.
        if (!icon) return;
        HostState& host = HostState::current();
        // An icon the store does not know must not reach the decrement, or the ledger would fall
        // below the number of live icons.
        if (!iconOf("Destroy", icon)) return;
        IconStore::of(host).destroy(icon);
        --host.holdings.icons;
    });
}

int32_t HOSTAPI getWidth(ADMIconRef icon) {
    return tracedCall(kADMIconSuite, "GetWidth", {icon}, [&]() -> int32_t {
        Icon* i = iconOf("GetWidth", icon);
        // An unknown icon measures 0, here and in getHeight.
        return i ? i->width() : 0;
    });
}

int32_t HOSTAPI getHeight(ADMIconRef icon) {
    return tracedCall(kADMIconSuite, "GetHeight", {icon}, [&]() -> int32_t {
        Icon* i = iconOf("GetHeight", icon);
        return i ? i->height() : 0;
    });
}

const ADMIconSuite1 kSuite = {
    getFromResource,
    destroy,
    getWidth,
    getHeight,
};

}  // namespace

// The table is a constant of static lifetime, so the pointer stays valid while the host runs.
const ADMIconSuite1* admIconSuite() { return &kSuite; }

}  // namespace dedover::host::suites
