/*
 * Asks fstat for the size of the open descriptor; a failed call counts as no size, which leaves
 * the bound to the reading loop.
 */
#include "StandardInput.h"

#include <sys/stat.h>
#include <unistd.h>

namespace dedover::cli {

// Standard input is bytes already.
void readStandardInputAsBytes() {}

std::optional<std::uint64_t> standardInputFileSize() {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace dedover::cli
