/*
 * Loads, queries and unloads shared libraries through the dlopen family. Each DlLibrary owns one
 * dlopen reference and gives it back when destroyed, so an address got from symbol() must not be
 * used after that.
 */
#include "host/loader/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace dedover::host {

namespace {

std::string lastError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

class DlLibrary : public SharedLibrary {
public:
    explicit DlLibrary(void* handle) : handle_(handle) {}
    ~DlLibrary() override { dlclose(handle_); }
    DlLibrary(const DlLibrary&) = delete;
    DlLibrary& operator=(const DlLibrary&) = delete;

    void* symbol(const char* name) const override {
        dlerror();
        return dlsym(handle_, name);
    }

private:
    void* handle_;
};

}  // namespace

std::unique_ptr<SharedLibrary> openSharedLibrary(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error("cannot load plug-in module " + path + ": " + lastError());
    return std::make_unique<DlLibrary>(handle);
}

bool isSharedLibraryResident(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) return false;
    // RTLD_NOLOAD loads nothing, yet a successful call still adds a reference; without this
    // dlclose the question itself would keep the library mapped.
    dlclose(handle);
    return true;
}

}  // namespace dedover::host
