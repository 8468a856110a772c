// The Windows build has no renderer (see SvgPreview_win32.cpp): no boxes.
#include "host/marking/ElementBoxes.h"

namespace dedover::host::svg {

ElementBoxes measureElementBoxes(const SvgDocument&, const std::vector<uint32_t>& ordinals, int, int,
                                 const PreviewLimits&) {
    ElementBoxes out;
    out.boxes.resize(ordinals.size());
    return out;
}

}  // namespace dedover::host::svg
