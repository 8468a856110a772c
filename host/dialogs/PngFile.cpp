/*
 * Builds a complete PNG in memory from rows of RGB bytes and, on request, stores those bytes in a
 * file. encodePng checks the sizes, puts a filter byte before each row, wraps the rows in a zlib
 * stream and frames header, image data and end mark as chunks. Lengths and checksums are worked
 * out from buffers that are already complete, so nothing is patched afterwards.
 */
#include "host/dialogs/PngFile.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace dedover::host {

namespace {

// Table-driven CRC-32, one byte per step. The value is inverted on entry and on return, so a
// previous result passed as `crc` continues that checksum over further bytes.
uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG wants it: 0x01020304 is appended as 01 02 03 04.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putU32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x78, 0x01};
    std::size_t pos = 0;
    // Runs at least once, so that empty input still gets a final block.
    do {
        // A stored block holds its length in 16 bits: 70000 bytes become blocks of 65535 and 4465.
        const std::size_t n = std::min<std::size_t>(data.size() - pos, 0xFFFF);
        const bool last = pos + n == data.size();
        out.push_back(last ? 1 : 0);
        // The length and its complement, low byte first: 4465 (0x1171) gives 71 11 8E EE.
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n & 0xFF));
        out.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                   data.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < data.size());
    uint32_t a = 1, b = 0;  // Adler-32
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putU32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
    // The upper limit also keeps the image data's length well within the 32 bits of a chunk
    // length.
    if (width == 0 || height == 0 || width > 0x4000 || height > 0x4000)
        throw std::invalid_argument("PNG size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is not supported");
    const std::size_t rowBytes = std::size_t{width} * 3;
    if (rgb.size() != rowBytes * height)
        throw std::invalid_argument("PNG pixels: " + std::to_string(rgb.size()) + " bytes for " +
                                    std::to_string(width) + " x " + std::to_string(height) + " RGB");
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putU32(header, width);
    putU32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    putChunk(out, "IHDR", header);
    std::vector<uint8_t> scanlines;
    // One extra byte per row: 2 x 2 pixels take 14 bytes.
    scanlines.reserve((rowBytes + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        scanlines.push_back(0);  // filter type None
        const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * y);
        scanlines.insert(scanlines.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    putChunk(out, "IDAT", zlibStored(scanlines));
    putChunk(out, "IEND", {});
    return out;
}

void writePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
    const std::vector<uint8_t> bytes = encodePng(width, height, rgb);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so the test below also catches a write that fails only then, as well as a
    // failed open.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace dedover::host
