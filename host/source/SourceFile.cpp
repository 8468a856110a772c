// What the backends of SourceFile.h share.
#include "host/source/SourceFile.h"

namespace dedover::host::svg {

std::string tooLargeMessage(std::uint64_t maxBytes, const char* what) {
    // A unit is used only when it divides the bound evenly: 67108864 becomes "64 MiB", while
    // 1572864 (one and a half MiB) stays in bytes. GiB is tried first, so 1024 MiB reads "1 GiB".
    const auto whole = [maxBytes](int shift) { return (maxBytes >> shift) > 0 && (maxBytes & ((std::uint64_t(1) << shift) - 1)) == 0; };
    const std::string bound = whole(30)   ? std::to_string(maxBytes >> 30) + " GiB"
                              : whole(20) ? std::to_string(maxBytes >> 20) + " MiB"
                                          : std::to_string(maxBytes) + " bytes";
    return std::string(what) + " is larger than " + bound + ", the most one drawing may have; it is not read";
}

}  // namespace dedover::host::svg
