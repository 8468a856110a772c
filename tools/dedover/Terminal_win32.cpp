/*
 * Queries the console behind the standard error handle; a failed query means that it is no
 * console.
 */
#include "Terminal.h"

#include <windows.h>

namespace dedover::cli {

bool standardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::size_t standardErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    // Left and Right are both inclusive: a window from column 0 to 79 is 80 wide.
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace dedover::cli
