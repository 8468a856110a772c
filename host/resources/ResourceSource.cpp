/*
 * Answers typed resource requests in two ways. The base class builds dialogs, bitmaps and version
 * blocks from raw() and the format parsers, so a backend needs to supply only raw(), string() and
 * origin(). MemoryResources holds finished strings and dialogs instead and asks its fallback for
 * the ids it has no entry for.
 */
#include "host/resources/ResourceSource.h"

#include "host/resources/ResourceFormats.h"

namespace dedover::host {

namespace {
// Resource `id` of a numeric `type` from `source.raw()`, parsed with `parse`.
template <class Parsed>
std::optional<Parsed> parsedRaw(const ResourceSource& source, uint16_t type, uint32_t id, ResourceParser<Parsed> parse) {
    // Tested before the cast, which would otherwise cut 0x10001 down to 1.
    if (id > 0xFFFF) return std::nullopt;
    auto bytes = source.raw(type, static_cast<uint16_t>(id));
    if (!bytes) return std::nullopt;
    // raw() does not tell where the bytes lie, so offsets in messages count from the start of the
    // resource.
    return parse(*bytes, {source.origin(), 0});
}
}  // namespace

std::optional<DialogTemplate> ResourceSource::dialog(uint32_t id) const {
    return parsedRaw(*this, rt::kDialog, id, parseDialogTemplate);
}

std::optional<Bitmap> ResourceSource::bitmap(uint32_t id) const { return parsedRaw(*this, rt::kBitmap, id, parseBitmap); }

std::optional<VersionInfo> ResourceSource::version(uint32_t id) const {
    return parsedRaw(*this, rt::kVersion, id, parseVersionInfo);
}

// --- MemoryResources ---------------------------------------------------------

void MemoryResources::setString(uint32_t id, std::string text) { strings_[id] = std::move(text); }

// Stores an empty entry, since erasing the id would let the fallback's string show through.
void MemoryResources::removeString(uint32_t id) { strings_[id] = std::nullopt; }

// Three texts from id 100 fill 100 to 102 and hide 103; an empty list hides the first id itself.
// Later ids keep what they had.
void MemoryResources::setStringList(uint32_t first, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) setString(first + static_cast<uint32_t>(i), texts[i]);
    removeString(first + static_cast<uint32_t>(texts.size()));
}

void MemoryResources::setDialog(uint32_t id, DialogTemplate dialog) { dialogs_[id] = std::move(dialog); }

void MemoryResources::removeDialog(uint32_t id) { dialogs_[id] = std::nullopt; }

std::optional<std::string> MemoryResources::string(uint32_t id) const {
    auto it = strings_.find(id);
    if (it != strings_.end()) return it->second;
    return fallback_ ? fallback_->string(id) : std::nullopt;
}

std::optional<std::vector<uint8_t>> MemoryResources::raw(const ResourceKey& type, const ResourceKey& name) const {
    return fallback_ ? fallback_->raw(type, name) : std::nullopt;
}

std::optional<DialogTemplate> MemoryResources::dialog(uint32_t id) const {
    auto it = dialogs_.find(id);
    // A hidden dialog has an entry too, so it returns nothing here without asking the fallback.
    if (it != dialogs_.end()) return it->second;
    return fallback_ ? fallback_->dialog(id) : std::nullopt;
}

std::optional<Bitmap> MemoryResources::bitmap(uint32_t id) const {
    return fallback_ ? fallback_->bitmap(id) : std::nullopt;
}

std::optional<VersionInfo> MemoryResources::version(uint32_t id) const {
    return fallback_ ? fallback_->version(id) : std::nullopt;
}

std::string MemoryResources::origin() const {
    return fallback_ ? "test resources over " + fallback_->origin() : "test resources";
}

}  // namespace dedover::host
