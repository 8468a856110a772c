// A plug-in module loaded for calling: the library and its PluginMain.
// Destroying it unloads the module.
#pragma once

#include "HostInterface.h"
#include "host/loader/SharedLibrary.h"

#include <memory>
#include <string>

namespace dedover::host {

class PluginModule {
public:
    // Loads the module at `path` (made absolute) and finds its PluginMain.
    // Throws std::runtime_error with the reason when either fails.
    explicit PluginModule(const std::string& path);
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    const std::string& path() const { return path_; }
    PluginMainProc entry() const { return main_; }
    AIErr call(const char* caller, const char* selector, void* message) const {
        return main_(caller, selector, message);
    }

    // Throws std::runtime_error when the file begins as no shared library
    // does (ELF, or a Windows module's "MZ"): no module of any platform,
    // said so before a loader, whose words differ by platform, is asked.
    static void refuseNonModule(const std::string& path);

    // Whether a module file is mapped in this process (see isSharedLibraryResident).
    static bool isResident(const std::string& path);

private:
    std::string path_;
    std::unique_ptr<SharedLibrary> library_;
    PluginMainProc main_ = nullptr;
};

}  // namespace dedover::host
