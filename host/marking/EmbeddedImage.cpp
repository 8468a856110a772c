#include "host/marking/EmbeddedImage.h"

#include <cctype>
#include <cstddef>
#include <string>

namespace dedover::host::svg {

namespace {

// Base64 decoded on demand, from the front: a header is read without
// decoding the image data behind it.
class Base64Stream {
public:
    explicit Base64Stream(std::string_view text) : text_(text) {}

    // The next byte; false at the end of the data (or at a character that is not base64).
    bool next(unsigned char& byte) {
        while (have_ < 8) {
            int value = -1;
            while (at_ < text_.size() && value < 0) {
                const char c = text_[at_++];
                if (std::isspace(static_cast<unsigned char>(c))) continue;
                value = decode(c);
                if (value < 0) {
                    at_ = text_.size();  // '=' or anything else: the data ends
                    return false;
                }
            }
            if (value < 0) return false;
            bits_ = (bits_ << 6) | static_cast<std::uint32_t>(value);
            have_ += 6;
        }
        have_ -= 8;
        byte = static_cast<unsigned char>((bits_ >> have_) & 0xFF);
        return true;
    }

    bool read(unsigned char* into, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (!next(into[i])) return false;
        return true;
    }

    bool skip(std::size_t n) {
        unsigned char byte;
        for (std::size_t i = 0; i < n; ++i)
            if (!next(byte)) return false;
        return true;
    }

private:
    static int decode(char c) {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::uint32_t bits_ = 0;
    int have_ = 0;
};

std::uint32_t bigEndian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// JPEG: markers and their segments up to a start of frame (SOF0..SOF15 but
// DHT, JPG and DAC), which holds the height and the width.
std::optional<ImageSize> jpegSize(Base64Stream& data) {
    for (;;) {
        unsigned char marker[2];
        if (!data.read(marker, 1)) return std::nullopt;
        if (marker[0] != 0xFF) return std::nullopt;
        do
            if (!data.read(marker + 1, 1)) return std::nullopt;
        while (marker[1] == 0xFF);  // fill bytes
        const unsigned char m = marker[1];
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no segment
        if (m == 0xD9 || m == 0xDA) return std::nullopt;                     // image data before any frame
        unsigned char length[2];
        if (!data.read(length, 2)) return std::nullopt;
        const std::uint32_t size = bigEndian(length, 2);
        if (size < 2) return std::nullopt;
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            unsigned char frame[5];
            if (!data.read(frame, sizeof frame)) return std::nullopt;
            return ImageSize{bigEndian(frame + 3, 2), bigEndian(frame + 1, 2)};
        }
        if (!data.skip(size - 2)) return std::nullopt;
    }
}

}  // namespace

std::optional<ImageSize> embeddedImageSize(std::string_view uri) {
    std::size_t at = 0;
    while (at < uri.size() && std::isspace(static_cast<unsigned char>(uri[at]))) ++at;
    uri.remove_prefix(at);
    if (uri.size() < 5) return std::nullopt;
    std::string scheme(uri.substr(0, 5));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "data:") return std::nullopt;
    const std::size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string header(uri.substr(5, comma - 5));
    for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (header.size() < 7 || header.compare(header.size() - 7, 7, ";base64") != 0) return std::nullopt;

    Base64Stream data(uri.substr(comma + 1));
    unsigned char head[24];
    if (!data.read(head, 3)) return std::nullopt;
    if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N') {  // signature, IHDR's length and type, width, height
        if (!data.read(head + 3, 21)) return std::nullopt;
        if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
        return ImageSize{bigEndian(head + 16, 4), bigEndian(head + 20, 4)};
    }
    if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') {  // "GIF89a", then the logical screen's width and height
        if (!data.read(head + 3, 7)) return std::nullopt;
        return ImageSize{std::uint32_t(head[6]) | std::uint32_t(head[7]) << 8, std::uint32_t(head[8]) | std::uint32_t(head[9]) << 8};
    }
    if (head[0] == 0xFF && head[1] == 0xD8) {
        Base64Stream jpeg(uri.substr(comma + 1));
        return jpegSize(jpeg);
    }
    return std::nullopt;
}

}  // namespace dedover::host::svg
