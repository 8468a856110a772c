#include "host/core/FileNames.h"

#include "host/core/WideText_win32.h"

#include <cerrno>

namespace dedover::host {

// Separators stay as written: the system takes either. A name with a
// wildcard in it (a pattern that matched nothing) names no file: the system
// would call it an invalid argument.
std::FILE* openFile(const std::string& name, const char* mode) {
    if (name.find_first_of("*?") != std::string::npos) {
        errno = ENOENT;
        return nullptr;
    }
    return _wfopen(widen(name).c_str(), widen(mode).c_str());
}

}  // namespace dedover::host
