/*
 * Supplies the Windows module name and finds the program's folder by asking the system for the
 * running executable's path.
 */
#include "host/session/PluginLocation.h"

#include "host/core/FileNames.h"
#include "host/core/WideText_win32.h"

#include <filesystem>

namespace dedover::host {

const char* const kPluginModuleFileName = "Dedover.aip";

std::string besideExecutable(const std::string& name) {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0) return name;
        // A truncated path returns the full buffer size, so only a smaller n proves it fit;
        // otherwise 260 grows to 520.
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    return (pathOf(narrow(self)).parent_path() / pathOf(name)).generic_u8string();
}

}  // namespace dedover::host
