// Windows backend of SharedLibrary: LoadLibraryW / GetProcAddress / FreeLibrary.
// FreeLibrary of the last reference unmaps the DLL, so a module opened again
// starts with fresh globals.
#include "host/loader/SharedLibrary.h"

#include "host/core/WideText_win32.h"

#include <stdexcept>

namespace dedover::host {

namespace {

class DllLibrary : public SharedLibrary {
public:
    explicit DllLibrary(HMODULE module) : module_(module) {}
    ~DllLibrary() override { FreeLibrary(module_); }
    DllLibrary(const DllLibrary&) = delete;
    DllLibrary& operator=(const DllLibrary&) = delete;

    void* symbol(const char* name) const override {
        return reinterpret_cast<void*>(GetProcAddress(module_, name));
    }

private:
    HMODULE module_;
};

}  // namespace

std::unique_ptr<SharedLibrary> openSharedLibrary(const std::string& path) {
    // No "cannot find DLL" message boxes: a failure is reported to the caller.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // With a full path, the DLL's own folder is searched for what it imports.
    HMODULE module = LoadLibraryExW(systemPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (!module) throw std::runtime_error("cannot load plug-in module " + path + ": " + systemMessage(error));
    return std::make_unique<DllLibrary>(module);
}

bool isSharedLibraryResident(const std::string& path) {
    // Modules mapped only as data files (for their resources) are not in the
    // loader's list, so they do not count here.
    return GetModuleHandleW(systemPath(path).c_str()) != nullptr;
}

}  // namespace dedover::host
