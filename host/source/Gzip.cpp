/*
 * Decompresses and compresses whole gzip texts in memory with zlib. Both functions run the same
 * loop: hand zlib the next stretch of input and the free part of the output, work out from its
 * pointers how far each side got, and double the output when it is full. Decompression is held to
 * a byte bound and reports bad data as SvgError under the given name.
 */
#include "host/source/Gzip.h"

#include "host/source/SourceFile.h"
#include "host/source/SvgError.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace dedover::host::svg {

namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib's window bits, plus 16: a gzip wrapper
// zlib counts the bytes of a call in a uInt, so larger input or output is offered in stretches of
// at most this size.
constexpr std::size_t kStep = std::numeric_limits<uInt>::max() / 2;

}  // namespace

std::string gunzip(std::string_view bytes, std::size_t maxBytes, const std::string& name) {
    z_stream z{};
    if (inflateInit2(&z, kGzipWindow) != Z_OK) throw SvgError(name, "cannot decompress the file: out of memory");
    // Frees zlib's state on every way out, the throws included.
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};

    // One byte beyond the bound tells a drawing of exactly maxBytes from a larger one.
    const std::size_t limit = maxBytes + 1;
    std::string out;
    // A first guess of four times the input, within 4096 and the limit: 10,000 bytes get 40,000 if
    // the bound allows.
    out.resize(std::min(limit, std::max<std::size_t>(bytes.size() * 4, 4096)));
    std::size_t in = 0, produced = 0;
    while (true) {
        if (produced == out.size()) {
            if (out.size() >= limit) throw SvgError(name, tooLargeMessage(maxBytes, "the drawing, once decompressed,"));
            out.resize(std::min(limit, out.size() * 2));
        }
        // Set anew each round, since a resize may have moved the output.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + in));
        z.avail_in = static_cast<uInt>(std::min(bytes.size() - in, kStep));
        z.next_out = reinterpret_cast<Bytef*>(&out[produced]);
        z.avail_out = static_cast<uInt>(std::min(out.size() - produced, kStep));
        const int rc = inflate(&z, Z_NO_FLUSH);
        in = static_cast<std::size_t>(reinterpret_cast<const char*>(z.next_in) - bytes.data());
        produced = static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - out.data());
        if (produced > maxBytes) throw SvgError(name, tooLargeMessage(maxBytes, "the drawing, once decompressed,"));
        if (rc == Z_STREAM_END) {
            // Another member may follow; zero bytes padding the end are no member.
            if (std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(in), bytes.end(), [](char c) { return c == 0; }))
                break;
            // The next member's output is appended to what is there, and the bound applies to the
            // sum.
            if (inflateReset(&z) != Z_OK) throw SvgError(name, "cannot decompress the file: out of memory");
            continue;
        }
        // With all input taken and room left in the output, zlib has nothing more to give, yet the
        // end mark has not come. A full output proves nothing, as more may be waiting inside.
        if ((rc == Z_OK || rc == Z_BUF_ERROR) && in == bytes.size() && produced < out.size())
            throw SvgError(name, "the compressed data ends too soon (a .svgz file cut short?)");
        // Z_BUF_ERROR only means that no progress was possible this time; the next round brings
        // room or input.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw SvgError(name, std::string("the compressed data is damaged: ") + (z.msg ? z.msg : "unknown error"));
    }
    out.resize(produced);
    return out;
}

std::string gzip(std::string_view data) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};
    // The same bytes on every system: no time, no file name, "unknown" system.
    gz_header header{};
    header.os = 255;
    // Must come before the first deflate() call; zlib keeps the pointer, so header has to live as
    // long as the loop.
    deflateSetHeader(&z, &header);
    std::string out;
    std::size_t in = 0, produced = 0;
    // Usually enough for one round when the data fits in one step; otherwise the loop enlarges it.
    out.resize(deflateBound(&z, static_cast<uLong>(std::min(data.size(), kStep))) + 64);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (produced == out.size()) out.resize(out.size() * 2);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in));
        z.avail_in = static_cast<uInt>(std::min(data.size() - in, kStep));
        z.next_out = reinterpret_cast<Bytef*>(&out[produced]);
        z.avail_out = static_cast<uInt>(std::min(out.size() - produced, kStep));
        // True once the rest of the data fits in this call, and from then on, as zlib wants
        // Z_FINISH repeated until the stream ends. Empty data finishes at once and still gives a
        // valid gzip member.
        const bool last = data.size() - in == z.avail_in;
        rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        in = static_cast<std::size_t>(reinterpret_cast<const char*>(z.next_in) - data.data());
        produced = static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - out.data());
        if (rc == Z_STREAM_ERROR) throw std::logic_error("deflate refused its state");
    }
    out.resize(produced);
    return out;
}

}  // namespace dedover::host::svg
