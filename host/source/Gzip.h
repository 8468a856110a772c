// gzip streams (.svgz) through zlib.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dedover::host::svg {

inline bool looksGzipped(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F && static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// The data of a gzip file (all its members). Throws SvgError naming the file
// when the data is damaged or would be larger than maxBytes.
std::string gunzip(std::string_view bytes, std::size_t maxBytes, const std::string& name);

// data as one gzip member.
std::string gzip(std::string_view data);

}  // namespace dedover::host::svg
