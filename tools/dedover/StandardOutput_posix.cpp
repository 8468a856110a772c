// POSIX backend of StandardOutput.h's platform part.
#include "StandardOutput.h"

#include <cerrno>
#include <cstring>

namespace dedover::cli::platform {

void forgetWriteError() { errno = 0; }

std::string writeError() { return errno != 0 ? std::strerror(errno) : std::string(); }

}  // namespace dedover::cli::platform
