#include "host/loader/PluginModule.h"

#include "host/core/FileNames.h"

#include <filesystem>
#include <stdexcept>

namespace dedover::host {

namespace {
std::string absolutePath(const std::string& path) {
    // A bare file name would make the loader search the library path. The
    // separators are "/" on every platform, so paths read alike in messages.
    return std::filesystem::absolute(pathOf(path)).lexically_normal().generic_u8string();
}
}  // namespace

PluginModule::PluginModule(const std::string& path) : path_(absolutePath(path)) {
    library_ = openSharedLibrary(path_);
    main_ = reinterpret_cast<PluginMainProc>(library_->symbol(kPluginMainName));
    if (!main_) throw std::runtime_error("plug-in module " + path_ + " exports no " kPluginMainName);
}

bool PluginModule::isResident(const std::string& path) { return isSharedLibraryResident(absolutePath(path)); }

}  // namespace dedover::host
