// Windows backend of StandardOutput.h's platform part.
#include "StandardOutput.h"

#include "host/core/WideText_win32.h"

#include <cerrno>
#include <cstring>

namespace dedover::cli::platform {

// Both values are cleared because writeError reads both: an old one in either would be given as
// the reason of a later failure.
void forgetWriteError() {
    SetLastError(ERROR_SUCCESS);
    errno = 0;
}

std::string writeError() {
    if (const DWORD error = GetLastError(); error != ERROR_SUCCESS) return host::systemMessage(error);
    return errno != 0 ? std::strerror(errno) : std::string();
}

}  // namespace dedover::cli::platform
