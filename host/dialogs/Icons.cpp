/*
 * Owns the icons in a map keyed by their references, so a reference is looked up by value and
 * never followed to check it.
 */
#include "host/dialogs/Icons.h"

#include "host/core/HostState.h"

namespace dedover::host {

ADMIconRef IconStore::add(Bitmap bitmap) {
    // Allocated on its own because the reference is the icon's address, which must not change when
    // ownership moves into the map.
    auto icon = std::make_unique<Icon>(std::move(bitmap));
    ADMIconRef ref = icon->ref();
    live_[ref] = std::move(icon);
    return ref;
}

Icon* IconStore::find(ADMIconRef ref) {
    auto it = live_.find(ref);
    return it == live_.end() ? nullptr : it->second.get();
}

bool IconStore::destroy(ADMIconRef ref) { return live_.erase(ref) > 0; }

IconStore& IconStore::of(HostState& host) {
    if (!host.icons) host.icons = std::make_shared<IconStore>();
    return *host.icons;
}

}  // namespace dedover::host
