// Parsers of the Windows resource formats the host reads: string blocks,
// classic dialog templates, DIBs and version blocks. They take the bytes of
// one resource (as a .res file or LoadResource gives them) and throw
// ResourceError, naming `origin` and the offset, when the bytes are malformed.
#pragma once

#include "host/resources/ResourceTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dedover::host {

// Where a resource's bytes come from, for messages: the origin (a file, a
// module) and the offset of the resource's first byte in it.
struct ResourceLocation {
    std::string origin;
    std::size_t offset = 0;
};

// A parser below: the bytes of one resource and where they come from, to the parsed record.
template <class Parsed>
using ResourceParser = Parsed (*)(const std::vector<uint8_t>& bytes, const ResourceLocation& where);

// RT_STRING block: sixteen counted UTF-16 strings, ids (block - 1) * 16 + i.
// An entry of length 0 is absent.
std::array<std::optional<std::string>, 16> parseStringBlock(const std::vector<uint8_t>& bytes,
                                                            const ResourceLocation& where);
// The block holding string `id`, and its place in it.
inline uint16_t stringBlockOf(uint32_t id) { return static_cast<uint16_t>((id >> 4) + 1); }
inline std::size_t stringIndexOf(uint32_t id) { return id & 15; }

// RT_DIALOG in the classic DLGTEMPLATE layout. Extended templates are refused.
DialogTemplate parseDialogTemplate(const std::vector<uint8_t>& bytes, const ResourceLocation& where);

// RT_BITMAP: BITMAPINFOHEADER, colour table and pixels, checked to be complete.
Bitmap parseBitmap(const std::vector<uint8_t>& bytes, const ResourceLocation& where);

// RT_VERSION: VS_VERSIONINFO with VS_FIXEDFILEINFO, StringFileInfo and VarFileInfo.
VersionInfo parseVersionInfo(const std::vector<uint8_t>& bytes, const ResourceLocation& where);

}  // namespace dedover::host
