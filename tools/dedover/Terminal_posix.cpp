/*
 * Queries the descriptor of standard error directly; a failed ioctl, as on a pipe or a file, gives
 * a width of 0.
 */
#include "Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace dedover::cli {

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::size_t standardErrorColumns() {
    struct winsize size {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace dedover::cli
