// Storage of components: every component type gets its own pool of fixed-size slots in chunks,
// so the components of one type lie together in memory and keep their addresses for life. The
// component macro routes a type's operator new and delete here; a class derived from a component
// without declaring itself a component (a different size) goes to the ordinary heap.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace bv {

class ComponentPool {
public:
    ComponentPool(std::size_t slot_size, std::size_t alignment);
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // Memory for one object of `size` bytes; a slot when the size is the pool's own.
    [[nodiscard]] void* allocate(std::size_t size);
    void release(void* p, std::size_t size) noexcept;

    [[nodiscard]] std::size_t slot_size() const { return slot_; }
    [[nodiscard]] std::size_t slots_per_chunk() const { return per_chunk_; }
    // Slots handed out and not given back.
    [[nodiscard]] std::size_t live() const;
    [[nodiscard]] std::size_t chunks() const;

private:
    struct FreeSlot {
        FreeSlot* next;
    };

    mutable std::mutex mutex_;
    std::size_t object_size_;
    std::size_t slot_;
    std::size_t alignment_;
    std::size_t per_chunk_;
    std::vector<void*> chunks_;
    FreeSlot* free_ = nullptr;
    std::size_t live_ = 0;
    bool ordered_ = true;  // the free slots are in address order (chunk by chunk)
    void reorder_free_slots();
};

// The pool of one type; made on first use and kept for the life of the process, since
// components may outlive any static that would own it.
template <class T>
ComponentPool& component_pool() {
    static ComponentPool* pool = new ComponentPool(sizeof(T), alignof(T));
    return *pool;
}

}  // namespace bv
