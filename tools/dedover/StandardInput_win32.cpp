#include "StandardInput.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

namespace dedover::cli {

// The C runtime reads standard input as text, CR LF as LF: the marked output
// is made from the bytes as they are.
void readStandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

std::optional<std::uint64_t> standardInputFileSize() {
    struct _stat64 st {};
    if (::_fstat64(_fileno(stdin), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace dedover::cli
