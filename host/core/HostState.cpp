/*
 * Totals what the plug-in holds and routes guard damage found by the memory into the violations.
 */
#include "host/core/HostState.h"

#include <stdexcept>

namespace dedover::host {

int Holdings::suitesHeld() const {
    int n = 0;
    for (const auto& [name, count] : suites) n += count;
    return n;
}

bool Holdings::empty() const {
    return suitesHeld() == 0 && blocks == 0 && memoryHandles == 0 && matchLists == 0 && icons == 0 && dialogs == 0;
}

HostState::HostState() {
    // Capturing this is sound because a HostState can be neither copied nor moved.
    memory.onOverrun = [this](const std::string& operation, const std::string& why) { violation(operation, why); };
}

void HostState::noHostRunning() { throw std::logic_error("host call while no host is running"); }

}  // namespace dedover::host
