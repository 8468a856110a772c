// POSIX backend of CharsetPlatform.h: iconv.
#include "host/source/CharsetPlatform.h"

#include <iconv.h>

#include <cerrno>

namespace dedover::host::svg::platform {

namespace {

Conversion convert(std::string_view in, const char* to, const char* from) {
    Conversion out;
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out.status = Conversion::Status::UnknownEncoding;
        return out;
    }
    std::string& text = out.text;
    // Half as much again plus 16 is a first guess; the 16 keeps the buffer non-empty, so the
    // doubling below makes progress even from empty input. Ten input bytes start with 31.
    text.resize(in.size() + in.size() / 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size(), done = 0;
    bool flushed = false;
    while (true) {
        char* dst = &text[done];
        std::size_t dstLeft = text.size() - done;
        // A last call without input writes what a stateful encoding still owes.
        const std::size_t rc = srcLeft ? iconv(cd, &src, &srcLeft, &dst, &dstLeft) : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        // Saved at once, before a later call can change errno.
        const int error = errno;
        // Kept as an offset because resizing may move the buffer; src needs no such care, as iconv
        // advances it through input that stays put.
        done = static_cast<std::size_t>(dst - text.data());
        if (rc != static_cast<std::size_t>(-1)) {
            // Used-up input is not the end: flushed sends the loop round once more, so that a
            // flushing call has succeeded before it stops.
            if (srcLeft == 0 && flushed) break;
            if (srcLeft == 0) flushed = true;
            continue;
        }
        if (error == E2BIG) {
            text.resize(text.size() * 2);
            continue;
        }
        out.status = Conversion::Status::Invalid;  // EILSEQ, or EINVAL: a sequence cut off at the end
        out.invalidAt = static_cast<std::size_t>(src - in.data());
        break;
    }
    iconv_close(cd);
    text.resize(done);
    return out;
}

}  // namespace

Conversion toUtf8(std::string_view bytes, const std::string& encoding) { return convert(bytes, "UTF-8", encoding.c_str()); }

Conversion fromUtf8(std::string_view text, const std::string& encoding) { return convert(text, encoding.c_str(), "UTF-8"); }

}  // namespace dedover::host::svg::platform
