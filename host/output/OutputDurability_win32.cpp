// Windows backend of OutputDurability.h: every output is flushed as it is
// written (FlushFileBuffers) and moved with MOVEFILE_WRITE_THROUGH
// (OutputFile_win32.cpp); a volume as a whole can be flushed only with
// administrator rights, so nothing is left for the run's end.
#include "host/output/OutputDurability.h"
#include "host/output/OutputFilePlatform.h"

namespace dedover::host::svg {

namespace platform {

void rememberFileSystemOf(const OpenFolder&) {}

}  // namespace platform

std::vector<std::string> makeOutputsDurable() { return {}; }

}  // namespace dedover::host::svg
