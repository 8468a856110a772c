#include "host/loader/PluginModule.h"

#include "host/core/FileNames.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dedover::host {

namespace {
std::string absolutePath(const std::string& path) {
    // A bare file name would make the loader search the library path. The
    // separators are "/" on every platform, so paths read alike in messages.
    return std::filesystem::absolute(pathOf(path)).lexically_normal().generic_u8string();
}

}  // namespace

void PluginModule::refuseNonModule(const std::string& path) {
    std::ifstream file(pathOf(path), std::ios::binary);
    if (!file) return;  // the loader says why it cannot be opened
    char head[4] = {};
    file.read(head, sizeof head);
    const std::string magic(head, static_cast<std::size_t>(file.gcount()));
    if (magic == std::string("\x7f" "ELF", 4) || magic.rfind("MZ", 0) == 0) return;
    throw std::runtime_error(path + ": not a plug-in module (the file is no shared library)");
}

PluginModule::PluginModule(const std::string& path) : path_(absolutePath(path)) {
    refuseNonModule(path_);
    library_ = openSharedLibrary(path_);
    main_ = reinterpret_cast<PluginMainProc>(library_->symbol(kPluginMainName));
    if (!main_) throw std::runtime_error("plug-in module " + path_ + " exports no " kPluginMainName);
}

bool PluginModule::isResident(const std::string& path) { return isSharedLibraryResident(absolutePath(path)); }

}  // namespace dedover::host
