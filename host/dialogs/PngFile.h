// Writes a picture as a PNG file: 8-bit RGB, no interlace. The image data is
// kept uncompressed (stored deflate blocks), which every PNG reader accepts;
// screenshots of small dialogs stay small enough that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dedover::host {

// `rgb` holds `height` rows of `width` pixels, top row first, three bytes
// (red, green, blue) per pixel. Throws std::invalid_argument when the sizes
// do not match, std::runtime_error naming the file when it cannot be written.
void writePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);

// The same, as the bytes of the file.
std::vector<uint8_t> encodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);

}  // namespace dedover::host
