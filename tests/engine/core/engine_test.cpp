// The frame and the lifecycle, driven through the headless engine: the order of the frame's
// steps, awake/on_enable inside add_component and at the end of a creation batch, start before
// the first update, fixed steps of game time, end-of-frame destroys, activation and enable
// changes, time scale and the frame-time clamp, and look-ups that see active objects only.
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;
using Events = std::vector<std::string>;

// About 0.0167 s, shorter than the 0.02 s fixed step: a fresh engine's first frame at time scale 1
// runs no fixed update, and its second, at 0.033 s of game time, runs one.
constexpr double kFrame = 1.0 / 60.0;

// Engine::set_time_scale is process-wide: every test that touches it puts it back.
struct TimeScaleReset {
    // Being a destructor, it also runs when a failed ASSERT leaves the test early, so the next
    // test still starts at scale 1.
    ~TimeScaleReset() { Engine::set_time_scale(1.0f); }
};

// Copies the log and empties it, so each call returns only what was logged since the last
// clearing. The log belongs to all probes and not to one engine, which is why tests that check the
// very first entries clear it beforehand.
Events take_events() {
    Events e = Probe::events();
    Probe::events().clear();
    return e;
}

// Labelled (and hooked) before it is added, so that its awake and on_enable show too.
Probe& add_probe(GameObject& o, std::string label, std::function<void(Probe&, std::string_view)> on_hook = {}) {
    auto p = std::make_unique<Probe>();
    p->label = std::move(label);
    p->on_hook = std::move(on_hook);
    // The engine's object takes over ownership and a base reference comes back; the cast holds
    // because p was made as a Probe just above. The reference is good only until the component is
    // swept.
    return static_cast<Probe&>(o.add_component(std::move(p)));
}

// The events without fixed updates, whose count per frame depends on how game time falls.
Events take_events_without_fixed() {
    Events out;
    for (const std::string& e : take_events())
        if (!e.ends_with(":fixed_update")) out.push_back(e);
    return out;
}

// Compares whole entries, so counting "p:update" does not pick up "p:late_update" or
// "p:fixed_update".
int count_of(const Events& events, const std::string& entry) {
    int n = 0;
    for (const std::string& e : events) n += e == entry ? 1 : 0;
    return n;
}

// Records its calls into the probes' shared log, so their order against the hooks shows.
class RecordingSystem : public EngineSystem {
public:
    // Logs the call and keeps the step length, so that a test can check both when the system was
    // stepped and by how much.
    void fixed_step(double dt) override {
        Probe::events().push_back("system:fixed_step");
        last_dt = dt;
    }
    void end_of_frame() override { Probe::events().push_back("system:end_of_frame"); }
    void render() override { Probe::events().push_back("system:render"); }
    // The name is copied into the entry, so the log does not depend on the object after this call.
    void object_destroyed(GameObject& object) override {
        Probe::events().push_back("system:object_destroyed:" + object.name());
    }
    double last_dt = 0.0;
};

// The objects not yet asked to go, for the seeded look-up tests to pick from.
std::vector<GameObject*> live_objects(Engine& engine) {
    // An object asked to go stays in engine.objects() until the sweep at the end of a frame, so it
    // has to be left out here. The engine's order is kept, which lets a seeded pick by index
    // repeat from run to run.
    std::vector<GameObject*> out;
    for (const auto& o : engine.objects())
        if (!o->destroy_requested()) out.push_back(o.get());
    return out;
}

TEST(Engine, FrameRunsItsStepsInOrder) {
    Engine engine;
    RecordingSystem system;
    engine.add_system(&system);
    GameObject& o = engine.create_object("o");
    Probe& p = add_probe(o, "p", [](Probe& self, std::string_view hook) {
        // Both pings log the same text, so the hook marks them apart by appending to the entry the
        // probe has just pushed. The first finds total at 0 and becomes ":delayed_call"; total is
        // then 1, so the second becomes ":routine".
        if (hook == "ping") Probe::events().back() += self.total == 0 ? ":delayed_call" : ":routine";
        if (hook == "ping") self.total = 1;
    });
    p.invoke("ping", 0.0f);
    engine.send(o, "ping_after", 0.0f);  // a routine, due in the next frame
    // Asked for in update, yet late_update still follows in the expected log: the teardown hooks
    // come only at the end of the frame.
    p.on_update = [&](Probe& self) { engine.destroy(self.game_object()); };
    take_events();

    // A whole fixed step of game time, so that exactly one fixed update falls into this single
    // frame; kFrame would be too short for it.
    engine.step(Engine::kFixedStep);

    EXPECT_EQ(take_events(),
              (Events{"p:start", "p:fixed_update", "system:fixed_step", "p:update", "p:ping:delayed_call",
                      "p:ping:routine", "p:late_update", "p:on_disable", "p:on_destroy", "system:object_destroyed:o",
                      "system:end_of_frame", "system:render"}));
    EXPECT_DOUBLE_EQ(system.last_dt, Engine::kFixedStep);
    engine.remove_system(&system);
    // With the object swept and the system removed, nobody is left to log anything.
    engine.step(kFrame);
    EXPECT_TRUE(take_events().empty());
}

TEST(Engine, AwakeAndOnEnableRunInsideAddComponentSoTheCreatorCanMessageTheCopy) {
    Engine engine;
    Probe::events().clear();
    GameObject& o = engine.create_object("o");
    Probe& p = add_probe(o, "p");
    EXPECT_EQ(take_events(), (Events{"p:awake", "p:on_enable"}));

    engine.send(o, "add", 4);
    EXPECT_EQ(p.total, 4);
    EXPECT_TRUE(take_events().empty()) << "no start before the first frame";

    engine.step(kFrame);  // less than one fixed step of game time
    EXPECT_EQ(take_events(), (Events{"p:start", "p:update", "p:late_update"}));
    engine.step(kFrame);
    EXPECT_EQ(take_events(), (Events{"p:fixed_update", "p:update", "p:late_update"}));
}

TEST(Engine, BatchMakesEveryObjectFindableBeforeTheFirstAwake) {
    Engine engine;
    Probe::events().clear();
    std::vector<std::size_t> tagged_seen_in_awake;
    std::vector<std::string> first_found_in_awake;
    // Run in each probe's awake, this notes how many "Target" objects a look-up finds at that
    // moment and which comes first. The values are stored and checked after the batch.
    auto watch = [&](Probe& self, std::string_view hook) {
        if (hook != "awake") return;
        tagged_seen_in_awake.push_back(engine.find_all_with_tag("Target").size());
        GameObject* first = engine.find_with_tag("Target");
        first_found_in_awake.push_back(first ? first->name() : "");
    };

    engine.begin_batch();
    GameObject& a = engine.create_object("a");
    add_probe(a, "a", watch);
    // If this inner batch's end ran the awakes, a and b would wake before c exists: they would
    // count one "Target" instead of two, and the log would not be empty before the outer end.
    engine.begin_batch();  // nested: only the outermost end runs the awakes
    GameObject& b = engine.create_object("b");
    b.set_tag("Target");
    add_probe(b, "b", watch);
    engine.end_batch();
    GameObject& c = engine.create_object("c", &a);
    c.set_tag("Target");
    add_probe(c, "c", watch);
    EXPECT_TRUE(take_events().empty());
    engine.end_batch();

    // Objects wake in the order they were made, and each gets its on_enable before the next one's
    // awake.
    EXPECT_EQ(take_events(), (Events{"a:awake", "a:on_enable", "b:awake", "b:on_enable", "c:awake", "c:on_enable"}));
    EXPECT_EQ(tagged_seen_in_awake, (std::vector<std::size_t>{2, 2, 2}));
    // Both b and c carry the tag; b was made first, so it is the one found even while a, the first
    // to wake, is in its awake.
    EXPECT_EQ(first_found_in_awake, (std::vector<std::string>{"b", "b", "b"}));
    engine.end_batch();  // an unmatched end is harmless
    EXPECT_TRUE(take_events().empty());
}

TEST(Engine, BatchObjectInactiveAtItsEndAwakesOnFirstActivation) {
    Engine engine;
    Probe::events().clear();
    engine.begin_batch();
    GameObject& a = engine.create_object("a");
    add_probe(a, "a");
    GameObject& b = engine.create_object("b");
    // Switched off before the probe is added and before the batch ends, so the end of the batch
    // has to pass b over and leave its awake for the later set_active.
    b.set_active(false);
    add_probe(b, "b");
    engine.end_batch();
    EXPECT_EQ(take_events(), (Events{"a:awake", "a:on_enable"}));

    engine.step(kFrame);
    EXPECT_EQ(count_of(take_events(), "b:start"), 0);
    b.set_active(true);
    EXPECT_EQ(take_events(), (Events{"b:awake", "b:on_enable"}));
    engine.step(kFrame);
    // Start can be expected at the very front because a had its own start in the frame before and
    // the log has been emptied since.
    EXPECT_EQ(take_events().front(), "b:start");
}

// An object made from any hook has awake/on_enable at once and its first frame in the next one.
TEST(Engine, ObjectMadeDuringAFrameStartsInTheNextFrame) {
    // Each round has a fresh engine and lets the maker create the copy from a different hook, to
    // show that the hook's place in the frame makes no difference.
    for (const char* hook : {"start", "fixed_update", "update", "late_update", "ping"}) {
        SCOPED_TRACE(hook);
        Engine engine;
        GameObject& maker_object = engine.create_object("maker");
        Probe& maker = add_probe(maker_object, "maker");
        // Due at once, so that the "ping" round has a ping to react to in its first frame; the
        // other rounds ignore it.
        maker.invoke("ping", 0.0f);
        bool made = false;
        maker.on_hook = [&](Probe&, std::string_view h) {
            // The maker's hooks go on firing in the second frame, and made keeps it to one copy.
            // Comparing h with hook compares text, since h is a string_view.
            if (made || h != hook) return;
            made = true;
            GameObject& copy_object = engine.create_object("copy");
            add_probe(copy_object, "copy");
            EXPECT_EQ(Probe::events().back(), "copy:on_enable");
        };
        Probe::events().clear();

        // The frame must be as long as a fixed step: with a shorter first frame the "fixed_update"
        // round would never reach its hook, and made would stay false.
        engine.step(Engine::kFixedStep);
        ASSERT_TRUE(made);
        Events first = take_events();
        EXPECT_EQ(count_of(first, "copy:awake"), 1);
        for (const char* later : {"copy:start", "copy:fixed_update", "copy:update", "copy:late_update"})
            EXPECT_EQ(count_of(first, later), 0) << later;

        engine.step(Engine::kFixedStep);
        Events second = take_events();
        ASSERT_FALSE(second.empty());
        // The maker started in the first frame, so the only start left is the copy's, and it comes
        // before all the maker's hooks of this frame.
        EXPECT_EQ(second.front(), "copy:start");
        EXPECT_EQ(count_of(second, "copy:start"), 1);
        EXPECT_EQ(count_of(second, "copy:update"), 1);
    }
}

TEST(Engine, FixedStepsFollowGameTime) {
    struct Case {
        double fps;
        float time_scale;
        double seconds;
        int fixed_updates;
    };
    // The count is seconds times scale divided by 0.02, whatever the frame rate. At 60 fps and
    // scale 0.5, 60 frames make 0.5 s of game time, so 25 steps; at 200 fps a frame is 0.005 s, so
    // a step falls due about every fourth frame.
    const std::vector<Case> cases = {
        {60.0, 1.0f, 1.0, 50},  {60.0, 0.5f, 1.0, 25},  {30.0, 1.0f, 1.0, 50},
        {200.0, 1.0f, 1.0, 50}, {60.0, 2.0f, 1.0, 100}, {60.0, 0.0f, 1.0, 0},
    };
    TimeScaleReset reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps at time scale " + std::to_string(c.time_scale));
        Engine::set_time_scale(c.time_scale);
        Engine engine;
        Probe& p = add_probe(engine.create_object("o"), "p");
        int calls = 0;
        std::vector<float> deltas;
        p.on_hook = [&](Probe&, std::string_view hook) {
            if (hook != "fixed_update") return;
            ++calls;
            // Inside a fixed update delta_time() must read as the fixed step and not as the
            // frame's length, so it is noted here, during the hook.
            deltas.push_back(engine.delta_time());
        };
        // Rounded and not cut off: a product that came out just below a whole number would
        // otherwise lose a frame.
        const int frames = static_cast<int>(std::lround(c.seconds * c.fps));
        for (int i = 0; i < frames; ++i) engine.step(1.0 / c.fps);
        // An exact count, although adding up values such as 1/60 need not give exactly 1.0 in
        // floating point: the last step must not be lost to rounding.
        EXPECT_EQ(calls, c.fixed_updates);
        EXPECT_NEAR(engine.fixed_time(), c.fixed_updates * Engine::kFixedStep, 1e-9);
        for (float d : deltas) EXPECT_FLOAT_EQ(d, 0.02f);
        EXPECT_FLOAT_EQ(engine.fixed_delta_time(), 0.02f);
    }
}

TEST(Engine, SystemFixedStepFollowsEveryFixedUpdateOfItsStep) {
    Engine engine;
    RecordingSystem system;
    engine.add_system(&system);
    add_probe(engine.create_object("a"), "a");
    add_probe(engine.create_object("b"), "b");
    // Gets the starts out of the way. At 0.0167 s no fixed step is due yet, so the steps checked
    // below all fall into the next frame.
    engine.step(kFrame);
    take_events();

    engine.step(2.5 * Engine::kFixedStep - kFrame);  // game time 0.05: two steps are due

    Events fixed;
    for (const std::string& e : take_events())
        if (e.find("fixed") != std::string::npos) fixed.push_back(e);
    // The steps are run one whole step after the other: both probes, then the system, then the
    // same again. The system never sees a step that only some of the components have had.
    EXPECT_EQ(fixed, (Events{"a:fixed_update", "b:fixed_update", "system:fixed_step", "a:fixed_update",
                             "b:fixed_update", "system:fixed_step"}));
}

TEST(Engine, FrameTimeIsClampedBeforeScalingAndBadTimesCountAsZero) {
    struct Case {
        double real;
        float time_scale;
        double game;
    };
    // The clamp at 1/3 s comes before the scale. One second at scale 2 gives 1/3 * 2 = 2/3; scaled
    // first, it would be 2 s cut down to 1/3. At scale 0.5 the result is 1/6, where the other
    // order would give 1/3.
    const std::vector<Case> cases = {
        {0.25, 1.0f, 0.25},     {1.0, 1.0f, 1.0 / 3.0}, {1.0, 0.5f, 1.0 / 6.0},
        {1.0, 2.0f, 2.0 / 3.0}, {-1.0, 1.0f, 0.0},      {std::numeric_limits<double>::quiet_NaN(), 1.0f, 0.0},
    };
    TimeScaleReset reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.real) + " s at time scale " + std::to_string(c.time_scale));
        Engine::set_time_scale(c.time_scale);
        Engine engine;
        engine.step(c.real);
        EXPECT_NEAR(engine.time(), c.game, 1e-6);
        EXPECT_NEAR(engine.delta_time(), c.game, 1e-6);
        // Unscaled time is not clamped, so a frame of 1 s counts as 1 s here. The comparison is
        // false for NaN as well as for negative times, so both become 0.
        const double real = c.real > 0.0 ? c.real : 0.0;
        EXPECT_NEAR(engine.unscaled_time(), real, 1e-9);
        EXPECT_NEAR(engine.unscaled_delta_time(), real, 1e-6);
        // A frame with a negative or NaN time still counts as a frame.
        EXPECT_EQ(engine.frame_count(), 1);
    }
}

TEST(Engine, TimeScaleZeroStopsGameTimeWhileFramesGoOn) {
    TimeScaleReset reset;
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& p = add_probe(o, "p");
    int frames_seen = 0;
    p.on_update = [&](Probe&) { ++frames_seen; };
    engine.step(kFrame);
    const double before = engine.time();
    // Three things wait for the same 0.05 s of game time: a delayed call, a routine and a destroy.
    // None of them may come due while the scale is 0.
    p.invoke("ping", 0.05f);
    engine.send(o, "ping_after", 0.05f);
    engine.destroy(o, 0.05f);
    take_events();

    Engine::set_time_scale(0.0f);
    // Half a second of real time, ten times the delay, so anything that counted real time would
    // fire in this loop.
    for (int i = 0; i < 30; ++i) engine.step(kFrame);

    Events paused = take_events();
    EXPECT_EQ(count_of(paused, "p:update"), 30);
    EXPECT_EQ(count_of(paused, "p:fixed_update"), 0);
    EXPECT_EQ(count_of(paused, "p:ping"), 0);
    EXPECT_EQ(count_of(paused, "p:on_destroy"), 0);
    EXPECT_DOUBLE_EQ(engine.time(), before);
    EXPECT_FLOAT_EQ(engine.delta_time(), 0.0f);
    // One frame before the pause and 30 during it.
    EXPECT_EQ(engine.frame_count(), 31);
    EXPECT_NEAR(engine.unscaled_time(), 31 * kFrame, 1e-9);
    EXPECT_NEAR(engine.unscaled_delta_time(), kFrame, 1e-6);

    Engine::set_time_scale(1.0f);
    // The delay of 0.05 s is three frames of 1/60; the fourth leaves room for rounding.
    for (int i = 0; i < 4; ++i) engine.step(kFrame);
    Events resumed = take_events();
    EXPECT_EQ(count_of(resumed, "p:ping"), 2) << "the delayed call and the routine";
    EXPECT_EQ(count_of(resumed, "p:on_destroy"), 1);
}

TEST(Engine, DestroyTakesEffectAtTheEndOfTheFrame) {
    Engine engine;
    GameObject& killer_object = engine.create_object("killer");
    Probe& killer = add_probe(killer_object, "killer");
    GameObject& victim = engine.create_object("victim");
    victim.set_tag("Enemy");
    Probe& victim_probe = add_probe(victim, "victim");
    GameObject& child = engine.create_object("child", &victim);
    add_probe(child, "child");
    GameObject& grandchild = engine.create_object("grandchild", &child);
    add_probe(grandchild, "grandchild");
    // The plain references dangle once the sweep has run; a Ref reads as null then, which lets the
    // test ask afterwards whether each object has gone.
    Ref<GameObject> victim_ref(&victim), child_ref(&child), grandchild_ref(&grandchild);
    Ref<Component> probe_ref(&victim_probe);
    engine.step(kFrame);
    take_events();

    bool answered_after_request = false;
    bool done = false;
    killer.on_update = [&](Probe&) {
        // The killer's update runs again in the last frame, when victim refers to a swept object;
        // the flag keeps that frame from touching it.
        if (done) return;
        done = true;
        engine.destroy(victim);
        EXPECT_TRUE(victim.destroy_requested());
        // The request reaches the child at once, not only when the sweep comes.
        EXPECT_TRUE(child.destroy_requested());
        // Until the sweep the object still answers messages, even though look-ups by tag already
        // leave it out.
        engine.send(victim, "add", 2);
        answered_after_request = victim_probe.total == 2;
        EXPECT_EQ(engine.find_with_tag("Enemy"), nullptr) << "look-ups skip objects being destroyed";
    };
    engine.step(kFrame);

    EXPECT_TRUE(answered_after_request);
    Events events = take_events();
    EXPECT_EQ(count_of(events, "victim:late_update"), 1) << "still there for the rest of the frame";
    Events teardown;
    for (const std::string& e : events)
        if (e.ends_with("on_disable") || e.ends_with("on_destroy")) teardown.push_back(e);
    // Taken down from the deepest object up, with each probe's on_disable directly before its
    // on_destroy, so a child's teardown hooks run while its parent's probe has not yet had its
    // own.
    EXPECT_EQ(teardown, (Events{"grandchild:on_disable", "grandchild:on_destroy", "child:on_disable",
                                "child:on_destroy", "victim:on_disable", "victim:on_destroy"}));
    EXPECT_EQ(victim_ref.get(), nullptr);
    EXPECT_EQ(child_ref.get(), nullptr);
    EXPECT_EQ(grandchild_ref.get(), nullptr);
    EXPECT_EQ(probe_ref.get(), nullptr);
    // Only the killer's object is left; one request took the victim and both generations below it.
    EXPECT_EQ(engine.objects().size(), 1u);
    EXPECT_EQ(engine.find_path("/victim/child"), nullptr);
    engine.step(kFrame);
    EXPECT_EQ(take_events_without_fixed(), (Events{"killer:update", "killer:late_update"}));
}

TEST(Engine, DestroyingAChildDetachesItFromItsParent) {
    Engine engine;
    GameObject& parent = engine.create_object("parent");
    GameObject& child = engine.create_object("child", &parent);
    engine.destroy(child);
    engine.step(kFrame);
    // The parent lives on, so its list must let go of the child; an entry left behind would point
    // at a destroyed object.
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(engine.objects().size(), 1u);
}

TEST(Engine, DestroyedComponentLeavesItsObjectAndTheOtherComponents) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& first = add_probe(o, "first");
    add_probe(o, "second");
    engine.step(kFrame);
    take_events();

    engine.destroy(first);
    // A component asked to go is passed over by get_component at once, though it still gets its
    // update in the coming frame.
    EXPECT_EQ(o.get_component<Probe>()->label, "second");
    engine.step(kFrame);

    Events events = take_events();
    EXPECT_EQ(count_of(events, "first:update"), 1);
    EXPECT_EQ(count_of(events, "first:on_destroy"), 1);
    ASSERT_EQ(o.components().size(), 1u);
    // The message goes to the object, and the remaining probe must still receive it after its
    // neighbour has been taken out.
    engine.send(o, "add", 1);
    EXPECT_EQ(o.get_component<Probe>()->total, 1);
    engine.step(kFrame);
    EXPECT_EQ(take_events_without_fixed(), (Events{"second:update", "second:late_update"}));
}

TEST(Engine, DestroyAfterADelayWaitsForGameTime) {
    TimeScaleReset reset;
    Engine::set_time_scale(0.5f);
    Engine engine;
    GameObject& whole = engine.create_object("whole");
    GameObject& partial = engine.create_object("partial");
    Probe& part = add_probe(partial, "part");
    Ref<GameObject> whole_ref(&whole);
    Ref<Component> part_ref(&part);
    // At scale 0.5 each frame adds 1/120 s of game time, so the 0.1 s delay ends after 12 frames
    // and the 0.25 s one after 30.
    engine.destroy(whole, 0.25f);
    engine.destroy(part, 0.1f);

    int frames = 0;
    double whole_gone_at = 0.0, part_gone_at = 0.0;
    // Runs until both are gone; the limit of 100 frames ends the loop if one of them never goes.
    while (frames < 100 && (whole_ref || part_ref)) {
        engine.step(kFrame);
        ++frames;
        // The comparison with 0.0 keeps the time of the first frame in which the object was
        // missing; later frames must not overwrite it.
        if (!whole_ref && whole_gone_at == 0.0) whole_gone_at = engine.time();
        if (!part_ref && part_gone_at == 0.0) part_gone_at = engine.time();
    }
    // The tolerance is far below a frame's 0.0083 s of game time, so going even one frame early or
    // late fails.
    EXPECT_NEAR(part_gone_at, 0.1, 1e-6) << "game time, at time scale 0.5";
    EXPECT_NEAR(whole_gone_at, 0.25, 1e-6);
    // Only the component was destroyed; its object has to stay.
    EXPECT_NE(engine.find_path("/partial"), nullptr);
}

TEST(Engine, SetActiveSendsEnableAndDisableThroughTheHierarchy) {
    Engine engine;
    GameObject& parent = engine.create_object("parent");
    add_probe(parent, "parent");
    GameObject& child = engine.create_object("child", &parent);
    add_probe(child, "child");
    engine.step(kFrame);
    take_events();

    parent.set_active(false);
    // Unlike a destroy, a deactivation goes from the parent down.
    EXPECT_EQ(take_events(), (Events{"parent:on_disable", "child:on_disable"}));
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_TRUE(child.active_self());
    engine.step(kFrame);
    EXPECT_TRUE(take_events().empty()) << "inactive objects get no per-frame hooks";

    // The child is already off through its parent, so clearing its own flag changes nothing that
    // its probe could notice, and no hook runs.
    child.set_active(false);
    parent.set_active(false);  // no change
    EXPECT_TRUE(take_events().empty());
    // The child's own flag is still off, so only the parent is enabled here; the child follows
    // once its own flag is set again.
    parent.set_active(true);
    EXPECT_EQ(take_events(), (Events{"parent:on_enable"}));
    child.set_active(true);
    EXPECT_EQ(take_events(), (Events{"child:on_enable"}));
    engine.step(kFrame);
    EXPECT_EQ(take_events_without_fixed(),
              (Events{"parent:update", "child:update", "parent:late_update", "child:late_update"}));
}

TEST(Engine, DisablingAComponentStopsOnlyItsPerFrameHooks) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& p = add_probe(o, "p");
    add_probe(o, "other");
    engine.step(kFrame);
    take_events();

    p.set_enabled(false);
    EXPECT_EQ(take_events(), (Events{"p:on_disable"}));
    // The object itself is still active; the component's own flag alone is enough to make this
    // false.
    EXPECT_FALSE(p.is_active_and_enabled());
    p.invoke("ping", 0.05f);
    engine.send(o, "ping_after", 0.05f);
    engine.send(o, "add", 3);
    EXPECT_EQ(p.total, 3) << "a disabled component still answers messages";
    // Six frames are 0.1 s, past the 0.05 s delay of both the delayed call and the routine and
    // long enough for fixed steps, so the zero counts below do not come from a lack of time.
    for (int i = 0; i < 6; ++i) engine.step(kFrame);

    Events events = take_events();
    for (const char* hook : {"p:fixed_update", "p:update", "p:late_update"})
        EXPECT_EQ(count_of(events, hook), 0) << hook;
    // The neighbour on the same object ran in all six frames, so only the disabled component was
    // held back.
    EXPECT_EQ(count_of(events, "other:update"), 6);
    EXPECT_EQ(count_of(events, "p:ping"), 2) << "delayed calls and routines go on";

    p.set_enabled(false);  // no change
    EXPECT_TRUE(take_events().empty());
    p.set_enabled(true);
    EXPECT_EQ(take_events(), (Events{"p:on_enable"}));
    engine.step(kFrame);
    EXPECT_EQ(count_of(take_events(), "p:update"), 1);
}

TEST(Engine, DisabledComponentAwakesAtOnceButStartsOnceEnabled) {
    Engine engine;
    Probe::events().clear();
    GameObject& o = engine.create_object("o");
    Probe& p = add_probe(o, "p", [](Probe& self, std::string_view hook) {
        // The flag goes off inside awake, before on_enable would have run, so on_enable is left
        // out and comes only with the later set_enabled(true).
        if (hook == "awake") self.set_enabled(false);
    });
    EXPECT_EQ(take_events(), (Events{"p:awake"}));
    engine.step(kFrame);
    engine.step(kFrame);
    EXPECT_TRUE(take_events().empty());
    p.set_enabled(true);
    EXPECT_EQ(take_events(), (Events{"p:on_enable"}));
    engine.step(kFrame);
    // Start was put off through two whole frames and still comes before the first per-frame hook.
    EXPECT_EQ(take_events().front(), "p:start");
}

TEST(Engine, DeactivatingAnObjectStopsItsRoutinesAndDelayedCalls) {
    Engine engine;
    GameObject& parent = engine.create_object("parent");
    GameObject& o = engine.create_object("o", &parent);
    Probe& p = add_probe(o, "p");
    engine.step(kFrame);
    p.invoke("ping", 0.05f);
    p.invoke_repeating("ping", 0.05f, 0.05f);
    engine.send(o, "ping_after", 0.05f);
    take_events();

    parent.set_active(false);  // through the parent
    // The calls are dropped at the moment of deactivation, not in the next frame. This is the
    // difference from disabling a component, where delayed calls and routines go on.
    EXPECT_FALSE(p.is_invoking("ping"));
    for (int i = 0; i < 3; ++i) engine.step(kFrame);
    parent.set_active(true);
    // Half a second active again, ten times the delay: calls that had only been paused with the
    // object would fire in this stretch.
    for (int i = 0; i < 30; ++i) engine.step(kFrame);
    EXPECT_EQ(count_of(take_events(), "p:ping"), 0);
}

TEST(Engine, ObjectInactiveAtCreationAwakesOnItsFirstActivation) {
    Engine engine;
    Probe::events().clear();
    // Two ways to be inactive are covered: o is active itself under an inactive parent, while own
    // has its own flag off. In both cases awake waits until the object becomes active in the
    // hierarchy.
    GameObject& parent = engine.create_object("parent");
    parent.set_active(false);
    GameObject& o = engine.create_object("o", &parent);
    add_probe(o, "p");
    GameObject& own = engine.create_object("own");
    own.set_active(false);
    add_probe(own, "own");
    engine.step(kFrame);
    EXPECT_TRUE(take_events().empty());

    parent.set_active(true);
    EXPECT_EQ(take_events(), (Events{"p:awake", "p:on_enable"}));
    own.set_active(true);
    EXPECT_EQ(take_events(), (Events{"own:awake", "own:on_enable"}));
    own.set_active(false);
    own.set_active(true);
    EXPECT_EQ(take_events(), (Events{"own:on_disable", "own:on_enable"})) << "awake only once";
    engine.step(kFrame);
    // Both starts come before the first update. Start, like awake, was still owed after the idle
    // frame and the switching off and on.
    EXPECT_EQ(take_events_without_fixed(),
              (Events{"p:start", "own:start", "p:update", "own:update", "p:late_update", "own:late_update"}));
}

TEST(Engine, NeverActivatedObjectIsDestroyedWithoutHooks) {
    Engine engine;
    Probe::events().clear();
    GameObject& o = engine.create_object("o");
    o.set_active(false);
    add_probe(o, "p");
    engine.destroy(o);
    // The sweep removes the object, but as its probe never had awake or on_enable, it gets neither
    // on_disable nor on_destroy.
    engine.step(kFrame);
    EXPECT_TRUE(take_events().empty());
    EXPECT_TRUE(engine.objects().empty());
}

TEST(Engine, LookUpsFindActiveObjectsOnly) {
    Engine engine;
    GameObject& off_parent = engine.create_object("off_parent");
    off_parent.set_active(false);
    struct Made {
        const char* name;
        bool active;
        bool under_inactive_parent;
    };
    // The first one made is inactive, so a look-up that returned the oldest match would give it
    // away. "hidden" has its own flag on and is ruled out only through its parent.
    const std::vector<Made> made = {
        {"inactive", false, false}, {"first", true, false}, {"hidden", true, true}, {"second", true, false}};
    for (const Made& m : made) {
        GameObject& o = engine.create_object(m.name, m.under_inactive_parent ? &off_parent : nullptr);
        o.set_tag("Enemy");
        if (!m.active) o.set_active(false);
        add_probe(o, m.name);
    }
    engine.create_object("plain").set_tag("Other");

    ASSERT_NE(engine.find_with_tag("Enemy"), nullptr);
    EXPECT_EQ(engine.find_with_tag("Enemy")->name(), "first");
    std::vector<std::string> all;
    for (GameObject* o : engine.find_all_with_tag("Enemy")) all.push_back(o->name());
    // Results come in the order the objects were made, with the two inactive ones left out.
    EXPECT_EQ(all, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(engine.find_with_tag("Nobody"), nullptr);
    EXPECT_TRUE(engine.find_all_with_tag("Nobody").empty());

    ASSERT_NE(engine.find_object_of_type<Probe>(), nullptr);
    EXPECT_EQ(engine.find_object_of_type<Probe>()->label, "first");
    std::vector<std::string> probes;
    for (Probe* p : engine.find_objects_of_type<Probe>()) probes.push_back(p->label);
    EXPECT_EQ(probes, (std::vector<std::string>{"first", "second"}));

    EXPECT_EQ(engine.find("inactive"), nullptr);
    EXPECT_NE(engine.find("first"), nullptr);
    EXPECT_EQ(engine.find("/off_parent/hidden"), nullptr) << "find by path wants an active object";
    EXPECT_NE(engine.find_path("/off_parent/hidden"), nullptr) << "find_path names one object exactly";
    EXPECT_NE(engine.find_path("/inactive"), nullptr);
}

// The index by tag against a walk over every object, through a seeded run of makes, retags (also
// back to an earlier tag, which must not move the object to the end), activations, destroys in
// and between frames and destroys of parents with tagged children.
TEST(Engine, TagLookUpsAgreeWithAWalkOverEveryObject) {
    Engine engine;
    Random random(20261225);
    const std::vector<std::string> tags = {"Untagged", "Enemy", "head", "shooting_target"};
    // The slow answer to compare with: it visits the objects in the engine's order and applies the
    // look-up's conditions one by one, using no index.
    auto walk = [&](const std::string& tag) {
        std::vector<GameObject*> out;
        for (const auto& o : engine.objects())
            if (o->active_in_hierarchy() && !o->destroy_requested() && o->compare_tag(tag)) out.push_back(o.get());
        return out;
    };
    for (int round = 0; round < 600; ++round) {
        const std::vector<GameObject*> objects = live_objects(engine);
        // Null while no object is live; the cases below check for it. Both ends of range_int can
        // be drawn, hence size minus one.
        GameObject* some = objects.empty() ? nullptr : objects[random.range_int(0, int(objects.size()) - 1)];
        // Seven equally likely draws; making and retagging have two each, so they come up twice as
        // often as the rest.
        switch (random.range_int(0, 6)) {
            case 0:
            case 1: {
                GameObject& o = engine.create_object("o" + std::to_string(round),
                                                     some && random.range_int(0, 2) == 0 ? some : nullptr);
                if (random.range_int(0, 1)) o.set_tag(tags[random.range_int(0, 3)]);
                break;
            }
            case 2:
            case 3:
                if (some) some->set_tag(tags[random.range_int(0, 3)]);
                break;
            case 4:
                if (some) some->set_active(!some->active_self());
                break;
            case 5:
                // Only a request: the object stays in the engine's list and must be missing from
                // look-ups in every round until the next step sweeps it.
                if (some) engine.destroy(*some);
                break;
            case 6: engine.step(kFrame); break;
        }
        for (const std::string& tag : tags) {
            // Compared as whole lists of pointers, so a wrong order fails as well as a missing or
            // extra object. An ASSERT stops at the first round that differs, whose number the
            // message gives.
            ASSERT_EQ(engine.find_all_with_tag(tag), walk(tag)) << tag << " after round " << round;
            const std::vector<GameObject*> expected = walk(tag);
            ASSERT_EQ(engine.find_with_tag(tag), expected.empty() ? nullptr : expected.front()) << tag;
        }
    }
    for (const std::string& tag : tags) {
        std::size_t tagged_live = 0;
        // Counts every object still in the list, active or not and with a destroy pending or not,
        // because the index itself holds all of these; the look-ups do the filtering.
        for (const auto& o : engine.objects()) tagged_live += o->compare_tag(tag) ? 1 : 0;
        EXPECT_EQ(engine.tagged(tag).size(), tagged_live) << "swept objects leave the index: " << tag;
    }
    EXPECT_TRUE(engine.tagged("never used").empty());
}

// A Probe of another class without a table of its own: it shares Probe's table, and a look-up
// for it must not take the plain Probes beside it.
class LoudProbe : public Probe {
public:
    int loud = 0;
};

// The look-ups by type against a walk over every object and its components, through a seeded run
// of makes, components added to older objects (so that the order they were added in is not the
// objects' order), activations, destroys of components and objects, in and between frames.
TEST(Engine, TypeLookUpsAgreeWithAWalkOverEveryObject) {
    Engine engine;
    Random random(20261226);
    // The parameter only carries the type: callers pass a null pointer of the wanted type and it
    // is never read. One lambda thus serves Probe, LoudProbe and Component.
    auto walk = [&]<class T>(T*) {
        std::vector<T*> out;
        for (const auto& o : engine.objects())
            if (o->active_in_hierarchy() && !o->destroy_requested())
                for (T* t : o->get_components<T>()) out.push_back(t);
        return out;
    };
    std::size_t most_found = 0;
    // The checks run after every round and not only after steps, so the state between a destroy
    // request and its sweep is compared too.
    for (int round = 0; round < 800; ++round) {
        const std::vector<GameObject*> objects = live_objects(engine);
        GameObject* some = objects.empty() ? nullptr : objects[random.range_int(0, int(objects.size()) - 1)];
        // Eight draws, with two each for adding a component and for running a frame. Case 0 makes
        // an object without components, so components are often added to objects that are not the
        // newest.
        switch (random.range_int(0, 7)) {
            case 0:
                engine.create_object("o" + std::to_string(round), some && random.range_int(0, 2) == 0 ? some : nullptr);
                break;
            case 1:
            case 2:
                // Leaves only the switch; the comparisons below still run for this round.
                if (!some) break;
                // About one in three added components is a LoudProbe, so both classes end up mixed
                // in the same table and on the same objects.
                if (random.range_int(0, 2) == 0)
                    some->add_component(std::make_unique<LoudProbe>());
                else
                    some->add_component<Probe>();
                break;
            case 3:
                if (some) some->set_active(!some->active_self());
                break;
            case 4:
                if (some) engine.destroy(*some);
                break;
            case 5:
                if (some && !some->components().empty())
                    engine.destroy(*some->components()[random.range_int(0, int(some->components().size()) - 1)]);
                break;
            case 6:
            case 7: engine.step(kFrame); break;
        }
        const std::vector<Probe*> probes = walk(static_cast<Probe*>(nullptr));
        // Keeps the largest crowd seen, since lists that stayed empty or tiny would agree without
        // showing much.
        most_found = std::max(most_found, probes.size());
        ASSERT_EQ(engine.find_objects_of_type<Probe>(), probes) << "after round " << round;
        ASSERT_EQ(engine.find_object_of_type<Probe>(), probes.empty() ? nullptr : probes.front());
        const std::vector<LoudProbe*> loud = walk(static_cast<LoudProbe*>(nullptr));
        ASSERT_EQ(engine.find_objects_of_type<LoudProbe>(), loud) << "after round " << round;
        ASSERT_EQ(engine.find_object_of_type<LoudProbe>(), loud.empty() ? nullptr : loud.front());
        // Asking for the base class takes in components of every type, here in the order of the
        // objects and then of each object's own components.
        const std::vector<Component*> all = walk(static_cast<Component*>(nullptr));
        ASSERT_EQ(engine.find_objects_of_type<Component>(), all) << "after round " << round;
    }
    EXPECT_GE(most_found, 10u) << "the run should have made a crowd to look through";
}

TEST(Engine, FindPathWalksTheHierarchyFromARoot) {
    Engine engine;
    GameObject& a = engine.create_object("A");
    GameObject& b = engine.create_object("B", &a);
    GameObject& c = engine.create_object("C", &b);
    engine.create_object("Dup");
    // Two roots share a name and only the second has the child, so "/Dup/Only" is found only if
    // the search goes on after the first "Dup" fails.
    GameObject& dup2 = engine.create_object("Dup");
    GameObject& only = engine.create_object("Only", &dup2);
    // B is switched off, yet "/A/B" and "/A/B/C" are still expected: find_path goes through
    // inactive objects.
    b.set_active(false);

    struct Case {
        const char* path;
        GameObject* expected;
    };
    // The leading slash is optional, as "A/B" shows. The first name must be a root, so "/B" gives
    // null, and no level may be left out, so "/A/C" does too. An empty path finds nothing.
    const std::vector<Case> cases = {
        {"/A", &a},      {"/A/B", &b},      {"A/B", &b},          {"/A/B/C", &c}, {"/A/X", nullptr},
        {"/B", nullptr}, {"/A/C", nullptr}, {"/Dup/Only", &only}, {"", nullptr},  {"/A/B/C/D", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(engine.find_path(k.path), k.expected);
    }
    EXPECT_EQ(c.path(), "/A/B/C");
}

TEST(Engine, DestroySceneObjectsKeepsHierarchiesThatSurviveSceneChanges) {
    Engine engine;
    GameObject& keep = engine.create_object("keep");
    GameObject& keep_child = engine.create_object("keep_child", &keep);
    keep_child.set_survives_scene_changes(true);  // marks the root
    GameObject& scene = engine.create_object("scene");
    engine.create_object("scene_child", &scene);
    add_probe(scene, "scene");
    engine.step(kFrame);
    take_events();

    EXPECT_TRUE(keep.survives_scene_changes());
    engine.destroy_scene_objects();
    // No step lies between the call and this check: the hooks run inside destroy_scene_objects
    // itself and do not wait for the end of a frame.
    EXPECT_EQ(take_events(), (Events{"scene:on_disable", "scene:on_destroy"}));
    // The two left are keep and its child; scene_child has gone with its parent.
    ASSERT_EQ(engine.objects().size(), 2u);
    EXPECT_NE(engine.find_path("/keep/keep_child"), nullptr);
    EXPECT_EQ(engine.find_path("/scene"), nullptr);
}

TEST(Engine, ObjectsMadeInOnDestroyAreKept) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    add_probe(o, "whole");
    Probe& part = add_probe(o, "part");
    // Objects after it: the sweep goes on walking the list after the list has grown.
    for (int i = 0; i < 8; ++i) engine.create_object("filler");
    int made = 0;
    auto spawn = [&](Probe& self, std::string_view hook) {
        if (hook != "on_destroy") return;
        // Enough objects to make the object list grow while the sweep walks it.
        for (int i = 0; i < 64; ++i) engine.create_object(self.label + "_debris");
        made += 64;
    };
    // Set only on part at first, so the first sweep makes objects while removing a single
    // component; the second one does so while removing a whole object.
    part.on_hook = spawn;
    engine.step(kFrame);

    engine.destroy(part);  // a component on its own
    engine.step(kFrame);
    EXPECT_EQ(made, 64);
    // Eight fillers, o itself, which lost only a component, and the 64 pieces made in on_destroy.
    EXPECT_EQ(engine.objects().size(), 8u + 1u + 64u);

    // With part gone, the only probe left on o is the one labelled "whole", so its debris is named
    // "whole_debris".
    o.get_component<Probe>()->on_hook = spawn;
    engine.destroy(o);  // a whole object
    engine.step(kFrame);
    EXPECT_EQ(made, 128);
    // Now o is gone as well, while the pieces from both sweeps stay: 8 + 64 + 64.
    EXPECT_EQ(engine.objects().size(), 8u + 128u);
    EXPECT_EQ(engine.find("whole_debris")->name(), "whole_debris");
}

TEST(Engine, TimeScaleIsAProcessStaticPutBackByReset) {
    // Set and read without any Engine existing, since the value belongs to the process.
    Engine::set_time_scale(0.25f);
    EXPECT_FLOAT_EQ(Engine::time_scale(), 0.25f);
    Engine::set_time_scale(-3.0f);
    EXPECT_FLOAT_EQ(Engine::time_scale(), 0.0f) << "negative scales count as 0";
    // Checked through its effect on the scale; it also leaves the scale at 1 for the tests that
    // follow, so no TimeScaleReset is used here.
    reset_process_statics();
    EXPECT_FLOAT_EQ(Engine::time_scale(), 1.0f);
}

}  // namespace
}  // namespace bv
