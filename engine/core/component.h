// Base of every component: lifecycle hooks called by the engine in a fixed frame order, and the
// helpers components use to talk (messages, delayed calls, routines, look-ups).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/types.h"

namespace bv {

class Engine;
class GameObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;
class Component;

// One component in the list of a per-frame hook, with whether the hook runs for it now (started,
// enabled and on an active object), kept here so the frame's loops need not read the component.
// The flag lives in the pointer's low bit (components are at least 8-byte aligned): the list is
// 8 bytes a component.
class HookEntry {
public:
    HookEntry() = default;
    explicit HookEntry(Component* c) : bits_(reinterpret_cast<std::uintptr_t>(c)) {}
    [[nodiscard]] Component* component() const { return reinterpret_cast<Component*>(bits_ & ~std::uintptr_t{1}); }
    [[nodiscard]] bool runnable() const { return (bits_ & 1u) != 0; }
    void set_runnable(bool on) { bits_ = (bits_ & ~std::uintptr_t{1}) | static_cast<std::uintptr_t>(on); }

private:
    std::uintptr_t bits_ = 0;
};
// Runs one hook over list[begin, end): a loop per component type, calling the type's own hook.
using HookRange = void (*)(const std::vector<HookEntry>& list, std::size_t begin, std::size_t end);
// Runs one hook over `count` components of one type that lie one after another, `stride` bytes
// apart from `first`, all runnable when it began: no list to read, the components' memory in
// order. Stops as soon as `blocked` is no longer 0 (a hook made one of them not runnable) and
// returns how many it ran, so that the rest goes through the list.
using PackedHookRange = std::size_t (*)(char* first, std::size_t count, std::size_t stride, const int& blocked);
// The loops of type T; befriended by every component so that hooks need not be public.
template <class T>
struct HookCaller;

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override = default;

    [[nodiscard]] virtual const TypeInfo& type() const = 0;

    // Lifecycle, in the engine's order: awake and on_enable at creation, start before the first
    // update, then fixed_update / update / late_update every frame, on_disable and on_destroy.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider& other) {}
    virtual void on_trigger_exit(Collider& other) {}
    virtual void on_collision_enter(const Collision& collision) {}

    [[nodiscard]] GameObject& game_object() const { return *object_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] Engine& engine() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    [[nodiscard]] bool is_active_and_enabled() const;
    // Destroyed and waiting for the end of the frame: look-ups pass it over.
    [[nodiscard]] bool destroy_requested() const { return destroy_requested_; }

    template <class T>
    [[nodiscard]] T* get_component() const;

    // Messages and delayed calls by name on this component.
    void send_to(GameObject& target, MessageId name, const Arg& arg = {}) const;
    void invoke(MessageId name, float seconds);
    void invoke_repeating(MessageId name, float seconds, float rate);
    void cancel_invoke();
    void cancel_invoke(MessageId name);
    [[nodiscard]] bool is_invoking(MessageId name) const;

    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // Time and randomness of the engine, for brevity in game code.
    [[nodiscard]] double time() const;
    [[nodiscard]] float delta_time() const;
    [[nodiscard]] int random_int(int lo, int hi) const;
    [[nodiscard]] float random_real(float lo, float hi) const;

private:
    friend class Engine;
    friend class GameObject;

    [[nodiscard]] const TypeInfo& type_info() const;

    // The bookkeeping is kept small (24 bytes with the base, its fields in the last word of the
    // base's) so that two small components share a cache line: the per-frame loops touch the
    // components' lines and their lists only. The engine keeps the rest (places in the hook
    // lists) in a table of its own by the component's liveness slot.
    bool exact_type_ : 1 = false;  // its class is type()'s own, so the type's loops may call it directly
    bool enabled_ : 1 = true;
    bool object_active_ : 1 = true;  // the object's active_in_hierarchy, kept here for the per-frame loops
    bool awoken_ : 1 = false;
    bool enable_sent_ : 1 = false;  // on_enable delivered and not yet undone by on_disable
    bool started_ : 1 = false;
    bool destroy_requested_ : 1 = false;
    bool swept_ : 1 = false;
    std::uint16_t type_index_ = 0;  // type()'s number, kept at registration: dispatch skips the virtual call
    GameObject* object_ = nullptr;
};
static_assert(sizeof(void*) != 8 || sizeof(Component) <= 24, "two small components should share a cache line");

// dynamic_cast<T*> of a component, remembered per class: where T lies within a component of a
// given class (or that it is no T) is fixed, so the walk of the class hierarchy, whose failures
// compare type names as text, happens once per class and thread, and later casts read a table.
template <class T>
[[nodiscard]] T* component_cast(Component* c) {
    if (!c) return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    constexpr std::size_t kSlots = 16;
    thread_local Known known[kSlots];
    const std::type_info& type = typeid(*c);
    Known& k = known[(reinterpret_cast<std::uintptr_t>(&type) >> 3) % kSlots];
    if (k.type != &type) [[unlikely]] {
        T* t = dynamic_cast<T*>(c);
        k.type = &type;
        k.is = t != nullptr;
        k.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        return t;
    }
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
}
template <class T>
[[nodiscard]] const T* component_cast(const Component* c) {
    return component_cast<T>(const_cast<Component*>(c));
}

}  // namespace bv
