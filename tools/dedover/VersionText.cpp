/*
 * Puts the tool's version and the plug-in's on two lines. A std::exception met while finding or
 * reading the module becomes the text of the second line, so that the tool's own version is
 * printed even without a usable plug-in.
 */
#include "VersionText.h"

#include "PluginRun.h"

#include "DedoverVersion.h"
#include "host/resources/ResourceSource.h"

#include <exception>

namespace dedover::cli {

namespace {

std::string dotted(uint32_t ms, uint32_t ls) {
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
           std::to_string(ls & 0xFFFF);
}

std::string pluginLine() {
    std::string module;
    try {
        module = pluginModulePath({});
        const auto version = host::readPluginVersion(module);
        if (!version) return "plug-in: " + module + " has no version block";
        return "plug-in " + dotted(version->fileVersionMS, version->fileVersionLS) + " (" + module + ")";
    } catch (const std::exception& e) {
        return std::string("plug-in: ") + e.what();
    }
}

}  // namespace

std::string versionText() { return std::string("dedover ") + DEDOVER_VERSION_TEXT + "\n" + pluginLine(); }

}  // namespace dedover::cli
