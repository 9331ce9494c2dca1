// Weak references to engine-owned objects and components. A reference reads as null once its
// target has been destroyed, so components keep references only while both live.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace bv {

// Liveness of everything a Ref can point at, kept apart from the objects in one process-wide
// table of slots: each object holds the number of its slot (4 bytes), each slot a generation that
// moves on when its object's lifetime ends. A reference keeps the slot and the generation it saw,
// and is live while the two still match, whatever has since been made at the same address.
class LifetimeSlots {
public:
    // The high bit of a generation: the lifetime has ended and the slot is not yet free again.
    static constexpr std::uint32_t kEnded = 1u << 31;

    // A slot for a new lifetime (its generation has no kEnded bit).
    static std::uint32_t acquire();
    // Marks the lifetime ended: references made before turn null.
    static void end(std::uint32_t slot) {
        std::atomic<std::uint32_t>& g = generation(slot);
        const std::uint32_t now = g.load(std::memory_order_relaxed);
        if (!(now & kEnded)) g.store(((now + 1) & ~kEnded) | kEnded, std::memory_order_relaxed);
    }
    // Gives the slot back for a later lifetime (ending it first if need be).
    static void release(std::uint32_t slot);

    [[nodiscard]] static std::uint32_t current(std::uint32_t slot) {
        return generation(slot).load(std::memory_order_relaxed);
    }
    // Slots taken and not given back, in the whole process.
    [[nodiscard]] static std::size_t in_use();

    static constexpr std::uint32_t kChunkBits = 12;
    static constexpr std::uint32_t kChunkSlots = 1u << kChunkBits;
    static constexpr std::uint32_t kChunks = 1u << 14;

private:
    struct Slot {
        std::atomic<std::uint32_t> generation{0};
        std::uint32_t next_free = 0;
    };
    // Chunks are made as slots are needed and never move, so reading one needs no lock.
    static inline std::atomic<Slot*> chunks_[kChunks]{};

    static std::atomic<std::uint32_t>& generation(std::uint32_t slot) {
        return chunks_[slot >> kChunkBits].load(std::memory_order_acquire)[slot & (kChunkSlots - 1)].generation;
    }
};

// Base of everything a Ref can point at. Only the number of its liveness slot is kept here; a
// derived class may place small fields in the rest of the base's last word.
class Lifetime {
public:
    Lifetime() : slot_(LifetimeSlots::acquire()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { LifetimeSlots::release(slot_); }

    // The lifetime has ended (the object was swept, or the engine is closing down).
    [[nodiscard]] bool lifetime_ended() const { return (LifetimeSlots::current(slot_) & LifetimeSlots::kEnded) != 0; }
    [[nodiscard]] std::uint32_t lifetime_slot() const { return slot_; }

protected:
    // Called by the engine when the object is swept; references turn null from here on.
    void end_lifetime() { LifetimeSlots::end(slot_); }

private:
    std::uint32_t slot_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (!target) return;
        const Lifetime* life = static_cast<const Lifetime*>(target);
        slot_ = life->lifetime_slot();
        generation_ = LifetimeSlots::current(slot_);
        // A reference made to an object already gone is null from the start.
        if (!(generation_ & LifetimeSlots::kEnded)) ptr_ = target;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    [[nodiscard]] T* get() const { return ptr_ && LifetimeSlots::current(slot_) == generation_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace bv
