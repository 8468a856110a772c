/*
 * Sizes a batch before it is planned, counting documents only up to the number asked for and
 * taking file system errors as an answer instead of throwing them.
 */
#include "BatchWorkers.h"

#include "host/core/FileNames.h"
#include "host/source/DrawingFileName.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace dedover::cli {

std::size_t workerCount(int jobs) {
    if (jobs > 0) return static_cast<std::size_t>(jobs);
    // hardware_concurrency returns 0 when the number of cores is not known; one worker is used
    // then.
    return std::max(1u, std::thread::hardware_concurrency());
}

bool mayBeBatch(const std::vector<std::string>& inputs) {
    std::error_code ec;
    return inputs.size() > 1 || (inputs.size() == 1 && std::filesystem::is_directory(host::pathOf(inputs.front()), ec));
}

namespace {

// The drawings in a folder (and its folders, when `recursive`), counted up to `enough`.
template <class Iterator>
std::size_t drawingsIn(const std::string& folder, std::size_t enough) {
    std::size_t n = 0;
    std::error_code ec;
    // An error ends the walk with what was counted so far, which still holds as a lower bound.
    for (Iterator entry(host::pathOf(folder), ec), end; !ec && entry != end && n < enough; entry.increment(ec))
        if (host::svg::isSvgFileName(entry->path().filename().u8string())) ++n;
    return n;
}

}  // namespace

std::size_t documentsAtLeast(const std::vector<std::string>& inputs, std::size_t enough, bool recursive) {
    namespace fs = std::filesystem;
    std::size_t n = 0;
    for (const std::string& input : inputs) {
        std::error_code ec;
        // A path that cannot be examined counts as one document. The break below keeps n under
        // `enough` here, so enough - n does not wrap: with enough 4 and n 3, a folder is read up
        // to its first drawing.
        if (!fs::is_directory(host::pathOf(input), ec)) ++n;
        else if (recursive) n += drawingsIn<fs::recursive_directory_iterator>(input, enough - n);
        else n += drawingsIn<fs::directory_iterator>(input, enough - n);
        if (n >= enough) break;
    }
    return n;
}

}  // namespace dedover::cli
