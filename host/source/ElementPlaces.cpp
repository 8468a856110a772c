#include "host/source/ElementPlaces.h"

#include <algorithm>
#include <numeric>

namespace dedover::host::svg {

namespace {

// The offset in the text of the element's "<".
std::size_t startTagOffset(const SvgSource& source, pugi::xml_node element) {
    const char* name = element.name();
    if (source.buffer.empty() || name <= source.buffer.data() || name > source.buffer.data() + source.buffer.size())
        return std::string::npos;
    return source.map.nearest(static_cast<std::size_t>(name - source.buffer.data()) - 1);
}

}  // namespace

std::vector<TextPosition> startTagPlaces(const SvgSource& source, const std::vector<uint32_t>& ordinals) {
    std::vector<std::size_t> offsets(ordinals.size(), std::string::npos);
    for (std::size_t i = 0; i < ordinals.size(); ++i)
        if (ordinals[i] != ElementIndex::kNone && ordinals[i] < source.index->size())
            offsets[i] = startTagOffset(source, source.index->element(ordinals[i]));
    std::vector<std::size_t> order(ordinals.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });

    // One walk along the text, as positionAt counts: a new line at "\n",
    // a column per character (UTF-8 continuation bytes add none), no
    // column for a UTF-8 byte-order mark.
    std::vector<TextPosition> places(ordinals.size());
    const std::string& text = source.text;
    TextPosition pos{1, 1};
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (const std::size_t i : order) {
        const std::size_t offset = offsets[i];
        if (offset == std::string::npos || offset > text.size()) continue;
        for (; at < offset; ++at) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '\n') {
                ++pos.line;
                pos.column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++pos.column;
            }
        }
        places[i] = pos;
    }
    return places;
}

}  // namespace dedover::host::svg
