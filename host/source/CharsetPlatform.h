// Conversion between UTF-8 and a character encoding named in an XML
// declaration ("ISO-8859-1", "windows-1252", "Shift_JIS" ...), one backend a
// platform: Charset_posix.cpp (iconv) and Charset_win32.cpp (the system's
// code pages). UTF-8 and UTF-16 never come here (SourceDecoding.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dedover::host::svg::platform {

struct Conversion {
    enum class Status { Done, UnknownEncoding, Invalid };
    Status status = Status::Done;
    std::string text;         // Done: the converted text
    std::size_t invalidAt = 0;  // Invalid: the offset in the input of the first byte that could not be converted
};

// bytes in encoding, as UTF-8.
Conversion toUtf8(std::string_view bytes, const std::string& encoding);
// UTF-8 text in encoding; Invalid when a character has no form there.
Conversion fromUtf8(std::string_view text, const std::string& encoding);

}  // namespace dedover::host::svg::platform
