// Natively the plug-in's resources are the compiled .res file that the build
// puts beside the module: Dedover.so -> Dedover.res.
#include "host/resources/ResFile.h"

#include <filesystem>

namespace dedover::host {

namespace {

// The .res file beside the module. Throws ResourceError when there is none.
std::string resourceFileOf(const std::string& modulePath) {
    const std::filesystem::path res = std::filesystem::path(modulePath).replace_extension(".res");
    if (!std::filesystem::exists(res))
        throw ResourceError(res.string() + ": no resource file beside the plug-in module " + modulePath);
    return res.string();
}

}  // namespace

std::unique_ptr<ResourceSource> openPluginResources(const std::string& modulePath) {
    return ResFile::load(resourceFileOf(modulePath));
}

std::optional<VersionInfo> readPluginVersion(const std::string& modulePath) {
    return ResFile::loadVersion(resourceFileOf(modulePath));
}

}  // namespace dedover::host
