/*
 * Keeps one process-wide count of bytes handed out, and the text of the first refusal, in a single
 * static State.
 */
#include "host/core/MemoryBound.h"

#include <new>

namespace dedover::host {

namespace {
struct State {
    std::size_t bound = 0;
    std::size_t held = 0;
    std::string refused;
};
State& state() {
    static State s;
    return s;
}
std::string mebibytes(std::size_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}
}  // namespace

void MemoryBound::set(std::size_t bytes) { state().bound = bytes; }

std::size_t MemoryBound::bytes() { return state().bound; }

void MemoryBound::take(std::size_t size, const std::string& what) {
    State& s = state();
    // Testing size first keeps the subtraction from wrapping. With bound 100 and 60 held, 40
    // passes and 41 is refused.
    if (s.bound && (size > s.bound || s.held > s.bound - size)) {
        noteRefusal(what + ", with " + mebibytes(s.held) + " held");
        throw std::bad_alloc();
    }
    s.held += size;
}

void MemoryBound::give(std::size_t size) {
    State& s = state();
    // Stops at 0 instead of wrapping.
    s.held -= size < s.held ? size : s.held;
}

void MemoryBound::noteRefusal(const std::string& what) {
    // The first note stays, so take()'s detailed one outlives outOfMemory()'s later one.
    if (state().refused.empty()) state().refused = "the host refused " + what;
}

const std::string& MemoryBound::refused() { return state().refused; }

}  // namespace dedover::host
