#include "host/dialogs/Icons.h"

#include <map>
#include <memory>

namespace dedover::host::icons {

namespace {
std::map<ADMIconRef, std::unique_ptr<Icon>>& live() {
    static std::map<ADMIconRef, std::unique_ptr<Icon>> icons;
    return icons;
}
}  // namespace

ADMIconRef add(Bitmap bitmap) {
    auto icon = std::make_unique<Icon>(std::move(bitmap));
    ADMIconRef ref = icon->ref();
    live()[ref] = std::move(icon);
    return ref;
}

Icon* find(ADMIconRef ref) {
    auto it = live().find(ref);
    return it == live().end() ? nullptr : it->second.get();
}

bool destroy(ADMIconRef ref) { return live().erase(ref) > 0; }

std::size_t liveCount() { return live().size(); }

}  // namespace dedover::host::icons
