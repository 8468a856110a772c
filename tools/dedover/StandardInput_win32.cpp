#include "StandardInput.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace dedover::cli {

// The C runtime reads standard input as text, CR LF as LF: the marked output
// is made from the bytes as they are.
void readStandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace dedover::cli
