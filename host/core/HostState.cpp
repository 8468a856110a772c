#include "host/core/HostState.h"

#include <stdexcept>

namespace dedover::host {

namespace {
HostState* g_current = nullptr;
}

int Holdings::suitesHeld() const {
    int n = 0;
    for (const auto& [name, count] : suites) n += count;
    return n;
}

bool Holdings::empty() const {
    return suitesHeld() == 0 && blocks == 0 && memoryHandles == 0 && matchLists == 0 && icons == 0 && dialogs == 0;
}

HostState::HostState() {
    memory.onOverrun = [this](const std::string& operation, const std::string& why) { violation(operation, why); };
}

HostState& HostState::current() {
    if (!g_current) throw std::logic_error("host call while no host is running");
    return *g_current;
}

HostState* HostState::currentOrNull() { return g_current; }

void HostState::setCurrent(HostState* state) { g_current = state; }

}  // namespace dedover::host
