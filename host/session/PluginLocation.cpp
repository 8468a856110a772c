/*
 * Settles which plug-in file to load, the environment variable winning over the caller's path, and
 * refuses a path that is no regular file.
 */
#include "host/session/PluginLocation.h"

#include "host/core/FileNames.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace dedover::host {

std::string locatePluginModule(const std::string& builtPath) {
    const char* env = std::getenv("DEDOVER_PLUGIN");
    // A variable set to nothing counts as unset.
    const bool fromEnvironment = env && *env;
    std::string path = fromEnvironment ? env : builtPath;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pathOf(path), ec))
        throw std::runtime_error("plug-in module not found: " + path +
                                 (fromEnvironment ? " (from DEDOVER_PLUGIN)" : " (build the plug-in first)"));
    return path;
}

}  // namespace dedover::host
