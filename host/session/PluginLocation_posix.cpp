/*
 * Supplies the Linux module name and finds the program's folder through /proc/self/exe, giving the
 * bare name when that link is unreadable.
 */
#include "host/session/PluginLocation.h"

#include <filesystem>

namespace dedover::host {

const char* const kPluginModuleFileName = "Dedover.so";

std::string besideExecutable(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    return (self.parent_path() / name).string();
}

}  // namespace dedover::host
