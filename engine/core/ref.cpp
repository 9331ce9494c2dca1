#include "engine/core/ref.h"

#include <mutex>
#include <stdexcept>

namespace bv {
namespace {

// Taking and giving back slots happens when objects are made and swept, on whichever thread makes
// them; reading a generation takes no lock.
struct FreeList {
    std::mutex mutex;
    std::uint32_t head = 0;  // 0: none free (slot 0 is never handed out)
    std::uint32_t made = 1;  // slots handed out so far, slot 0 included
    std::size_t in_use = 0;
};

FreeList& free_list() {
    static FreeList* list = new FreeList();  // lifetimes may end after any static
    return *list;
}

}  // namespace

std::uint32_t LifetimeSlots::acquire() {
    FreeList& f = free_list();
    std::lock_guard lock(f.mutex);
    ++f.in_use;
    if (f.head != 0) {
        const std::uint32_t slot = f.head;
        f.head = chunks_[slot >> kChunkBits].load(std::memory_order_relaxed)[slot & (kChunkSlots - 1)].next_free;
        return slot;
    }
    const std::uint32_t slot = f.made;
    const std::uint32_t chunk = slot >> kChunkBits;
    if (chunk >= kChunks) {
        --f.in_use;
        throw std::length_error("too many live objects");
    }
    if (!chunks_[chunk].load(std::memory_order_relaxed))
        chunks_[chunk].store(new Slot[kChunkSlots], std::memory_order_release);
    ++f.made;
    return slot;
}

void LifetimeSlots::release(std::uint32_t slot) {
    end(slot);
    FreeList& f = free_list();
    std::lock_guard lock(f.mutex);
    --f.in_use;
    Slot& s = chunks_[slot >> kChunkBits].load(std::memory_order_relaxed)[slot & (kChunkSlots - 1)];
    const std::uint32_t generation = s.generation.load(std::memory_order_relaxed) & ~kEnded;
    // A slot whose generation would come round again is not used any more: a reference that old
    // must never read as live.
    if (generation == ~kEnded) return;
    s.generation.store(generation, std::memory_order_relaxed);
    s.next_free = f.head;
    f.head = slot;
}

std::size_t LifetimeSlots::in_use() {
    FreeList& f = free_list();
    std::lock_guard lock(f.mutex);
    return f.in_use;
}

}  // namespace bv
