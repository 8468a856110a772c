#include "BatchWorkers.h"

#include "host/core/FileNames.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace dedover::cli {

std::size_t workerCount(int jobs) {
    if (jobs > 0) return static_cast<std::size_t>(jobs);
    return std::max(1u, std::thread::hardware_concurrency());
}

bool mayBeBatch(const std::vector<std::string>& inputs) {
    std::error_code ec;
    return inputs.size() > 1 || (inputs.size() == 1 && std::filesystem::is_directory(host::pathOf(inputs.front()), ec));
}

}  // namespace dedover::cli
