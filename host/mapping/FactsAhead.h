// The facts of a large document's elements (ElementFacts.h) read ahead of
// the walk that makes its art, by threads of their own, each with a reader
// of its own: the walk, which makes the art one object after the other,
// then mostly finds what it needs read already.
//
// The walk meets the elements it makes art of in place in document order,
// so the threads read the elements in blocks of consecutive ordinals, at
// most a few blocks ahead of the one the walk takes from: the facts held at
// any time are a few thousand elements', whatever the document's size. An
// element read ahead and never taken (one in <defs>, say) costs its reading
// only; what reading an element threw is thrown where the walk takes it.
#pragma once

#include "host/mapping/ElementFacts.h"
#include "host/source/ElementIndex.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace dedover::host::svg {

class FactsAhead {
public:
    // What to read of an element: nothing (it is no art), its facts, or its facts as a shape's.
    enum class Wanted : uint8_t { Nothing, Facts, ShapeFacts };
    // Both are called on the reading threads, at once: they may only read the document.
    using WantedOf = std::function<Wanted(uint32_t ordinal)>;
    using MakeReader = std::function<std::unique_ptr<ElementReader>()>;

    // Reads every element of the index with `threads` threads (where fewer
    // can be had, with those; with none, take() finds nothing).
    FactsAhead(const ElementIndex& index, std::size_t threads, WantedOf wanted, MakeReader makeReader);
    // Stops the threads where they are.
    ~FactsAhead();
    FactsAhead(const FactsAhead&) = delete;
    FactsAhead& operator=(const FactsAhead&) = delete;

    // The facts of the element, when they were read ahead (null otherwise);
    // the walk reads those of an element asked for out of order (after a
    // later one) itself. Rethrows what reading them threw. One thread takes.
    // The facts stay where they were read, valid until the next take(): the
    // thread that reads into their slot again lets go of them, not the walk.
    const ElementFacts* take(uint32_t ordinal);

private:
    static constexpr uint32_t kBlock = 1024;  // elements read in one go
    struct Entry {
        std::optional<ElementFacts> facts;
        std::exception_ptr fault;
    };
    enum class SlotState { Free, Reading, Ready };
    struct Slot {
        SlotState state = SlotState::Free;
        uint64_t block = 0;
        std::vector<Entry> entries;  // by ordinal - block * kBlock
    };

    void read();  // a reading thread's loop
    Slot& slotOf(uint64_t block) { return slots_[block % slots_.size()]; }

    const ElementIndex& index_;
    const WantedOf wanted_;
    const MakeReader makeReader_;
    const uint64_t blocks_;  // of the index
    std::mutex lock_;
    std::condition_variable room_;   // a block may be read
    std::condition_variable ready_;  // a block was read
    std::vector<Slot> slots_;        // a ring of the blocks being read and read
    uint64_t next_ = 0;              // the next block to read
    uint64_t taking_ = 0;            // the block take() takes from: the ones before it are done with
    bool stop_ = false;
    std::size_t reading_ = 0;        // threads still reading (or about to)
    uint64_t takenReady_ = UINT64_MAX;  // the block take() last found read (its own, without the lock)
    Entry* takenEntries_ = nullptr;     // that block's entries
    std::vector<std::thread> threads_;
};

}  // namespace dedover::host::svg
