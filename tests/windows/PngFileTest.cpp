// The PNG files the Windows dialog backend saves its screenshots in, taken
// apart again: chunk framing and checksums, the stored deflate stream and
// the pixel rows.
#include "host/dialogs/PngFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dedover::test {
namespace {

using Bytes = std::vector<uint8_t>;

// PNG stores its numbers big-endian: the bytes 00 00 01 2C give 300. at() throws past the end, so
// a short file fails the test instead of being read beyond its data.
uint32_t be32(const Bytes& b, std::size_t at) {
    return (uint32_t{b.at(at)} << 24) | (uint32_t{b.at(at + 1)} << 16) | (uint32_t{b.at(at + 2)} << 8) | b.at(at + 3);
}

// CRC-32 bit by bit, as the PNG standard's sample code computes it.
uint32_t slowCrc(const uint8_t* data, std::size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // xored in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

struct Chunk {
    std::string type;
    Bytes data;
};

std::vector<Chunk> chunksOf(const Bytes& png) {
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), signature);
    std::vector<Chunk> out;
    std::size_t at = 8;
    while (at < png.size()) {
        // The length counts the data alone; with the length field, the type and the checksum, 4
        // bytes each, a chunk takes 12 + length bytes.
        const uint32_t length = be32(png, at);
        Chunk c{std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
                Bytes(png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + length))};
        // The checksum covers the type and the data but not the length field, hence the start at
        // at + 4 and the size length + 4.
        EXPECT_EQ(be32(png, at + 8 + length), slowCrc(png.data() + at + 4, length + 4)) << c.type;
        out.push_back(std::move(c));
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    return out;
}

// Inflates a zlib stream made of stored blocks only, checking its Adler-32.
Bytes inflateStored(const Bytes& z) {
    // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x78 0x01 is
    // 30721 = 31 * 991.
    EXPECT_EQ((z.at(0) * 256 + z.at(1)) % 31, 0) << "zlib header check";
    Bytes out;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        const uint8_t header = z.at(at);
        last = header & 1;
        EXPECT_EQ(header >> 1, 0) << "not a stored block";
        // Stored blocks keep their length and its complement little-endian, unlike the numbers of
        // PNG and the Adler-32 at the end. The data follows the 5 bytes of header, length and
        // complement.
        const uint16_t len = static_cast<uint16_t>(z.at(at + 1) | (z.at(at + 2) << 8));
        const uint16_t nlen = static_cast<uint16_t>(z.at(at + 3) | (z.at(at + 4) << 8));
        EXPECT_EQ(static_cast<uint16_t>(~len), nlen);
        out.insert(out.end(), z.begin() + static_cast<long>(at) + 5, z.begin() + static_cast<long>(at) + 5 + len);
        at += 5 + len;
    }
    // a starts at 1 and sums the bytes, b sums the values of a. For the single byte 5 both end as
    // 6, and the checksum is 0x00060006.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : out) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(be32(z, at), (b << 16) | a);
    EXPECT_EQ(at + 4, z.size());
    return out;
}

TEST(PngFile, HeaderAndRowsReadBackForSmallAndMultiBlockPictures) {
    struct Size {
        uint32_t width, height;
    };
    // A stored block holds at most 65535 bytes, and 300 x 120 makes 120 rows of 901 bytes, 108120
    // in all.
    for (Size s : {Size{3, 2}, Size{1, 1}, Size{300, 120}}) {  // 300 x 120 needs two stored blocks
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        Bytes rgb(std::size_t{s.width} * s.height * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
        const std::vector<Chunk> chunks = chunksOf(host::encodePng(s.width, s.height, rgb));
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(be32(chunks[0].data, 0), s.width);
        EXPECT_EQ(be32(chunks[0].data, 4), s.height);
        // 8 bits a channel, colour type 2 (RGB), then 0 for compression, filter method and
        // interlacing.
        EXPECT_EQ(Bytes(chunks[0].data.begin() + 8, chunks[0].data.end()), (Bytes{8, 2, 0, 0, 0}));
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        EXPECT_TRUE(chunks[2].data.empty());

        const Bytes scanlines = inflateStored(chunks[1].data);
        const std::size_t row = std::size_t{s.width} * 3;
        // A filter byte precedes the pixels of each row: 3 x 2 gives (9 + 1) * 2 = 20 bytes.
        ASSERT_EQ(scanlines.size(), (row + 1) * s.height);
        for (uint32_t y = 0; y < s.height; ++y) {
            EXPECT_EQ(scanlines[y * (row + 1)], 0) << "filter of row " << y;
            EXPECT_TRUE(std::equal(rgb.begin() + static_cast<long>(y * row), rgb.begin() + static_cast<long>((y + 1) * row),
                                   scanlines.begin() + static_cast<long>(y * (row + 1) + 1)))
                << "row " << y;
        }
    }
}

TEST(PngFile, RefusesPixelsThatDoNotMatchTheSize) {
    // 2 x 2 pixels need 12 bytes, so 11 is one short. In the next case the empty pixels do match 0
    // x 1, and it is the zero width that must be refused.
    EXPECT_THROW(host::encodePng(2, 2, Bytes(11)), std::invalid_argument);
    EXPECT_THROW(host::encodePng(0, 1, Bytes{}), std::invalid_argument);
    EXPECT_THROW(host::writePng("/nonexistent-dir/x.png", 1, 1, Bytes(3)), std::runtime_error);
}

}  // namespace
}  // namespace dedover::test
