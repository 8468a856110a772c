// The .res file the build compiled from plugin/Win/plugin.rc.
#pragma once

#include "host/resources/ResFile.h"
#include "support/FileText.h"

#include <memory>
#include <string>
#include <vector>

namespace dedover::test {

inline const std::string kResPath = DEDOVER_RES_PATH;

inline std::vector<uint8_t> builtResBytes() { return readBytes(kResPath); }

// Loaded once for the whole test program.
inline const host::ResFile& builtRes() {
    static const std::unique_ptr<host::ResFile> file = host::ResFile::load(kResPath);
    return *file;
}

}  // namespace dedover::test
