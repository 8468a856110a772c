/*
 * Runs one callable on its own thread or inside the constructor, and keeps what it throws in
 * fault_ until join() hands it on.
 */
#include "host/core/Alongside.h"

#include <new>
#include <system_error>
#include <utility>

namespace dedover::host {

Alongside::Alongside(std::function<void()> work, Where where) : work_(std::move(work)) {
    if (where == Where::OwnThread) {
        try {
            thread_ = std::thread([this] { run(); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: here, at once.
        } catch (const std::bad_alloc&) {
            // No memory for one: the same.
        }
    }
    run();
}

Alongside::~Alongside() {
    if (thread_.joinable()) thread_.join();
}

// An exception leaving a thread's function would end the process, so it is stored here instead.
void Alongside::run() noexcept {
    try {
        work_();
    } catch (...) {
        fault_ = std::current_exception();
    }
}

void Alongside::join() {
    if (joined_) return;
    // Set before the rethrow, so a second join() returns quietly.
    joined_ = true;
    if (thread_.joinable()) thread_.join();
    if (fault_) std::rethrow_exception(std::exchange(fault_, nullptr));
}

}  // namespace dedover::host
