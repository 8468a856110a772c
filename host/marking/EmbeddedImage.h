// The pixel size of an image embedded in a drawing as a data URI, read from
// the image's header (PNG IHDR, GIF logical screen, JPEG start of frame)
// without decoding the image: what a renderer would allocate for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dedover::host::svg {

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t pixels() const { return std::uint64_t(width) * height; }
};

// The size of the image in a `data:` URI with base64 data (whitespace
// inside it skipped, as the renderer skips it); nothing for another URI, a
// data URI that is not base64, or data that is not a PNG, GIF or JPEG whose
// header says its size.
std::optional<ImageSize> embeddedImageSize(std::string_view uri);

}  // namespace dedover::host::svg
