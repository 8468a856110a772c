// The resources of a plug-in module, as the host reads them: string tables,
// raw resources by type and name, dialog templates, bitmaps, the version block.
//
// Backends: ResFile (host/resources/ResFile.h) reads the compiled .res file
// built beside the module, MemoryResources holds what a test puts into it,
// and on Windows OpenPluginResources_win32.cpp reads the DLL through
// FindResource/LoadResource/LoadString, implementing raw() and string() and
// getting the typed accessors from the parsers in ResourceFormats.h.
#pragma once

#include "host/resources/ResourceTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dedover::host {

class ResourceSource {
public:
    virtual ~ResourceSource() = default;

    // String resource `id` (UTF-8), or nothing when the module has none.
    virtual std::optional<std::string> string(uint32_t id) const = 0;
    // The bytes of resource (type, name), or nothing when there is none.
    virtual std::optional<std::vector<uint8_t>> raw(const ResourceKey& type, const ResourceKey& name) const = 0;

    // Dialog template `id` (RT_DIALOG), parsed. Throws ResourceError when it is malformed.
    virtual std::optional<DialogTemplate> dialog(uint32_t id) const;
    // Bitmap `id` (RT_BITMAP), parsed. Throws ResourceError when it is malformed.
    virtual std::optional<Bitmap> bitmap(uint32_t id) const;
    // Version block `id` (RT_VERSION), parsed. Throws ResourceError when it is malformed.
    virtual std::optional<VersionInfo> version(uint32_t id = 1) const;

    // Where the resources come from, for messages ("/path/Dedover.res").
    virtual std::string origin() const = 0;
};

// Opens the resources of the plug-in module at `modulePath`: natively, the
// compiled .res file beside it (the module path with its extension replaced
// by ".res"); on Windows, the DLL itself, mapped as a data file and read with
// FindResource, LoadString and GetFileVersionInfo. Throws ResourceError (a
// std::runtime_error) naming the file and what is wrong when it is missing,
// unreadable or malformed.
std::unique_ptr<ResourceSource> openPluginResources(const std::string& modulePath);

// The version block (id 1) of the plug-in module at `modulePath`, read
// without the rest of its resources: natively, of the .res file beside it
// only its framing is checked and only that block parsed (ResFile::loadVersion);
// on Windows, as openPluginResources reads it. Nothing when the module has
// none. Throws ResourceError as openPluginResources does.
std::optional<VersionInfo> readPluginVersion(const std::string& modulePath);

// Resources a test fills by hand. Anything not put in (and not hidden) is
// taken from the fallback source, when one is given: a test can replace one
// string table of the real module and keep its dialogs.
class MemoryResources : public ResourceSource {
public:
    explicit MemoryResources(const ResourceSource* fallback = nullptr) : fallback_(fallback) {}

    void setString(uint32_t id, std::string text);
    // Makes string `id` absent, also when the fallback has it.
    void removeString(uint32_t id);
    // Replaces the strings ids first .. first + texts.size() - 1 and makes the
    // next id absent, so that an indexed list ends right after them.
    void setStringList(uint32_t first, const std::vector<std::string>& texts);
    void setDialog(uint32_t id, DialogTemplate dialog);
    void removeDialog(uint32_t id);

    std::optional<std::string> string(uint32_t id) const override;
    std::optional<std::vector<uint8_t>> raw(const ResourceKey& type, const ResourceKey& name) const override;
    std::optional<DialogTemplate> dialog(uint32_t id) const override;
    std::optional<Bitmap> bitmap(uint32_t id) const override;
    std::optional<VersionInfo> version(uint32_t id = 1) const override;
    std::string origin() const override;

private:
    const ResourceSource* fallback_;
    std::map<uint32_t, std::optional<std::string>> strings_;   // nullopt: hidden
    std::map<uint32_t, std::optional<DialogTemplate>> dialogs_;  // nullopt: hidden
};

}  // namespace dedover::host
