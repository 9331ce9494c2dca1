/*
 * Runs a scene of game objects frame by frame. step() advances the clocks, then goes through
 * starts, fixed steps, updates, due work, late updates and the sweep, and last the systems' own
 * passes. Destruction has two phases: destroy() sets flags, and the sweep calls the hooks, clears
 * raw pointers out of the lists by type, hook and tag, and frees the memory. Messages go to
 * handlers found by name, with the answer cached per object in routes, under a frame cap and a
 * nesting limit. Delayed calls and routines are tested against the same clocks once per step.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <bit>
#include <string>
#include <typeinfo>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace bv {

// Static, so one scale applies to every engine in the process.
float Engine::time_scale_ = 1.0f;

// A delayed call. `raw` lets cancel_invoke and is_invoking match by address without resolving the
// Ref, `seq` orders calls that fall due at the same time, and a `repeat` of zero or less means the
// call runs once.
struct Engine::Invocation {
    Ref<Component> target;
    const Component* raw = nullptr;
    MessageId name;
    double due = 0.0;
    double repeat = 0.0;
    std::uint64_t seq = 0;
    bool cancelled = false;
};

// One coroutine and its state. Entries live on the heap, so a reference to one holds while
// routines_ grows. An entry does not destroy its frame itself: sweep_routines and the engine's
// destructor do that.
struct Engine::RoutineEntry {
    RoutineId id = 0;
    Routine::Handle handle;
    Ref<Component> owner;
    const Component* owner_raw = nullptr;
    // 0 for a routine started directly; otherwise the routine that awaits this one, which takes it
    // down too when stopped by id.
    RoutineId parent = 0;
    bool stopped = false;
    // True while the coroutine is executing. The sweep leaves such an entry alone, because
    // destroying a frame that is not suspended is undefined behaviour.
    bool running = false;
    bool finished = false;
};

// One of the two references is set and the other left empty; run_due_work tries both.
struct Engine::DelayedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due = 0.0;
};

namespace {

// Due times are compared with a tolerance of a microsecond: delays arrive as floats (0.1f is
// 0.1000000015), and a call must fire in the frame its time falls in, not one frame late.
constexpr double kTimeEpsilon = 1e-6;

// An object is written as its path, and a null object as JSON null, just like a missing argument.
OrderedJson arg_json(const Arg& arg) {
    switch (arg.kind()) {
        case ArgKind::none: return nullptr;
        case ArgKind::int_: return arg.as_int();
        case ArgKind::float_: return arg.as_float();
        case ArgKind::bool_: return arg.as_bool();
        case ArgKind::string: return arg.as_string();
        case ArgKind::vec3: {
            Vec3 v = arg.as_vec3();
            return OrderedJson::array({v.x, v.y, v.z});
        }
        case ArgKind::object: {
            GameObject* o = arg.as_object();
            return o ? OrderedJson(o->path()) : OrderedJson(nullptr);
        }
    }
    return nullptr;
}

}  // namespace

Engine::Engine(EngineOptions options)
    : message_cap_(options.message_cap), screen_width_(options.screen_width), screen_height_(options.screen_height),
      random_(options.seed) {
    // Both lambdas hold `this`, so the engine has to stay at one address for as long as the trace
    // can call them.
    trace_.set_clock([this] { return frame_; }, [this] { return time_; });
}

// Tears down without calling on_disable or on_destroy. The lists of raw pointers are emptied
// before objects_ frees what they point to.
Engine::~Engine() {
    // Routine frames go first: their locals may point into components.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    invocations_.clear();
    due_invocations_.clear();
    // Has to come while the transforms still exist, as it writes to each listed one. With keeping
    // switched off next, a move during the rest of the teardown is not listed.
    clear_moved_transforms();
    keep_moved_ = false;
    // Lifetimes end in passes of their own, ahead of objects_.clear(), so that no object is freed
    // while another still counts as alive.
    for (auto& o : objects_) o->end_lifetime();
    for (Component* c : components_) c->end_lifetime();
    components_.clear();
    by_type_.clear();
    for (HookList& list : hook_lists_) {
        list.entries.clear();
        list.runs.clear();
    }
    pending_start_.clear();
    tag_index_.clear();
    objects_.clear();
}

// A negative scale becomes 0, which halts scaled time while unscaled time goes on.
void Engine::set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }

void Engine::register_statics() { register_static("Time.time_scale", &time_scale_); }

void Engine::set_screen_size(int width, int height) {
    screen_width_ = width;
    screen_height_ = height;
}

// The pointer is kept without ownership, so a system must be removed before it is deleted. Systems
// are called in the order they were added.
void Engine::add_system(EngineSystem* system) { systems_.push_back(system); }

void Engine::keep_moved_transforms(bool on) {
    keep_moved_ = on;
    if (!on) clear_moved_transforms();
}

// The flags are reset through the list before it is dropped, since the list is what tells which
// transforms carry one.
void Engine::clear_moved_transforms() {
    for (Transform* t : moved_) t->listed_ = false;
    moved_.clear();
}

// Does not look at listed_ before adding: calling it twice for one transform would list it twice.
void Engine::transform_moved(Transform& transform) {
    if (!keep_moved_) return;
    transform.listed_ = true;
    moved_.push_back(&transform);
}

void Engine::remove_system(EngineSystem* system) { std::erase(systems_, system); }

namespace {

[[gnu::cold, gnu::noinline]] void report_message_cap(int cap, MessageId name, const GameObject& target) {
    log_error("message cap of " + std::to_string(cap) + " per frame reached at '" + name.name() + "' to " +
              target.path() + ": a message loop is running away; the rest of this frame's messages are dropped");
}

}  // namespace

// On every message: the counting stays inline, the report out of the way.
inline bool Engine::message_allowed(MessageId name, const GameObject& target) {
    // Counted before the comparison, so refused messages count as well. With a cap of 3 the third
    // message passes and the fourth is the first refused. step() resets both the count and the
    // report flag, which gives one report per frame.
    if (++messages_this_frame_ <= message_cap_) [[likely]]
        return true;
    if (!cap_reported_) {
        cap_reported_ = true;
        report_message_cap(message_cap_, name, target);
    }
    return false;
}

namespace {

// "'a' to /x, 'b' to /y x3, ...": the links of a chain, repeats folded, long chains cut in the middle.
std::string describe_chain(const auto& chain, int depth) {
    struct Run {
        int first;
        int count;
    };
    std::vector<Run> runs;
    // Folds only neighbours with the same name and target: a, a, b becomes two runs, while a, b,
    // a, b stays four.
    for (int i = 0; i < depth; ++i) {
        if (!runs.empty() && chain[runs.back().first].name == chain[i].name &&
            chain[runs.back().first].target == chain[i].target)
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
    constexpr std::size_t kEnds = 4;
    std::string out;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // Four runs are kept at each end. With 11 runs, r = 4 writes "3 more" and sets r to 6; the
        // loop's increment makes it 7, so runs 7 to 10 follow. Eight runs or fewer are written in
        // full.
        if (runs.size() > 2 * kEnds && r == kEnds) {
            out += ", ... " + std::to_string(runs.size() - 2 * kEnds) + " more ...";
            r = runs.size() - kEnds - 1;
            continue;
        }
        const auto& link = chain[runs[r].first];
        if (!out.empty()) out += ", ";
        out += "'" + link.name.name() + "' to " + (link.target ? link.target->path() : std::string("?"));
        if (runs[r].count > 1) out += " x" + std::to_string(runs[r].count);
    }
    return out;
}

}  // namespace

// One nesting level of a send or call: taken on entry, given back on every way out (the depth
// before it is put back, so the way out does not wait on reading the depth again).
struct Engine::NestedMessage {
    int& depth;
    int outer;
    ~NestedMessage() { depth = outer; }
};

namespace {

[[gnu::cold, gnu::noinline]] void report_depth(MessageId name, const GameObject& target, const std::string& chain) {
    log_error("messages nested " + std::to_string(kMaxMessageDepth) + " deep: '" + name.name() + "' to " +
              target.path() + " refused; the chain: " + chain);
}

}  // namespace

// On every send and call: the bookkeeping inline, the report out of the way.
inline bool Engine::enter_message(MessageId name, const GameObject& target) {
    // Fills the link at the current depth and takes the level. The caller gives it back through a
    // NestedMessage built with the depth read before this call; after a refusal nothing was taken,
    // so it just returns. `next` and `arg` of the link keep old values until the caller sets them.
    const int depth = message_depth_;
    if (depth < kMaxMessageDepth) [[likely]] {
        MessageLink& link = message_chain_[depth];
        link.name = name;
        link.target = &target;
        message_depth_ = depth + 1;
        return true;
    }
    if (!depth_reported_) {
        depth_reported_ = true;
        report_depth(name, target, describe_chain(message_chain_, message_depth_));
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::step(double real_seconds) {
    // The per-frame limits start afresh before any hook can send a message.
    ++frame_;
    messages_this_frame_ = 0;
    cap_reported_ = false;
    depth_reported_ = false;
    // Written as a negation so that NaN becomes 0 too, not just negative input.
    if (!(real_seconds > 0.0)) real_seconds = 0.0;
    unscaled_delta_ = static_cast<float>(real_seconds);
    unscaled_time_ += real_seconds;
    // A long frame is cut to kMaxFrameTime before scaling, so the fixed steps have a bounded
    // stretch to catch up on, while unscaled_time_ takes the full length. At a scale of 0.5, a
    // frame of 0.02 s below the limit moves time_ by 0.01. time_ adds the double, not the rounded
    // float, which keeps the error from piling up.
    double scaled = std::min(real_seconds, kMaxFrameTime) * time_scale_;
    delta_time_ = static_cast<float>(scaled);
    time_ += scaled;

    in_frame_ = true;
    // Cleared again below, before the systems' end of frame; also when something throws.
    struct FrameFlag {
        bool& flag;
        ~FrameFlag() { flag = false; }
    } frame_flag{in_frame_};
    input_.advance_frame();
    // Starts come first, so a component that starts now already gets its fixed, normal and late
    // updates in this frame.
    run_starts();
    run_fixed_steps();
    // Hook numbers are 0 for fixed_update, 1 for update and 2 for late_update, and index the hook
    // lists and slots.
    run_hook(1);
    run_due_work();
    run_hook(2);
    // destroy() calls made by the hooks above have only set flags; the callbacks run and the
    // memory goes here.
    sweep_destroys();
    in_frame_ = false;
    // By index with the size read each time: a system added by another one's call is reached in
    // the same pass.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->end_of_frame();
    // Frees routines that were stopped after the sweep at the end of run_routines, for instance by
    // a late update or a system.
    sweep_routines();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
}

void Engine::run_starts() {
    // Nothing has changed that could let a waiting component start: the list stays as it is.
    if (!starts_stale_) return;
    // Cleared before the walk, so a change made inside a start() raises it again and brings
    // another pass next frame.
    starts_stale_ = false;
    // With the lists swapped, start() can add components while this loop runs: they land in
    // pending_start_ and wait for the next frame. Both vectors keep their capacity.
    starting_.swap(pending_start_);
    for (std::size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        if (c->started_ || c->swept_) continue;
        // A component that is not ready goes back to waiting in its old order; one flagged for
        // destruction is dropped from the list.
        if (!c->awoken_ || !c->enabled_ || !c->object_->active_in_hierarchy_ || c->destroy_requested_) {
            if (!c->destroy_requested_) pending_start_.push_back(c);
            continue;
        }
        // started_ must be set before refresh_runnable, which reads it. If start() then disables
        // the component, component_enable_changed refreshes the entry once more.
        c->started_ = true;
        refresh_runnable(*c);
        c->start();
    }
    starting_.clear();
}

// Catches fixed time up with scaled time, in zero, one or several steps. With steps of 0.02 s and
// frames of 1/60 s, the first frame ends at 0.0167 and takes none; the sixth ends at 0.1, just
// where the fifth step falls due, and rounding alone could put that off by a frame.
void Engine::run_fixed_steps() {
    // The tolerance keeps 50 steps in a second of 60 frames despite rounding.
    while (fixed_time_ + kFixedStep <= time_ + kTimeEpsilon) {
        fixed_time_ += kFixedStep;
        in_fixed_ = true;
        run_hook(0);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixed_step(kFixedStep);
        in_fixed_ = false;
    }
}

namespace {

// Components whose class is not their table's own (a class derived from a component type without
// a table of its own) run through the virtual hooks.
template <int K>
void run_virtual_range(const std::vector<HookEntry>& list, std::size_t begin, std::size_t end) {
    // Indexes the vector afresh each time, since a hook that adds a component may move its
    // storage. runnable() is asked right before each call, so a component disabled by an earlier
    // one in the same pass is skipped.
    for (std::size_t i = begin; i < end; ++i) {
        if (!list[i].runnable()) continue;
        Component& c = *list[i].component();
        if constexpr (K == 0)
            c.fixed_update();
        else if constexpr (K == 1)
            c.update();
        else
            c.late_update();
    }
}

constexpr HookRange kVirtualRanges[3] = {&run_virtual_range<0>, &run_virtual_range<1>, &run_virtual_range<2>};

}  // namespace

void Engine::rebuild_runs(int hook) {
    // Runs of one type in add order; a run of a type with a packed loop is also cut where its
    // components stop lying one after another in the pool, so that each such run can take it.
    HookList& list = hook_lists_[hook];
    list.runs_stale = false;
    list.runs.clear();
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const Component& c = *list.entries[i].component();
        const TypeInfo& type = c.type_info();
        // A typed loop would miss the overrides of a class derived from the table's type, so such
        // components get the virtual loop. Runs using that loop may mix types, as they share one
        // function.
        HookRange range = c.exact_type_ ? type.hook_range(hook) : kVirtualRanges[hook];
        PackedHookRange packed = c.exact_type_ ? type.packed_hook_range(hook) : nullptr;
        const std::uint32_t stride = packed ? static_cast<std::uint32_t>(type.pool_stride()) : 0;
        // Each run counts its entries that may not run; run_hook enters the packed loop only when
        // that count is zero.
        const int blocked = list.entries[i].runnable() ? 0 : 1;
        if (!list.runs.empty()) {
            HookList::Run& last = list.runs.back();
            // entries[i - 1] exists here, because a run can only be open once i is at least 1.
            // With a stride of 64 bytes, the component has to lie exactly 64 bytes after the one
            // before it.
            const bool next_in_pool =
                packed && reinterpret_cast<const char*>(list.entries[i - 1].component()) + stride ==
                              reinterpret_cast<const char*>(&c);
            if (last.range == range && (!last.packed || next_in_pool)) {
                last.end = static_cast<std::uint32_t>(i + 1);
                last.blocked += blocked;
                continue;
            }
        }
        list.runs.push_back(
            {range, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1), packed, stride, blocked});
    }
    // A short stretch in the pool gains nothing over the list: it goes back to the list's loop,
    // together with its neighbours of the same type.
    constexpr std::uint32_t kMinPacked = 16;
    // Compacts the runs in place. Packed stretches of 5, 40, 3 and 4 of one type become a list run
    // of 5, a packed run of 40 and a list run of 7: the last two both lose their packed loop and
    // are merged.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < list.runs.size(); ++r) {
        HookList::Run run = list.runs[r];
        if (run.packed && run.end - run.begin < kMinPacked) run.packed = nullptr;
        if (kept > 0 && !run.packed && !list.runs[kept - 1].packed && list.runs[kept - 1].range == run.range) {
            list.runs[kept - 1].end = run.end;
            list.runs[kept - 1].blocked += run.blocked;
            continue;
        }
        list.runs[kept++] = run;
    }
    list.runs.resize(kept);
}

void Engine::run_hook(int hook) {
    // Only the components that have the hook, in add order, one run of a type at a time.
    // Components added during the loop are appended past the runs: they have not started yet.
    HookList& list = hook_lists_[hook];
    if (list.runs_stale) rebuild_runs(hook);
    // Runs are rebuilt just above and not inside the loop; a component added by a hook merely
    // marks them stale. That keeps the reference to the run valid across the calls.
    for (std::size_t r = 0; r < list.runs.size(); ++r) {
        HookList::Run& run = list.runs[r];
        std::size_t at = run.begin;
        const std::size_t end = std::min<std::size_t>(run.end, list.entries.size());
        // The packed loop returns how many entries it handled, and the list's loop takes the rest
        // with its check per entry. For a run from 100 to 120 where it returns 12, the list's loop
        // goes from 112 to 120.
        if (run.packed && run.blocked == 0 && at < end)
            at += run.packed(reinterpret_cast<char*>(list.entries[at].component()), end - at, run.stride, run.blocked);
        if (at < end) run.range(list.entries, at, end);
    }
}

// Copies the component's state into its hook entries, so the loops need not work it out. Has to be
// called after a change to any of the three flags it reads.
void Engine::refresh_runnable(Component& c) {
    const bool runnable = c.started_ && c.enabled_ && c.object_active_;
    const HookSlots& slots = hook_slots_[c.lifetime_slot()];
    for (int k = 0; k < 3; ++k) {
        if (slots.at[k] == kNoSlot) continue;
        HookList& list = hook_lists_[k];
        HookEntry& entry = list.entries[slots.at[k]];
        // Without this test a repeated refresh would change the run's blocked count twice for one
        // change of state.
        if (entry.runnable() == runnable) continue;
        entry.set_runnable(runnable);
        // The run holding it counts it; its entries stay in place until the sweep, which has
        // the runs rebuilt (and counted afresh) before they are used again.
        auto run = std::upper_bound(list.runs.begin(), list.runs.end(), slots.at[k],
                                    [](std::uint32_t slot, const HookList::Run& r) { return slot < r.begin; });
        // upper_bound gives the first run that begins past the slot, and the one before it may
        // hold the slot: with runs from 0, 10 and 25, slot 12 finds 25 and steps back to 10. The
        // check against the end leaves out entries appended since the runs were built, which no
        // run counts yet.
        if (run != list.runs.begin() && slots.at[k] < std::prev(run)->end) std::prev(run)->blocked += runnable ? -1 : 1;
    }
}

void Engine::run_due_work() {
    // Delayed destroys.
    if (!delayed_destroys_.empty()) {
        // Taken out of the list first, then destroyed. A reference whose target is already gone
        // gives null and is skipped; the others are flagged here and go in the sweep at the end of
        // this frame.
        std::vector<DelayedDestroy> due;
        std::erase_if(delayed_destroys_, [&](DelayedDestroy& d) {
            if (time_ + kTimeEpsilon < d.due) return false;
            due.push_back(std::move(d));
            return true;
        });
        for (DelayedDestroy& d : due) {
            if (GameObject* o = d.object.get()) destroy(*o);
            if (Component* c = d.component.get()) destroy(*c);
        }
    }

    // Delayed calls, in due order; ones made by these calls wait for their own time. The due
    // ones stay visible to cancel_invoke and is_invoking until they run.
    if (!invocations_.empty()) {
        std::vector<Invocation>& due = due_invocations_;
        due.clear();
        std::erase_if(invocations_, [&](Invocation& inv) {
            if (inv.cancelled) return true;
            if (time_ + kTimeEpsilon < inv.due) return false;
            due.push_back(std::move(inv));
            return true;
        });
        // Calls with equal due times run in the order they were queued, which std::sort alone
        // would not promise.
        auto earlier = [](const Invocation& a, const Invocation& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        };
        if (!std::is_sorted(due.begin(), due.end(), earlier)) std::sort(due.begin(), due.end(), earlier);
        for (std::size_t i = 0; i < due.size(); ++i) {
            // The reference holds during the handler, because invoke() appends to invocations_ and
            // not to this list.
            Invocation& inv = due[i];
            if (inv.cancelled) continue;
            inv.cancelled = true;  // taken: no longer pending
            Component* c = inv.target.get();
            // A target that is gone or inactive ends a repeating call for good, as the next round
            // is queued further down.
            if (!c || !c->object_->active_in_hierarchy_) continue;
            const MessageId name = inv.name;
            // Queued before the handler runs, so the handler can cancel its own repetition. The
            // next time counts from the due time and not from now: due at 1.0 with a repeat of 0.5
            // and run at 1.01, it comes next at 1.5. It runs at most once a frame, however short
            // the repeat. The name was copied above because `inv` is moved from here.
            if (inv.repeat > 0.0) {
                Invocation next = std::move(inv);
                next.cancelled = false;
                next.due += next.repeat;
                next.seq = ++invoke_seq_;
                invocations_.push_back(std::move(next));
            }
            const Handler* h = c->type_info().handler(name);
            if (!h) continue;
            if (trace_.enabled()) trace_.emit("invoke", {{"to", c->object_->path()}, {"name", name.name()}});
            // Delayed calls count towards the frame's message cap, but take no nesting level.
            if (!message_allowed(name, *c->object_)) continue;
            const Arg none;
            if (handler_accepts(*h, none, *c, name)) h->thunk(*h, *c, none);
        }
        due.clear();
    }

    run_routines();
}

// ---------------------------------------------------------------------------------------------
// Objects and components

GameObject& Engine::create_object(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    // Serials rise with creation, so appending to the tag list keeps it in creation order; retag
    // relies on that order.
    o.serial_ = next_object_serial_++;
    o.tagged_ = &tag_list(o.tag_);
    o.tagged_->push_back(&o);
    if (parent) o.set_parent(parent, false);
    return o;
}

// The component's index in its object's list, or the list's size when it is not there.
std::size_t Engine::component_place(const Component& c) {
    const auto& list = c.object_->components_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) return i;
    return list.size();
}

// In creation order. Inactive objects are included.
std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->parent_) out.push_back(o.get());
    return out;
}

void Engine::register_component(Component& c) {
    const TypeInfo& type = c.type();
    c.type_index_ = type.index();
    const std::uint32_t hooks = type.hooks();
    // typeid gives the most derived class only once the constructors have finished, so a component
    // must be fully built before it is registered.
    c.exact_type_ = type.cpp_type() && typeid(c) == *type.cpp_type();
    components_.push_back(&c);
    // send() compares this count before and after a handler to learn whether components were added
    // meanwhile.
    ++component_adds_;
    if (by_type_.size() <= c.type_index_) by_type_.resize(std::size_t{c.type_index_} + 1);
    by_type_[c.type_index_].members.push_back(&c);
    if (!c.exact_type_) by_type_[c.type_index_].mixed = true;
    if (hook_slots_.size() <= c.lifetime_slot()) hook_slots_.resize(std::size_t{c.lifetime_slot()} + 1);
    HookSlots& slots = hook_slots_[c.lifetime_slot()];
    // Reset in full, so that hooks this type lacks do not point at entries left from an earlier
    // use of the slot.
    slots = HookSlots{};
    for (int k = 0; k < 3; ++k) {
        // Bit k stands for hook k: a value of 5 means fixed_update and late_update but no update.
        if (!(hooks & (1u << k))) continue;
        HookList& list = hook_lists_[k];
        slots.at[k] = static_cast<std::uint32_t>(list.entries.size());
        list.entries.emplace_back(&c);
        list.runs_stale = true;
    }
    pending_start_.push_back(&c);
    starts_stale_ = true;
    // Inside a batch awake() is put off until end_batch, so by then all components of the batch
    // are attached. On an inactive object it waits for activation_changed instead.
    if (batch_depth_ > 0) {
        batch_.push_back(&c);
    } else if (c.object_->active_in_hierarchy_) {
        awake_component(c);
    }
}

void Engine::awake_component(Component& c) {
    // Set before awake(), so that toggling the object from inside awake() does not wake the
    // component a second time.
    c.awoken_ = true;
    starts_stale_ = true;
    c.awake();
    // The state is read after awake(), which may have disabled, deactivated or destroyed the
    // component. enable_sent_ pairs each on_disable with an earlier on_enable; it is set before
    // the hook so that a nested change does not send it again.
    if (c.enabled_ && !c.enable_sent_ && c.object_->active_in_hierarchy_ && !c.destroy_requested_) {
        c.enable_sent_ = true;
        c.on_enable();
    }
}

void Engine::begin_batch() { ++batch_depth_; }

void Engine::end_batch() {
    // Batches nest, and the outermost end releases them. An end without a begin is ignored and
    // leaves the depth at 0.
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    std::vector<Component*> batch;
    // Moved to a local list first, since awake() may add components or open a batch of its own.
    batch.swap(batch_);
    for (Component* c : batch)
        if (!c->awoken_ && !c->destroy_requested_ && c->object_->active_in_hierarchy_) awake_component(*c);
}

// By index, because the hooks may add components. Going active wakes new components and sends
// on_enable to the enabled ones; going inactive sends on_disable only where on_enable went before.
void Engine::activation_changed(GameObject& object, bool now_active) {
    if (now_active) starts_stale_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->destroy_requested_) continue;
        if (now_active) {
            if (!object.active_in_hierarchy_) return;  // an earlier hook deactivated it again
            if (!c->awoken_) {
                // A component still waiting in an open batch is left to end_batch.
                if (batch_depth_ == 0 || std::find(batch_.begin(), batch_.end(), c) == batch_.end())
                    awake_component(*c);
            } else if (c->enabled_ && !c->enable_sent_) {
                c->enable_sent_ = true;
                c->on_enable();
            }
        } else {
            if (c->enable_sent_) {
                c->enable_sent_ = false;
                c->on_disable();
            }
            // Delayed calls and routines end with deactivation and do not resume on reactivation.
            // Disabling just the component, in component_enable_changed, leaves them running.
            stop_owned_work(*c);
        }
    }
}

void Engine::component_enable_changed(Component& c) {
    // Comes before the early return, as the hook entries must follow the flag even while the
    // object is inactive or the component not yet awake.
    refresh_runnable(c);
    if (c.enabled_) starts_stale_ = true;
    if (!c.object_->active_in_hierarchy_ || !c.awoken_ || c.destroy_requested_) return;
    if (c.enabled_ && !c.enable_sent_) {
        c.enable_sent_ = true;
        c.on_enable();
    } else if (!c.enabled_ && c.enable_sent_) {
        c.enable_sent_ = false;
        c.on_disable();
    }
}

void Engine::destroy(GameObject& object, float delay) {
    // The delay counts in scaled time, so it stands still at a time scale of 0. With zero or less
    // the object is flagged at once, which is how run_due_work ends a delayed destroy.
    if (delay > 0.0f) {
        delayed_destroys_.push_back({Ref<GameObject>(&object), {}, time_ + delay});
        return;
    }
    mark_destroy(object);
}

// Flags the whole subtree. The sweep then takes only its topmost object and reaches the others by
// recursion.
void Engine::mark_destroy(GameObject& object) {
    object.destroy_requested_ = true;
    for (GameObject* c : object.children_) mark_destroy(*c);
    destroys_pending_ = true;
}

void Engine::destroy(Component& component, float delay) {
    if (delay > 0.0f) {
        delayed_destroys_.push_back({{}, Ref<Component>(&component), time_ + delay});
        return;
    }
    component.destroy_requested_ = true;
    destroys_pending_ = true;
}

// on_destroy goes only to components that were awoken, after on_disable and after their work has
// stopped. The lifetime ends last, so the component still counts as alive inside its hooks. Its
// memory is freed later, by sweep_destroys.
void Engine::destroy_component_now(Component& c) {
    if (c.enable_sent_) {
        c.enable_sent_ = false;
        c.on_disable();
    }
    stop_owned_work(c);
    if (c.awoken_) c.on_destroy();
    c.swept_ = true;
    c.end_lifetime();
}

void Engine::destroy_now(GameObject& object) {
    // Children first, so that a parent's on_destroy still finds nothing half-gone above it.
    std::vector<GameObject*> children = object.children_;
    // Walks a copy, because each child erases itself from object.children_ on its way out.
    for (GameObject* child : children) destroy_now(*child);
    // By index: on_destroy may add components (or objects) while this runs.
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        if (Component* c = object.components_[i].get(); !c->swept_) destroy_component_now(*c);
    // Systems hear of it after the components' on_destroy, while the object is still linked to its
    // parent and alive.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->object_destroyed(object);
    // moved_ must not keep a transform about to be freed, since clear_moved_transforms writes
    // through its pointers. The flag spares the search for transforms that are not listed.
    if (object.transform_.listed_) {
        object.transform_.listed_ = false;
        std::erase(moved_, &object.transform_);
    }
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    object.swept_ = true;
    // Routes hold raw component pointers, which are about to go stale.
    object.forget_routes();
    object.end_lifetime();
}

void Engine::sweep_destroys() {
    bool any = false;
    // on_destroy may destroy more; keep going until nothing is left.
    for (int round = 0; destroys_pending_ && round < 64; ++round) {
        // Cleared before the work, so that a destroy() made by a hook raises it again and brings
        // another round.
        destroys_pending_ = false;
        any = true;
        // Only flagged objects without a flagged parent are listed: for a chain A, B, C, all
        // flagged, just A. They are gathered before any hook runs, as hooks may create objects and
        // so move objects_.
        std::vector<GameObject*> tops;
        for (auto& o : objects_)
            if (o->destroy_requested_ && !o->swept_ && (!o->parent_ || !o->parent_->destroy_requested_))
                tops.push_back(o.get());
        for (GameObject* o : tops)
            if (!o->swept_) destroy_now(*o);
        // Second pass, for components destroyed on their own while their object stays.
        for (std::size_t k = 0; k < objects_.size(); ++k) {
            GameObject* o = objects_[k].get();  // on_destroy may create objects: no iterators
            if (o->swept_) continue;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->destroy_requested_ && !c->swept_) destroy_component_now(*c);
            }
        }
    }
    if (!any) return;

    // From here on no hooks of the swept components run; the raw pointers to them are taken out of
    // each list before the memory goes.
    std::erase_if(components_, [](Component* c) { return c->swept_; });
    for (TypeList& list : by_type_) std::erase_if(list.members, [](Component* c) { return c->swept_; });
    for (int k = 0; k < 3; ++k) {
        HookList& list = hook_lists_[k];
        const std::size_t before = list.entries.size();
        std::erase_if(list.entries, [](const HookEntry& e) { return e.component()->swept_; });
        if (list.entries.size() == before) continue;
        // Removal shifts the entries, so each component's slot is written again: without A, the
        // list A, B, C has B at 0 instead of 1. refresh_runnable would otherwise change another
        // component's entry.
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            hook_slots_[list.entries[i].component()->lifetime_slot()].at[k] = static_cast<std::uint32_t>(i);
        list.runs_stale = true;
    }
    std::erase_if(pending_start_, [](Component* c) { return c->swept_; });
    std::erase_if(batch_, [](Component* c) { return c->swept_; });
    // Swept objects move here and are freed on return, once the tag lists no longer name them and
    // their stopped routines are gone.
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::erase_if(objects_, [&](std::unique_ptr<GameObject>& o) {
        if (!o->swept_) {
            // Erasing components shifts the indexes that routes store and frees what they may
            // point to, so the object's routes are dropped.
            if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->swept_; }))
                o->forget_routes();
            return false;
        }
        tag_lists_to_sweep_.push_back(o->tagged_);
        graveyard.push_back(std::move(o));
        return true;
    });
    // Each tag list that lost objects is swept once; the graveyard still holds them.
    std::sort(tag_lists_to_sweep_.begin(), tag_lists_to_sweep_.end());
    tag_lists_to_sweep_.erase(std::unique(tag_lists_to_sweep_.begin(), tag_lists_to_sweep_.end()),
                              tag_lists_to_sweep_.end());
    for (std::vector<GameObject*>* list : tag_lists_to_sweep_)
        std::erase_if(*list, [](const GameObject* o) { return o->swept_; });
    tag_lists_to_sweep_.clear();
    // Routine frames go while the graveyard still holds the swept objects, as their locals may
    // point into them.
    sweep_routines();
}

// Only roots are asked whether they survive, and their children share their fate. The sweep runs
// right here, so pointers into the old scene are dead on return.
void Engine::destroy_scene_objects() {
    for (auto& o : objects_)
        if (!o->parent_ && !o->survives_scene_changes_) mark_destroy(*o);
    sweep_destroys();
}

// Makes the list on first use. Objects keep a pointer to theirs in tagged_, so tag_index_ has to
// keep its values in place as it grows.
std::vector<GameObject*>& Engine::tag_list(std::string_view tag) {
    auto it = tag_index_.find(tag);
    if (it == tag_index_.end()) it = tag_index_.emplace(std::string(tag), std::vector<GameObject*>{}).first;
    return it->second;
}

const std::vector<GameObject*>& Engine::tagged(std::string_view tag) const {
    // An unknown tag gives one shared empty list, so that a lookup does not add an entry to the
    // index.
    static const std::vector<GameObject*> none;
    auto it = tag_index_.find(tag);
    return it == tag_index_.end() ? none : it->second;
}

void Engine::retag(GameObject& object, std::string tag) {
    std::vector<GameObject*>& from = *object.tagged_;
    // Objects are mostly tagged right after they are made: look from the back.
    auto at = std::find(from.rbegin(), from.rend(), &object);
    // `at` is a reverse iterator, and its base() points one past the element; stepping on first
    // makes base() name the element itself.
    if (at != from.rend()) from.erase(std::next(at).base());
    object.tag_ = std::move(tag);
    std::vector<GameObject*>& to = tag_list(object.tag_);
    // In creation order, as a walk over every object would meet them.
    auto place = std::upper_bound(to.begin(), to.end(), object.serial_,
                                  [](std::uint64_t serial, const GameObject* o) { return serial < o->serial_; });
    // Among serials 3 and 8, an object with serial 5 goes between them, even though it got the tag
    // last.
    to.insert(place, &object);
    object.tagged_ = &to;
}

// Returns the earliest created match. Inactive objects and those flagged for destruction stay in
// the tag list, so they are filtered here.
GameObject* Engine::find_with_tag(std::string_view tag) const {
    for (GameObject* o : tagged(tag))
        if (o->active_in_hierarchy_ && !o->destroy_requested_) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : tagged(tag))
        if (o->active_in_hierarchy_ && !o->destroy_requested_) out.push_back(o);
    return out;
}

GameObject* Engine::find_path(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    std::string_view first = path.substr(0, path.find('/'));
    // For "/a/b/c", `first` is "a" and `rest` is "b/c". Roots may share a name, so the loop goes
    // on to the next "a" when one lacks the rest. Inactive objects are found too; find() filters
    // them out.
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (const auto& o : objects_) {
        if (o->parent_ || o->swept_ || o->name_ != first) continue;
        if (rest.empty()) return o.get();
        if (GameObject* found = o->find_child(rest)) return found;
    }
    return nullptr;
}

// A name with a slash is taken as a path from a root; a plain name matches an object at any depth,
// the earliest created first.
GameObject* Engine::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = find_path(name);
        return o && o->active_in_hierarchy_ ? o : nullptr;
    }
    for (const auto& o : objects_)
        if (o->active_in_hierarchy_ && !o->destroy_requested_ && o->name_ == name) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Messages

void Engine::trace_message(const GameObject* from, const GameObject& to, MessageId name, const Arg& arg) {
    // Builds paths and JSON whatever the trace's state, so callers ask trace_.enabled() first.
    trace_.emit("message", {{"from", from ? OrderedJson(from->path()) : OrderedJson(nullptr)},
                            {"to", to.path()},
                            {"name", name.name()},
                            {"arg", arg_json(arg)}});
}

void Engine::send(GameObject& target, MessageId name, const Arg& arg, const GameObject* from) {
    // The common case in one branch: one component answers the name, as it did before (routes
    // are kept only while the object is active and not swept), with an argument its handler
    // takes as it comes; the frame's count is under the cap, the chain has room, no trace is
    // kept. Everything else goes the full way, which checks each of these in turn.
    const GameObject::Route& route = target.routes_[name.index() % GameObject::kRoutes];
    const int depth = message_depth_;
    const int sent = messages_this_frame_ + 1;
    // Joined with & rather than &&, so all conditions are worked out and one branch decides.
    // `accepts` has one bit per argument kind, and the shift brings the bit of this argument's
    // kind to the bottom.
    const bool common = (route.single == name.index()) & (sent <= message_cap_) & (depth < kMaxMessageDepth) &
                        !trace_.enabled() & (((route.accepts >> static_cast<unsigned>(arg.kind())) & 1u) != 0);
    // Nothing has been counted or entered yet, so send_checked can do both without counting the
    // message twice.
    if (!common) [[unlikely]] {
        send_checked(target, name, arg, from);
        return;
    }
    messages_this_frame_ = sent;
    MessageLink& link = message_chain_[depth];
    link.name = name;
    link.target = &target;
    // Where delivery would go on if the handler adds components: the place after the one that
    // answers.
    link.next = route.index + 1;
    link.arg = &arg;
    message_depth_ = depth + 1;
    NestedMessage nested{message_depth_, depth};
    const std::uint32_t adds = component_adds_;
    const Handler* h = route.handler;
    h->thunk(*h, *route.component, arg);
    // Components added by the handler (to this object or any other) hear the message too, as a
    // delivery to each component in turn would reach them: the rest of the object's list then
    // goes the full way, from the link kept for it.
    if (component_adds_ != adds) [[unlikely]] {
        // Nested sends write only to deeper links, so this one still holds the target, name and
        // argument after the handler has returned. The route may have been rewritten by then and
        // is not read again.
        const MessageLink& back = message_chain_[depth];
        deliver(const_cast<GameObject&>(*back.target), back.name, *back.arg, back.next);
    }
}

void Engine::send_checked(GameObject& target, MessageId name, const Arg& arg, const GameObject* from) {
    // Refused before counting, so messages to inactive objects do not use up the frame's cap.
    if (!target.active_in_hierarchy_ || target.swept_) return;
    if (!message_allowed(name, target)) return;
    // Read before enter_message raises it: it is both this message's link and the depth to put
    // back.
    const int outer = message_depth_;
    if (!enter_message(name, target)) return;
    NestedMessage nested{message_depth_, outer};
    if (trace_.enabled()) [[unlikely]]
        trace_message(from, target, name, arg);
    const GameObject::Route& route = target.routes_[name.index() % GameObject::kRoutes];
    // An empty route has no name either: a send without one must not take it for a match.
    if (route.single == name.index() && route.component) {
        MessageLink& link = message_chain_[outer];
        link.next = route.index + 1;
        link.arg = &arg;
        Component* c = route.component;
        const Handler* h = route.handler;
        if (handler_accepts(*h, arg, *c, name)) h->thunk(*h, *c, arg);
        const MessageLink& back = message_chain_[outer];
        GameObject& to = const_cast<GameObject&>(*back.target);
        // The route changed while the handler ran, either because the object's routes were dropped
        // or because another name took the slot. The components from `next` on are then walked; in
        // the second case none of them answers, so nothing is delivered twice.
        if (to.routes_[back.name.index() % GameObject::kRoutes].single != back.name.index())
            deliver(to, back.name, *back.arg, back.next);
        return;
    }
    // All bits set means no starting place is given, so deliver finds it from the route.
    deliver(target, name, arg, ~std::size_t{0});
}

void Engine::deliver(GameObject& target, MessageId name, const Arg& arg, std::size_t first) {
    if (first == ~std::size_t{0}) {
        GameObject::Route& route = target.routes_[name.index() % GameObject::kRoutes];
        // Names share slots by index modulo kRoutes: with 8 slots, 3 and 11 would fall on the same
        // one. A slot held by another name is rebuilt for this one.
        if (route.name != name.index()) {
            route = GameObject::Route{name.index()};
            std::size_t answers = 0;
            for (std::size_t i = 0; i < target.components_.size(); ++i) {
                Component* c = target.components_[i].get();
                const Handler* h = c->type_info().handler(name);
                if (!h) continue;
                // Goes on past the first answering component just to count the rest; the route
                // keeps the first.
                if (answers++ > 0) continue;
                route.index = static_cast<std::uint32_t>(i);
                route.component = c;
                route.handler = h;
                // A handler without a parameter takes any argument, so all bits are set. Otherwise
                // its own kind is accepted, and a float handler also takes an int.
                if (!h->takes_arg)
                    route.accepts = ~std::uint32_t{0};
                else
                    route.accepts = (1u << static_cast<unsigned>(h->param)) |
                                    (h->param == ArgKind::float_ ? 1u << static_cast<unsigned>(ArgKind::int_) : 0u);
            }
            // `single` is set only for exactly one answer, and it is what opens the short way in
            // send().
            if (answers == 1) route.single = route.name;
        }
        // A name no component answers is cached as well, so the next such message ends here
        // without a walk.
        if (!route.component) return;
        first = route.index;
    }
    // From `first` on, as the components stand when each is reached: a handler may add
    // components, which then hear the message too.
    for (std::size_t i = first; i < target.components_.size(); ++i) {
        Component* c = target.components_[i].get();
        const Handler* h = c->type_info().handler(name);
        if (!h || !handler_accepts(*h, arg, *c, name)) continue;
        h->thunk(*h, *c, arg);
    }
}

bool Engine::call(Component& target, MessageId name, const Arg& arg, const GameObject* from) {
    // Goes to this one component, past the object's routes, and returns true only if the handler
    // ran. Unlike send(), it does not refuse an inactive object.
    const Handler* h = target.type_info().handler(name);
    if (!h || target.swept_) return false;
    if (!message_allowed(name, *target.object_)) return false;
    const int outer = message_depth_;
    if (!enter_message(name, *target.object_)) return false;
    NestedMessage nested{message_depth_, outer};
    if (trace_.enabled()) trace_message(from, *target.object_, name, arg);
    if (!handler_accepts(*h, arg, target, name)) return false;
    h->thunk(*h, target, arg);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::invoke(Component& target, MessageId name, double delay, double repeat) {
    // On an inactive object the request is dropped, in line with stop_owned_work ending such calls
    // on deactivation.
    if (!target.object_->active_in_hierarchy_) return;
    Invocation inv;
    inv.target = Ref<Component>(&target);
    inv.raw = &target;
    inv.name = name;
    // A negative delay counts as 0. The call still waits for run_due_work, and when made from
    // inside a delayed call it waits for the next frame, as the due ones are already gathered.
    inv.due = time_ + std::max(0.0, delay);
    inv.repeat = repeat;
    inv.seq = ++invoke_seq_;
    invocations_.push_back(inv);
}

void Engine::cancel_invoke(const Component& target) {
    // Only marks the calls, since either list may be in use up the stack; run_due_work drops them.
    // Looking through the due list too lets one call cancel another that is due later in the same
    // frame.
    for (std::vector<Invocation>* list : {&invocations_, &due_invocations_})
        for (Invocation& inv : *list)
            if (inv.raw == &target) inv.cancelled = true;
}

void Engine::cancel_invoke(const Component& target, MessageId name) {
    for (std::vector<Invocation>* list : {&invocations_, &due_invocations_})
        for (Invocation& inv : *list)
            if (inv.raw == &target && inv.name == name) inv.cancelled = true;
}

bool Engine::is_invoking(const Component& target, MessageId name) const {
    for (const std::vector<Invocation>* list : {&invocations_, &due_invocations_})
        for (const Invocation& inv : *list)
            if (inv.raw == &target && inv.name == name && !inv.cancelled) return true;
    return false;
}

void Engine::stop_owned_work(const Component& owner) {
    cancel_invoke(owner);
    stop_routines_of(owner);
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineId Engine::start_routine(Component& owner, Routine routine) {
    // 0 stands for no routine, both here and for an inactive owner.
    if (!routine.valid()) return 0;
    if (!owner.object_->active_in_hierarchy_ || owner.swept_) {
        log_warning("a routine cannot start on inactive object " + owner.object_->path());
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = next_routine_++;
    // Takes the frame over from the Routine, so from here on the sweep or the engine's destructor
    // has to destroy it.
    entry->handle = routine.release();
    entry->owner = Ref<Component>(&owner);
    entry->owner_raw = &owner;
    // Set before the first resume, because the body may use them as soon as it runs.
    entry->handle.promise().engine = this;
    entry->handle.promise().id = entry->id;
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    // Runs the body at once up to its first wait. A routine that ends there still returns its id,
    // and its entry stays until a sweep.
    resume(e);
    return e.id;
}

bool Engine::start_child_routine(RoutineId parent, Routine child) {
    RoutineEntry* p = nullptr;
    for (auto& r : routines_)
        if (r->id == parent) p = r.get();
    // Without a parent the child has not been released yet, so the Routine still owns its frame.
    if (!p) return false;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = next_routine_++;
    entry->handle = child.release();
    // The child shares the parent's owner, so stop_routines_of reaches it without following
    // parents.
    entry->owner = p->owner;
    entry->owner_raw = p->owner_raw;
    entry->parent = parent;
    entry->handle.promise().engine = this;
    entry->handle.promise().id = entry->id;
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    resume(e);
    // The child ended in its first stretch, so there is nothing for the parent to wait for.
    if (e.finished || e.stopped) return false;
    auto& promise = p->handle.promise();
    promise.wait = WaitKind::child;
    promise.child = e.id;
    return true;
}

void Engine::resume(RoutineEntry& e) {
    // A routine whose owner is gone is not run again, since its body may use the owner; the next
    // sweep frees it.
    if (!e.owner.get()) {
        e.stopped = true;
        return;
    }
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.handle.done()) e.finished = true;
}

bool Engine::routine_ready(const RoutineEntry& e) const {
    const auto& p = e.handle.promise();
    // A wait begun in frame 7 can end in frame 8 at the earliest, even with a delay of 0. Waiting
    // for a child is exempt, as it depends on the child alone.
    if (frame_ <= p.wait_frame && p.wait != WaitKind::child) return false;
    switch (p.wait) {
        case WaitKind::none: return false;
        // seconds follows the scaled clock and halts at a scale of 0; real_seconds goes on.
        case WaitKind::seconds: return time_ + kTimeEpsilon >= p.wake_time;
        case WaitKind::real_seconds: return unscaled_time_ + kTimeEpsilon >= p.wake_time;
        case WaitKind::next_frame: return true;
        case WaitKind::until: return p.pred && p.pred();
        case WaitKind::child:
            for (const auto& r : routines_)
                if (r->id == p.child) return r->finished || r->stopped;
            // A child no longer in the list has ended and been swept, so the parent may go on.
            return true;
    }
    return false;
}

void Engine::run_routines() {
    // By index, as a resumed routine may start others and grow the list; `e` refers to the heap
    // entry and is not affected.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped || e.finished || e.running) continue;
        if (!e.owner.get()) {
            e.stopped = true;
            continue;
        }
        if (routine_ready(e)) resume(e);
    }
    sweep_routines();
}

void Engine::stop_routine(RoutineId id) {
    for (auto& r : routines_) {
        // Only flags are set, so the list can be walked at every level of the recursion. Skipping
        // stopped entries keeps it from going over them again.
        if (r->id != id || r->stopped) continue;
        r->stopped = true;
        for (auto& child : routines_)
            if (child->parent == id) stop_routine(child->id);
    }
}

void Engine::stop_routines_of(const Component& owner) {
    for (auto& r : routines_)
        if (r->owner_raw == &owner) r->stopped = true;
}

bool Engine::routine_running(RoutineId id) const {
    // An id already swept, like 0, reads as not running.
    for (const auto& r : routines_)
        if (r->id == id) return !r->stopped && !r->finished;
    return false;
}

void Engine::sweep_routines() {
    // A parent waiting on a finished child goes on in the next pass. The frames go after the
    // sweep, gathered in a spare list that keeps its room (a sweep reached from inside a frame's
    // destruction gathers into a list of its own).
    static thread_local std::vector<Routine::Handle> spare;
    static thread_local bool spare_in_use = false;
    std::vector<Routine::Handle> own;
    const bool take_spare = !spare_in_use;
    std::vector<Routine::Handle>& dead = take_spare ? spare : own;
    spare_in_use = true;
    std::erase_if(routines_, [&](std::unique_ptr<RoutineEntry>& r) {
        // A sweep can be reached from inside a running routine, through destroy_scene_objects for
        // example. That routine is left for a later sweep, even when already stopped.
        if (r->running || !(r->stopped || r->finished)) return false;
        dead.push_back(r->handle);
        return true;
    });
    // Destroying a frame runs the destructors of its locals, which may call back into the engine;
    // routines_ is already in order by then.
    for (std::size_t i = 0; i < dead.size(); ++i) dead[i].destroy();
    dead.clear();
    // Only the call that took the spare list gives it back; a nested one must leave the flag set
    // for the outer call still using it.
    if (take_spare) spare_in_use = false;
}

}  // namespace bv
