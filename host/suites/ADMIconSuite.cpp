// ADM Icon: pictures made from the plug-in's bitmaps.
#include "host/core/HostCall.h"
#include "host/dialogs/Icons.h"
#include "host/resources/ResourceSource.h"
#include "host/suites/SuiteTables.h"

#include <exception>

namespace dedover::host::suites {
namespace {

ADMIconRef HOSTAPI getFromResource(SPPluginRef plugin, int32_t iconID) {
    return tracedCall(kADMIconSuite, "GetFromResource", {plugin, iconID}, [&]() -> ADMIconRef {
        HostState& host = HostState::current();
        if (!host.resources || iconID < 0 || iconID > 0xFFFF) return nullptr;
        if (host.plugin && plugin != host.plugin) return nullptr;
        try {
            auto bitmap = host.resources->bitmap(static_cast<uint32_t>(iconID));
            return bitmap ? icons::add(std::move(*bitmap)) : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    });
}

void HOSTAPI destroy(ADMIconRef icon) {
    tracedCall(kADMIconSuite, "Destroy", {icon}, [&] { icons::destroy(icon); });
}

int32_t HOSTAPI getWidth(ADMIconRef icon) {
    return tracedCall(kADMIconSuite, "GetWidth", {icon}, [&]() -> int32_t {
        Icon* i = icons::find(icon);
        return i ? i->width() : 0;
    });
}

int32_t HOSTAPI getHeight(ADMIconRef icon) {
    return tracedCall(kADMIconSuite, "GetHeight", {icon}, [&]() -> int32_t {
        Icon* i = icons::find(icon);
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

const ADMIconSuite1* admIconSuite() { return &kSuite; }

}  // namespace dedover::host::suites
