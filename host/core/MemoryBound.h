// The memory bound of this process: the most that all its hosts together
// hand out to plug-ins (SP blocks and memory handles), and what met the
// bound first. A request beyond it is refused as out of memory (-108), as
// is one the system itself refused; the validator makes a check that met
// the bound fail with a verdict of its own. No bound is set by default.
#pragma once

#include <cstddef>
#include <string>

namespace dedover::host {

class MemoryBound {
public:
    // 0: no bound.
    static void set(std::size_t bytes);
    static std::size_t bytes();
    // Takes `size` more bytes for "what" (e.g. "a block of 8 bytes named \"globals\"");
    // throws std::bad_alloc, and notes it, when they would pass the bound.
    static void take(std::size_t size, const std::string& what);
    static void give(std::size_t size);
    // Notes that the system refused memory for `what` (the first note counts).
    static void noteRefusal(const std::string& what);
    // What met the bound, or what the system refused, first ("" when nothing).
    static const std::string& refused();
};

}  // namespace dedover::host
