// On Windows the plug-in's resources are read from the DLL itself, through
// the system's resource functions, as the host's dialog manager reads them.
// The file is mapped as an image resource (LOAD_LIBRARY_AS_DATAFILE): no code
// runs, the mapping is not a loaded module (GetModuleHandle does not see it),
// and it stays readable while the module itself is unloaded and reloaded.
#include "host/resources/ResourceSource.h"

#include "host/core/WideText_win32.h"
#include "host/resources/ResourceFormats.h"

#include <cstring>

namespace dedover::host {

namespace {

class ModuleResources : public ResourceSource {
public:
    ModuleResources(HMODULE module, std::string path) : module_(module), path_(std::move(path)) {}
    ~ModuleResources() override { FreeLibrary(module_); }
    ModuleResources(const ModuleResources&) = delete;
    ModuleResources& operator=(const ModuleResources&) = delete;

    std::optional<std::string> string(uint32_t id) const override {
        if (id > 0xFFFF) return std::nullopt;
        // With no buffer, LoadStringW hands out a pointer into the resource itself.
        const wchar_t* text = nullptr;
        const int length = LoadStringW(module_, id, reinterpret_cast<LPWSTR>(&text), 0);
        if (length <= 0 || !text) return std::nullopt;
        return narrow(text, static_cast<std::size_t>(length));
    }

    std::optional<std::vector<uint8_t>> raw(const ResourceKey& type, const ResourceKey& name) const override {
        const std::wstring typeName = type.isNumber() ? std::wstring() : widen(type.name());
        const std::wstring resName = name.isNumber() ? std::wstring() : widen(name.name());
        const wchar_t* typeArg = type.isNumber() ? MAKEINTRESOURCEW(type.number()) : typeName.c_str();
        const wchar_t* nameArg = name.isNumber() ? MAKEINTRESOURCEW(name.number()) : resName.c_str();
        HRSRC found = FindResourceW(module_, nameArg, typeArg);
        if (!found) return std::nullopt;
        const DWORD size = SizeofResource(module_, found);
        HGLOBAL loaded = LoadResource(module_, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data && size) throw ResourceError(path_ + ": resource " + type.toString() + "/" + name.toString() +
                                               " cannot be loaded: " + systemMessage(GetLastError()));
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }

    // The version block as Windows' file properties read it.
    std::optional<VersionInfo> version(uint32_t id) const override {
        if (id != 1) return ResourceSource::version(id);
        const std::wstring file = systemPath(path_);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        if (size == 0) return std::nullopt;
        std::vector<uint8_t> block(size);
        if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
            throw ResourceError(path_ + ": version block cannot be read: " + systemMessage(GetLastError()));
        void* fixed = nullptr;
        UINT fixedSize = 0;
        if (!VerQueryValueW(block.data(), L"\\", &fixed, &fixedSize) || fixedSize < sizeof(VS_FIXEDFILEINFO) ||
            static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwSignature != 0xFEEF04BD)
            throw ResourceError(path_ + ": Windows finds no fixed file information in the version block");
        // GetFileVersionInfo appends room of its own after the block's wLength bytes.
        uint16_t length = 0;
        std::memcpy(&length, block.data(), sizeof length);
        if (length < block.size()) block.resize(length);
        return parseVersionInfo(block, {path_ + " (GetFileVersionInfo)", 0});
    }

    std::string origin() const override { return path_; }

private:
    HMODULE module_;
    std::string path_;
};

}  // namespace

std::unique_ptr<ResourceSource> openPluginResources(const std::string& modulePath) {
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(systemPath(modulePath).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (!module)
        throw ResourceError(modulePath + ": cannot open the plug-in module's resources: " + systemMessage(error));
    return std::make_unique<ModuleResources>(module, modulePath);
}

std::optional<VersionInfo> readPluginVersion(const std::string& modulePath) {
    return openPluginResources(modulePath)->version();
}

}  // namespace dedover::host
