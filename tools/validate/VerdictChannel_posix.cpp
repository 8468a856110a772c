#include "VerdictChannel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dedover::validate {

bool VerdictSender::writeAndClose(std::intptr_t handle, const std::string& bytes) {
    const int fd = static_cast<int>(handle);
    bool ok = true;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

void VerdictSender::scrub(const char* value) {
    // The text lies in the environment block the process started with, which
    // /proc/self/environ shows: overwrite it there, then drop the variable.
    std::memset(const_cast<char*>(value), 'x', std::strlen(value));
    unsetenv(kVerdictVariable);
}

}  // namespace dedover::validate
