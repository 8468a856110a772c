#include "host/mapping/FactsAhead.h"

#include <new>
#include <system_error>
#include <utility>

namespace dedover::host::svg {

FactsAhead::FactsAhead(const ElementIndex& index, std::size_t threads, WantedOf wanted, MakeReader makeReader)
    : index_(index),
      wanted_(std::move(wanted)),
      makeReader_(std::move(makeReader)),
      blocks_((index.size() + kBlock - 1) / kBlock),
      slots_(4 * threads) {
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            const std::lock_guard<std::mutex> hold(lock_);
            threads_.emplace_back([this] { read(); });
            ++reading_;
        } catch (const std::system_error&) {
            break;  // the threads there are read (where none is, the walk reads)
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

FactsAhead::~FactsAhead() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void FactsAhead::read() {
    std::unique_lock<std::mutex> hold(lock_, std::defer_lock);
    // However the thread ends, take() no longer waits for it.
    const auto done = [&] {
        if (!hold.owns_lock()) hold.lock();
        --reading_;
        ready_.notify_all();
    };
    std::unique_ptr<ElementReader> reader;
    try {
        reader = makeReader_();
    } catch (...) {
        done();  // no reader (no memory for one): the walk reads what this thread would have
        return;
    }
    hold.lock();
    while (true) {
        room_.wait(hold, [this] {
            return stop_ || next_ >= blocks_ ||
                   (next_ < taking_ + slots_.size() && slotOf(next_).state == SlotState::Free);
        });
        if (stop_ || next_ >= blocks_) {
            done();
            return;
        }
        const uint64_t block = next_++;
        Slot& slot = slotOf(block);
        slot.state = SlotState::Reading;
        slot.block = block;
        hold.unlock();

        // The slot is this thread's alone while it reads.
        const uint64_t first = block * kBlock;
        const uint64_t end = std::min<uint64_t>(first + kBlock, index_.size());
        slot.entries.resize(end - first);
        for (uint64_t o = first; o < end; ++o) {
            Entry& e = slot.entries[o - first];
            e = Entry{};
            try {
                const Wanted w = wanted_(static_cast<uint32_t>(o));
                if (w != Wanted::Nothing)
                    e.facts = reader->factsOf(index_.element(static_cast<uint32_t>(o)), w == Wanted::ShapeFacts);
            } catch (...) {
                e.fault = std::current_exception();
            }
        }

        hold.lock();
        if (block < taking_) {
            slot.state = SlotState::Free;  // passed over while it was read
            room_.notify_all();
        } else {
            slot.state = SlotState::Ready;
            ready_.notify_all();
        }
    }
}

const ElementFacts* FactsAhead::take(uint32_t ordinal) {
    if (threads_.empty() || ordinal >= index_.size()) return nullptr;
    const uint64_t block = ordinal / kBlock;
    if (block != takenReady_) {
        std::unique_lock<std::mutex> hold(lock_);
        if (block < taking_) return nullptr;  // asked for out of order
        if (block > taking_) {
            // Done with the blocks before: their slots may be read into again.
            takenReady_ = UINT64_MAX;
            for (uint64_t b = taking_; b < block && b < taking_ + slots_.size(); ++b) {
                Slot& slot = slotOf(b);
                if (slot.state == SlotState::Ready && slot.block == b) slot.state = SlotState::Free;
            }
            taking_ = block;
            if (next_ < block) next_ = block;  // the blocks passed over are not read
            room_.notify_all();
        }
        const auto isReady = [&] {
            const Slot& slot = slotOf(block);
            return slot.state == SlotState::Ready && slot.block == block;
        };
        ready_.wait(hold, [&] { return isReady() || reading_ == 0; });
        if (!isReady()) return nullptr;  // no thread left to read it
        takenReady_ = block;
        takenEntries_ = slotOf(block).entries.data();
    }
    // Ready, and left so until take() moves past it: read without the lock.
    Entry& e = takenEntries_[ordinal - block * kBlock];
    if (e.fault) std::rethrow_exception(std::exchange(e.fault, nullptr));
    return e.facts ? &*e.facts : nullptr;
}

}  // namespace dedover::host::svg
