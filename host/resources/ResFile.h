// A compiled 32-bit resource file (.res): a sequence of entries, each a
// RESOURCEHEADER (data size, header size, type, name, data version, memory
// flags, language, version, characteristics) followed by its data, both
// DWORD aligned. The first entry is the empty one every .res starts with.
//
// The whole file is checked when it is loaded: framing, and every string
// block, dialog template, bitmap and version block parsed once, so that a
// bad file is refused up front with the offset of what is wrong.
#pragma once

#include "host/resources/ResourceFormats.h"
#include "host/resources/ResourceSource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dedover::host {

struct ResEntry {
    ResourceKey type = uint16_t{0};
    ResourceKey name = uint16_t{0};
    uint16_t language = 0;
    std::size_t headerOffset = 0;   // where the entry starts in the file
    std::size_t dataOffset = 0;     // where its data starts
    std::vector<uint8_t> data;
};

class ResFile : public ResourceSource {
public:
    // Reads and checks the file. Throws ResourceError naming the file.
    static std::unique_ptr<ResFile> load(const std::string& path);
    // Checks bytes already in memory; `origin` names them in messages.
    static std::unique_ptr<ResFile> parse(std::vector<uint8_t> bytes, std::string origin);
    // The version block `id` of the file alone, as `dedover --version` shows
    // it: the file's framing is checked (every entry's header), and of the
    // resources only that block is kept and parsed. Throws ResourceError
    // naming the file.
    static std::optional<VersionInfo> loadVersion(const std::string& path, uint32_t id = 1);

    // Every entry but the leading empty one, in file order.
    const std::vector<ResEntry>& entries() const { return entries_; }
    // The entry (type, name); the US English one when there are several languages.
    const ResEntry* find(const ResourceKey& type, const ResourceKey& name) const;

    std::optional<std::string> string(uint32_t id) const override;
    std::optional<std::vector<uint8_t>> raw(const ResourceKey& type, const ResourceKey& name) const override;
    std::optional<DialogTemplate> dialog(uint32_t id) const override;
    std::optional<Bitmap> bitmap(uint32_t id) const override;
    std::optional<VersionInfo> version(uint32_t id = 1) const override;
    std::string origin() const override { return origin_; }
    // Where an entry's data lies, for the parsers' messages.
    ResourceLocation locationOf(const ResEntry& e) const { return {origin_, e.dataOffset}; }

private:
    ResFile() = default;
    static std::vector<uint8_t> readFile(const std::string& path);
    // The entries of the file in `bytes`, its framing checked; of them only
    // those `keep` takes are kept.
    static std::unique_ptr<ResFile> frame(const std::vector<uint8_t>& bytes, std::string origin,
                                          const std::function<bool(const ResEntry&)>& keep);

    std::string origin_;
    std::vector<ResEntry> entries_;
};

}  // namespace dedover::host
