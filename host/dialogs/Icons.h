// Icons the plug-in made from its bitmaps with ADM Icon's GetFromResource.
// Each lives until the plug-in destroys it, in the IconStore of the running
// host (HostState::icons); the references are checked, so a stale or foreign
// one is refused rather than followed.
#pragma once

#include "HostInterface.h"
#include "host/resources/ResourceTypes.h"

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

namespace dedover::host {

class Icon {
public:
    explicit Icon(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}
    ADMIconRef ref() { return reinterpret_cast<ADMIconRef>(this); }
    int32_t width() const { return bitmap_.width; }
    int32_t height() const { return bitmap_.height < 0 ? -bitmap_.height : bitmap_.height; }
    const Bitmap& bitmap() const { return bitmap_; }

private:
    Bitmap bitmap_;
};

struct HostState;

class IconStore {
public:
    // Takes ownership; the icon stays alive until destroy().
    ADMIconRef add(Bitmap bitmap);
    // The live icon behind `ref`, or null.
    Icon* find(ADMIconRef ref);
    // Frees the icon; false when `ref` is no live icon.
    bool destroy(ADMIconRef ref);
    // Icons made and not destroyed.
    std::size_t size() const { return live_.size(); }

    // The store of `host`, made on first use.
    static IconStore& of(HostState& host);

private:
    std::map<ADMIconRef, std::unique_ptr<Icon>> live_;
};

}  // namespace dedover::host
