#include "engine/core/component_pool.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BV_POISON(p, n) ((void)(p), (void)(n))
#define BV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace bv {
namespace {

constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kMinSlotsPerChunk = 8;
// Chunks start on a cache line, so a component of a line's size takes exactly one line.
constexpr std::size_t kCacheLine = 64;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

ComponentPool::ComponentPool(std::size_t slot_size, std::size_t alignment)
    : object_size_(slot_size), alignment_(std::max({alignment, alignof(FreeSlot), alignof(std::max_align_t)})) {
    slot_ = round_up(std::max(slot_size, sizeof(FreeSlot)), alignment_);
    per_chunk_ = std::max(kMinSlotsPerChunk, kChunkBytes / slot_);
}

void* ComponentPool::allocate(std::size_t size) {
    if (size != object_size_) return ::operator new(size);
    std::lock_guard lock(mutex_);
    if (!free_) {
        auto* chunk = static_cast<unsigned char*>(
            ::operator new(slot_ * per_chunk_, std::align_val_t(std::max(alignment_, kCacheLine))));
        chunks_.push_back(chunk);
        // Handed out in address order: objects made one after another lie one after another.
        for (std::size_t i = per_chunk_; i-- > 0;) {
            auto* slot = reinterpret_cast<FreeSlot*>(chunk + i * slot_);
            slot->next = free_;
            free_ = slot;
        }
        BV_POISON(chunk, slot_ * per_chunk_);
    }
    FreeSlot* slot = free_;
    BV_UNPOISON(slot, slot_);
    free_ = slot->next;
    ++live_;
    return slot;
}

void ComponentPool::release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size != object_size_) {
        ::operator delete(p);
        return;
    }
    std::lock_guard lock(mutex_);
    auto* slot = static_cast<FreeSlot*>(p);
    // Given back right below the next free one (the last one made goes again): the free slots
    // stay in address order.
    if (reinterpret_cast<unsigned char*>(slot) + slot_ != reinterpret_cast<unsigned char*>(free_)) ordered_ = false;
    slot->next = free_;
    free_ = slot;
    --live_;
    BV_POISON(slot, slot_);
    if (live_ == 0 && !ordered_) reorder_free_slots();
}

void ComponentPool::reorder_free_slots() {
    // Everything is free again (a scene has gone): the next objects are handed out in address
    // order, as from fresh chunks, so that the next scene's components lie one after another in
    // the order they are made instead of the reverse of the order they went in.
    free_ = nullptr;
    for (std::size_t c = chunks_.size(); c-- > 0;) {
        auto* chunk = static_cast<unsigned char*>(chunks_[c]);
        BV_UNPOISON(chunk, slot_ * per_chunk_);
        for (std::size_t i = per_chunk_; i-- > 0;) {
            auto* s = reinterpret_cast<FreeSlot*>(chunk + i * slot_);
            s->next = free_;
            free_ = s;
        }
        BV_POISON(chunk, slot_ * per_chunk_);
    }
    ordered_ = true;
}

std::size_t ComponentPool::live() const {
    std::lock_guard lock(mutex_);
    return live_;
}

std::size_t ComponentPool::chunks() const {
    std::lock_guard lock(mutex_);
    return chunks_.size();
}

}  // namespace bv
