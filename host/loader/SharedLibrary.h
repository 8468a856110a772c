// A loaded shared library (a .so, or a DLL), one backend per platform:
// SharedLibrary_posix.cpp (dlopen) and SharedLibrary_win32.cpp (LoadLibrary).
// Closing it unloads the module for real, so its globals start fresh the
// next time it is opened.
#pragma once

#include <memory>
#include <string>

namespace dedover::host {

class SharedLibrary {
public:
    virtual ~SharedLibrary() = default;
    // The address of the exported symbol, or null when there is none.
    virtual void* symbol(const char* name) const = 0;
};

// Loads the library at `path`, resolving every symbol now and keeping its
// symbols out of the global namespace. Throws std::runtime_error naming the
// file and the system's reason when it cannot be loaded.
std::unique_ptr<SharedLibrary> openSharedLibrary(const std::string& path);

// Whether the library at `path` is mapped in this process right now (by any
// holder). False after the last holder closed it and it was unloaded.
bool isSharedLibraryResident(const std::string& path);

}  // namespace dedover::host
