#include "StandardInput.h"

#include "ToolErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dedover::cli {

std::string readStandardInput() {
    readStandardInputAsBytes();
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
    if (std::ferror(stdin)) throw InputError(std::string(kStandardInputName) + ": cannot read: " + std::strerror(errno));
    return text;
}

}  // namespace dedover::cli
