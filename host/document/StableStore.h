// Storage that never moves what it holds: objects are made one after another
// in chunks that grow up to a fixed size, and destroyed together with the
// store, without recursion. A large document costs a few allocations per
// thousand objects, to make and to tear down.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace dedover::host {

template <class T>
class StableStore {
public:
    StableStore() = default;
    StableStore(const StableStore&) = delete;
    StableStore& operator=(const StableStore&) = delete;
    ~StableStore() {
        for (Chunk& c : chunks_)
            for (std::size_t i = 0; i < c.used; ++i) c.at(i)->~T();
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) {
            const std::size_t capacity = chunks_.empty() ? kFirstChunk : std::min(2 * chunks_.back().capacity, kMaxChunk);
            chunks_.push_back(Chunk{std::unique_ptr<Slot[]>(new Slot[capacity]), capacity, 0});  // uninitialised
        }
        Chunk& c = chunks_.back();
        T* made = new (c.at(c.used)) T(std::forward<Args>(args)...);
        ++c.used;
        ++size_;
        return *made;
    }

    std::size_t size() const { return size_; }

    // Calls f with each object, in the order they were made.
    template <class F>
    void forEach(F f) const {
        for (const Chunk& c : chunks_)
            for (std::size_t i = 0; i < c.used; ++i) f(*c.at(i));
    }

private:
    static constexpr std::size_t kFirstChunk = 16;
    static constexpr std::size_t kMaxChunk = 4096;
    struct Slot {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    struct Chunk {
        std::unique_ptr<Slot[]> slots;
        std::size_t capacity;
        std::size_t used;
        T* at(std::size_t i) const { return std::launder(reinterpret_cast<T*>(slots[i].bytes)); }
    };

    std::vector<Chunk> chunks_;
    std::size_t size_ = 0;
};

}  // namespace dedover::host
