// The runtime all components live in. step() runs one frame in a fixed order:
//   1 input, 2 start() of new components, 3 fixed steps of 0.02 s game time (fixed_update,
//   physics, contact callbacks), 4 update(), 5 due routines and delayed calls, 6 late_update(),
//   7 end of frame (destroys, scene switch), 8 render.
// Objects made during a frame get their first frame in the next one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/message.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"

namespace bv {

// Something that takes part in the frame besides components: physics, scene loading, rendering.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void fixed_step(double dt) {}  // inside step 3, after every fixed_update()
    virtual void end_of_frame() {}         // step 7, after destroys
    virtual void render() {}               // step 8
    virtual void object_destroyed(GameObject& object) {}
};

struct EngineOptions {
    std::uint64_t seed = 1;
    int screen_width = 1280;
    int screen_height = 800;
    int message_cap = 100000;  // per frame
};

// How deep synchronous sends and calls may nest (a handler that sends, whose handler sends, ...);
// past it the send is refused. Far below what the stack takes, far above what any game chain needs.
inline constexpr int kMaxMessageDepth = 256;

class Engine {
public:
    static constexpr double kFixedStep = 0.02;
    static constexpr double kMaxFrameTime = 1.0 / 3.0;

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void step(double real_seconds);

    // Objects.
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component, float delay = 0.0f);
    // Every live object, roots and children, in creation order.
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    [[nodiscard]] std::vector<GameObject*> roots() const;

    // Look-ups find active objects only, in creation order; the ones by tag go through an index
    // kept as objects are made, retagged and swept, so they do not walk every object.
    [[nodiscard]] GameObject* find_with_tag(std::string_view tag) const;
    [[nodiscard]] std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // Every object with the tag in creation order, inactive ones and ones being destroyed included
    // (the caller filters): for a search in a frame's loop without making a list. Valid until the
    // next object is made, retagged or swept.
    [[nodiscard]] const std::vector<GameObject*>& tagged(std::string_view tag) const;
    // "/Root/Child" (inactive objects included, as paths name one object exactly).
    [[nodiscard]] GameObject* find_path(std::string_view path) const;
    // An active object by name, or by path when the name holds '/'.
    [[nodiscard]] GameObject* find(std::string_view name) const;
    // By type: the engine keeps the components of each type table together, so these look at
    // the components that can be a T only; the answers are as a walk over every active object in
    // creation order, and over each object's components in order, would give them.
    template <class T>
    [[nodiscard]] T* find_object_of_type() const {
        T* best = nullptr;
        for (const TypeList& list : by_type_) {
            if (list.members.empty() || (!list.mixed && !component_cast<T>(list.members.front()))) continue;
            for (Component* c : list.members) {
                if (!findable(*c)) continue;
                T* t = component_cast<T>(c);
                if (t && (!best || earlier(*c, *best))) best = t;
            }
        }
        return best;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> find_objects_of_type() const {
        std::vector<T*> out;
        for (const TypeList& list : by_type_) {
            if (list.members.empty() || (!list.mixed && !component_cast<T>(list.members.front()))) continue;
            for (Component* c : list.members)
                if (findable(*c))
                    if (T* t = component_cast<T>(c)) out.push_back(t);
        }
        auto before = [](const T* a, const T* b) { return earlier(*a, *b); };
        if (!std::is_sorted(out.begin(), out.end(), before)) std::sort(out.begin(), out.end(), before);
        return out;
    }

    // Creation batches: components added inside one get awake()/on_enable() only when the
    // outermost batch ends, in the order they were added (scenes, templates).
    void begin_batch();
    void end_batch();

    // Messages.
    void send(GameObject& target, MessageId name, const Arg& arg = {}, const GameObject* from = nullptr);
    // Calls the named operation on one component; false when it has none.
    bool call(Component& target, MessageId name, const Arg& arg = {}, const GameObject* from = nullptr);
    [[nodiscard]] int messages_this_frame() const { return messages_this_frame_; }
    // Sends and calls under way right now, outermost first.
    [[nodiscard]] int message_depth() const { return message_depth_; }

    // Delayed calls (game time).
    void invoke(Component& target, MessageId name, double delay, double repeat = 0.0);
    void cancel_invoke(const Component& target);
    void cancel_invoke(const Component& target, MessageId name);
    [[nodiscard]] bool is_invoking(const Component& target, MessageId name) const;

    // Routines.
    RoutineId start_routine(Component& owner, Routine routine);
    void stop_routine(RoutineId id);
    void stop_routines_of(const Component& owner);
    [[nodiscard]] bool routine_running(RoutineId id) const;
    // Used by awaiting a child routine; false when the child finished at once.
    bool start_child_routine(RoutineId parent, Routine child);

    // Time.
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] float delta_time() const { return in_fixed_ ? static_cast<float>(kFixedStep) : delta_time_; }
    [[nodiscard]] float fixed_delta_time() const { return static_cast<float>(kFixedStep); }
    [[nodiscard]] double fixed_time() const { return fixed_time_; }
    [[nodiscard]] double unscaled_time() const { return unscaled_time_; }
    [[nodiscard]] float unscaled_delta_time() const { return unscaled_delta_; }
    [[nodiscard]] std::int64_t frame_count() const { return frame_; }
    [[nodiscard]] static float time_scale() { return time_scale_; }
    static void set_time_scale(float scale);
    // Registers the engine's own process statics (the time scale); once, at program start.
    static void register_statics();

    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] Trace& trace() { return trace_; }
    [[nodiscard]] Services& services() { return services_; }
    [[nodiscard]] Settings& settings() { return settings_; }

    [[nodiscard]] int screen_width() const { return screen_width_; }
    [[nodiscard]] int screen_height() const { return screen_height_; }
    void set_screen_size(int width, int height);

    // True from the start of a frame until its destroys are swept: no structural change such as
    // a scene switch may happen then. Systems' end_of_frame() and render() run outside it.
    [[nodiscard]] bool in_frame() const { return in_frame_; }

    void add_system(EngineSystem* system);
    void remove_system(EngineSystem* system);

    // The active scene's name, and destruction of every object that does not survive scene
    // changes (at once: used between frames by the scene manager).
    [[nodiscard]] const std::string& scene_name() const { return scene_name_; }
    void set_scene_name(std::string name) { scene_name_ = std::move(name); }
    void destroy_scene_objects();

    // Stops everything that belongs to a component: routines and delayed calls.
    void stop_owned_work(const Component& owner);

    // Transforms whose pose changed since the list was last cleared (each once, in the order of
    // their first change), for a mirror of poses such as the physics world that then looks at
    // what moved only. Kept once something has asked for it; clearing keeps the list's room.
    void keep_moved_transforms(bool on);
    [[nodiscard]] const std::vector<Transform*>& moved_transforms() const { return moved_; }
    void clear_moved_transforms();
    void transform_moved(Transform& transform);

    // Called by an object whose tag changes.
    void retag(GameObject& object, std::string tag);

    // Called by objects when their activation in the hierarchy changes.
    void activation_changed(GameObject& object, bool now_active);
    void component_enable_changed(Component& component);

private:
    friend class GameObject;
    struct Invocation;
    struct RoutineEntry;
    struct DelayedDestroy;

    void register_component(Component& c);
    void awake_component(Component& c);
    void run_starts();
    void run_fixed_steps();
    void run_hook(int hook);
    void refresh_runnable(Component& c);
    void rebuild_runs(int hook);
    void run_due_work();
    void run_routines();
    void sweep_destroys();
    void destroy_now(GameObject& object);
    void destroy_component_now(Component& c);
    void mark_destroy(GameObject& object);
    void resume(RoutineEntry& entry);
    [[nodiscard]] bool routine_ready(const RoutineEntry& entry) const;
    void sweep_routines();
    bool message_allowed(MessageId name, const GameObject& target);
    // A send that is not the common case: each check in turn, then the delivery.
    [[gnu::noinline]] void send_checked(GameObject& target, MessageId name, const Arg& arg, const GameObject* from);
    // The rest of a send after its checks: the route looked up (first ~0) or the components
    // from `first` on.
    [[gnu::noinline]] void deliver(GameObject& target, MessageId name, const Arg& arg, std::size_t first);
    struct NestedMessage;
    [[nodiscard]] bool enter_message(MessageId name, const GameObject& target);
    void trace_message(const GameObject* from, const GameObject& to, MessageId name, const Arg& arg);

    static float time_scale_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // The objects of each tag in creation order; lists are kept once made (their nodes do not
    // move, so objects point at theirs), and swept objects leave in one pass per list.
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tag_index_;
    std::vector<std::vector<GameObject*>*> tag_lists_to_sweep_;
    std::uint64_t next_object_serial_ = 0;
    std::vector<GameObject*>& tag_list(std::string_view tag);
    std::vector<Component*> components_;
    // The components with each per-frame hook (fixed_update, update, late_update), in add order,
    // and that order cut into runs of one type, each run handed to its type's loop.
    struct HookList {
        struct Run {
            HookRange range;
            std::uint32_t begin;
            std::uint32_t end;
            // Set when the run's components lie one after another in their pool: while none of
            // them is held back (blocked counts those not runnable), the type's packed loop runs.
            PackedHookRange packed = nullptr;
            std::uint32_t stride = 0;
            int blocked = 0;
        };
        std::vector<HookEntry> entries;
        std::vector<Run> runs;
        bool runs_stale = false;
    };
    HookList hook_lists_[3];
    // The registered components of each type table (by its number), in registration order;
    // mixed when some are of a class derived from the table's own without a table of its own.
    struct TypeList {
        std::vector<Component*> members;
        bool mixed = false;
    };
    std::vector<TypeList> by_type_;
    [[nodiscard]] static bool findable(const Component& c) {
        return !c.destroy_requested_ && c.object_->active_in_hierarchy() && !c.object_->destroy_requested();
    }
    // Whether a comes before b in a walk over the objects in creation order and their components.
    [[nodiscard]] static bool earlier(const Component& a, const Component& b) {
        if (a.object_ != b.object_) return a.object_->serial_ < b.object_->serial_;
        return component_place(a) < component_place(b);
    }
    [[nodiscard]] static std::size_t component_place(const Component& c);
    // Each registered component's place in each hook list (kNoSlot: not in it), by its liveness
    // slot, which it keeps until its memory is given back, after it has left the lists.
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
    struct HookSlots {
        std::uint32_t at[3] = {kNoSlot, kNoSlot, kNoSlot};
    };
    std::vector<HookSlots> hook_slots_;
    // Components waiting for start(). Looked through only in frames after something that can let
    // one start (a new component, an awake, an activation, an enable); swapped with the spare
    // list, both keeping their room, so that the frames in between allocate nothing.
    std::vector<Transform*> moved_;
    bool keep_moved_ = false;
    std::vector<Component*> pending_start_;
    std::vector<Component*> starting_;
    bool starts_stale_ = false;
    std::vector<Component*> batch_;
    int batch_depth_ = 0;
    bool destroys_pending_ = false;

    std::vector<Invocation> invocations_;
    std::vector<Invocation> due_invocations_;  // being run in this frame's step 5
    std::uint64_t invoke_seq_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId next_routine_ = 1;
    std::vector<DelayedDestroy> delayed_destroys_;

    std::vector<EngineSystem*> systems_;

    double time_ = 0.0;
    double fixed_time_ = 0.0;
    float delta_time_ = 0.0f;
    bool in_fixed_ = false;
    bool in_frame_ = false;
    double unscaled_time_ = 0.0;
    float unscaled_delta_ = 0.0f;
    std::int64_t frame_ = 0;

    // The message bookkeeping of every send, together in one cache line.
    alignas(64) int message_cap_;
    int messages_this_frame_ = 0;
    bool cap_reported_ = false;
    std::uint32_t component_adds_ = 0;  // components registered so far (a send sees whether its handler added any)
    // A send under way. Its argument and where its delivery goes on are kept here too, so that
    // the way back from the handler needs nothing but the depth to find them.
    struct MessageLink {
        MessageId name;
        std::uint32_t next = 0;  // the component after the routed one
        const GameObject* target = nullptr;
        const Arg* arg = nullptr;
    };
    int message_depth_ = 0;
    MessageLink message_chain_[kMaxMessageDepth];
    bool depth_reported_ = false;

    int screen_width_;
    int screen_height_;
    std::string scene_name_;

    Random random_;
    Input input_;
    Trace trace_;
    Services services_;
    Settings settings_{*this};
};

}  // namespace bv
