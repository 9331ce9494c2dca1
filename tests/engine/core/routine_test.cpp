// Waiting routines: each kind of wait resumes in the right frame (game time, real time, next
// frame, a condition, an awaited child), owners stop them one by one or all at once, and
// deactivation or destruction ends them and frees their locals, also when the routine itself
// is the one that destroys or deactivates its object.
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The time scale is static on Engine and so outlasts any one engine. Restoring it in a destructor
// also covers a test that a failed ASSERT leaves early.
struct TimeScaleReset {
    ~TimeScaleReset() { Engine::set_time_scale(1.0f); }
};

// Counts its own destruction: shows that a routine's locals were freed.
struct Guard {
    // Keeps a reference, so the counter must still exist when the routine's frame is freed.
    // Copying is deleted so that one guard counts once.
    explicit Guard(int& destroyed) : destroyed_(destroyed) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++destroyed_; }
    int& destroyed_;
};

// The routines under test are members that leave a trace in woke_at, frames or log, which the
// tests read between steps. A missing trace shows that a routine was stopped before that point.
class Runner : public Component {
    BV_COMPONENT(Runner)

    void update() override {
        if (on_update) on_update(*this);
    }

    Routine wait_seconds(double t) {
        co_await seconds(t);
        woke_at.push_back(engine().time());
    }
    Routine wait_real(double t) {
        co_await real_seconds(t);
        woke_at.push_back(engine().unscaled_time());
    }
    Routine count_frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await next_frame();
            frames.push_back(engine().frame_count());
        }
    }
    Routine wait_flag(const bool* flag) {
        co_await until([flag] { return *flag; });
        frames.push_back(engine().frame_count());
    }
    // The name is taken by value because it is used again after the wait, when the routine's own
    // frame must still hold it. With t at 0 there is no wait at all and the child ends in the
    // resume that began it.
    Routine child(double t, std::string name) {
        log.push_back(name + ":begin");
        if (t > 0.0) co_await seconds(t);
        log.push_back(name + ":end");
    }
    Routine parent(double child_time) {
        log.push_back("parent:begin");
        co_await child(child_time, "child");
        log.push_back("parent:after_child");
        co_await child(0.0, "instant");
        log.push_back("parent:end");
    }
    // The wait is far longer than any test steps for, so the guard's count can rise only because
    // the waiting routine was ended and its frame freed.
    Routine guarded(int& destroyed) {
        Guard guard(destroyed);
        co_await seconds(100.0);
        log.push_back("guarded:end");
    }
    // The object is destroyed while its own routine is running. The code up to the next wait still
    // uses the component, so both component and frame must last until then; "resumed" must never
    // be logged.
    Routine destroy_own_object() {
        Guard guard(*destroyed);
        engine().destroy(game_object());
        log.push_back("after_destroy");
        co_await next_frame();
        log.push_back("resumed");
    }
    // Same sequence as above, but only the component goes and its object stays.
    Routine destroy_self() {
        Guard guard(*destroyed);
        engine().destroy(*this);
        log.push_back("after_destroy");
        co_await next_frame();
        log.push_back("resumed");
    }
    Routine deactivate_own_object() {
        Guard guard(*destroyed);
        game_object().set_active(false);
        log.push_back("after_deactivate");
        co_await next_frame();
        log.push_back("resumed");
    }
    // Waits first, so the exception comes out of a resume inside engine.step() and not out of
    // start_routine().
    Routine throws_later() {
        co_await next_frame();
        throw std::runtime_error("boom");
    }
    // The co_return is what makes this a coroutine, though it has nothing to wait for.
    Routine nothing() { co_return; }

    std::vector<double> woke_at;
    std::vector<std::int64_t> frames;
    std::vector<std::string> log;
    int* destroyed = nullptr;
    std::function<void(Runner&)> on_update;
};
BV_DEFINE_COMPONENT(Runner)
void Runner::describe(Describe<Runner>&) {}

// The engine owns the object and its component, so the reference is good only while both remain in
// it.
Runner& make_runner(Engine& engine, const char* name = "o") {
    return engine.create_object(name).add_component<Runner>();
}

TEST(Routine, SecondsWaitsForGameTime) {
    struct Case {
        double wait;
        float time_scale;
    };
    TimeScaleReset reset;
    // The scale changes how many steps a wait takes: 0.3 s at scale 3 moves 0.05 s a step, about 6
    // steps, while 0.1 s at scale 0.5 takes about 12. The zero wait checks that even then the
    // routine does not go on at once.
    for (const Case c : {Case{0.0, 1.0f}, Case{0.1, 1.0f}, Case{0.5, 1.0f}, Case{0.1, 0.5f}, Case{0.3, 3.0f}}) {
        SCOPED_TRACE(std::to_string(c.wait) + " s at time scale " + std::to_string(c.time_scale));
        Engine::set_time_scale(c.time_scale);
        Engine engine;
        Runner& r = make_runner(engine);
        engine.step(kFrame);
        const double start = engine.time();
        const std::int64_t start_frame = engine.frame_count();
        RoutineId id = r.start_routine(r.wait_seconds(c.wait));
        EXPECT_TRUE(engine.routine_running(id));
        // The longest wait needs about 30 steps; the limit of 200 keeps a wait that never ends
        // from hanging the test.
        for (int i = 0; i < 200 && r.woke_at.empty(); ++i) engine.step(kFrame);
        ASSERT_EQ(r.woke_at.size(), 1u);
        EXPECT_GT(engine.frame_count(), start_frame) << "never in the frame it began waiting";
        // Together with the upper bound below, this allows a window of one scaled step after the
        // due time. The 1e-9 absorbs rounding from adding up sixtieths.
        EXPECT_GE(r.woke_at[0] + 1e-9, start + c.wait);
        EXPECT_LT(r.woke_at[0], start + c.wait + kFrame * c.time_scale + 1e-9) << "in the frame it fell due";
        EXPECT_FALSE(engine.routine_running(id));
    }
}

TEST(Routine, RealSecondsGoOnWhileGameTimeStandsStill) {
    TimeScaleReset reset;
    Engine engine;
    Runner& game = make_runner(engine, "game");
    Runner& real = make_runner(engine, "real");
    engine.step(kFrame);
    Engine::set_time_scale(0.0f);
    game.start_routine(game.wait_seconds(0.1));
    real.start_routine(real.wait_real(0.1));
    for (int i = 0; i < 30; ++i) engine.step(kFrame);
    EXPECT_TRUE(game.woke_at.empty());
    ASSERT_EQ(real.woke_at.size(), 1u);
    // One step ran before the start and 0.1 s is six steps of 1/60, so the wake-up falls at the
    // seventh.
    EXPECT_NEAR(real.woke_at[0], 7 * kFrame, 1e-9);
}

TEST(Routine, NextFrameResumesOncePerFrameAndNeverInTheFrameItWasStarted) {
    for (bool from_update : {false, true}) {
        SCOPED_TRACE(from_update ? "started in update" : "started between frames");
        Engine engine;
        Runner& r = make_runner(engine);
        engine.step(kFrame);
        bool started = false;
        if (from_update) {
            // update() runs in each frame, so the flag limits this to a single start.
            r.on_update = [&](Runner& self) {
                if (started) return;
                started = true;
                self.start_routine(self.count_frames(3));
            };
        } else {
            r.start_routine(r.count_frames(3));
        }
        for (int i = 0; i < 6; ++i) engine.step(kFrame);
        // One frame has already run. Started between frames, the routine first resumes in frame 2;
        // started from update() in frame 2, it must wait until frame 3.
        const std::int64_t first = from_update ? 3 : 2;
        EXPECT_EQ(r.frames, (std::vector<std::int64_t>{first, first + 1, first + 2}));
    }
}

TEST(Routine, UntilResumesInTheFirstFrameThePredicateHolds) {
    Engine engine;
    Runner& r = make_runner(engine);
    bool flag = false;
    r.start_routine(r.wait_flag(&flag));
    for (int i = 0; i < 5; ++i) engine.step(kFrame);
    EXPECT_TRUE(r.frames.empty());
    flag = true;
    engine.step(kFrame);
    // Five frames pass with the flag down, so the sixth is the first in which the predicate holds.
    EXPECT_EQ(r.frames, (std::vector<std::int64_t>{6}));
}

TEST(Routine, AwaitedChildRunsToItsEndBeforeTheParentGoesOn) {
    Engine engine;
    Runner& r = make_runner(engine);
    RoutineId id = r.start_routine(r.parent(0.1));
    // Nothing has been stepped yet: start_routine() itself runs the body, and the child's, up to
    // the first wait.
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent:begin", "child:begin"}));
    int frames = 0;
    for (; frames < 30 && engine.routine_running(id); ++frames) {
        engine.step(kFrame);
        // The fourth entry is "parent:after_child", so fewer than four means the parent is still
        // waiting.
        if (r.log.size() < 4) {
            EXPECT_LT(engine.time(), 0.1 + 1e-9) << "the parent waits for its child";
        }
    }
    EXPECT_FALSE(engine.routine_running(id));
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent:begin", "child:begin", "child:end", "parent:after_child",
                                               "instant:begin", "instant:end", "parent:end"}));
    // The child's 0.1 s takes six frames; the other two are slack for rounding and for the instant
    // child.
    EXPECT_LE(frames, 8);
}

TEST(Routine, StopRoutineStopsThatOneAndItsChild) {
    Engine engine;
    Runner& r = make_runner(engine);
    RoutineId waiting = r.start_routine(r.wait_seconds(0.1));
    RoutineId other = r.start_routine(r.wait_seconds(0.1));
    RoutineId parent = r.start_routine(r.parent(0.1));
    r.stop_routine(waiting);
    r.stop_routine(parent);
    EXPECT_FALSE(engine.routine_running(waiting));
    EXPECT_FALSE(engine.routine_running(parent));
    EXPECT_TRUE(engine.routine_running(other));
    for (int i = 0; i < 30; ++i) engine.step(kFrame);
    EXPECT_EQ(r.woke_at.size(), 1u);
    // The parent was stopped while suspended in its child, so a "child:end" here would mean the
    // child had gone on alone.
    EXPECT_EQ(r.log, (std::vector<std::string>{"parent:begin", "child:begin"})) << "the child stopped too";
    r.stop_routine(12345);  // unknown ids are harmless
}

TEST(Routine, StopAllRoutinesStopsOnlyTheOwnersRoutines) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    // Two components on one object show that stopping goes by component, not by object.
    Runner& a = o.add_component<Runner>();
    Runner& b = o.add_component<Runner>();
    int destroyed = 0;
    a.start_routine(a.wait_seconds(0.05));
    a.start_routine(a.guarded(destroyed));
    b.start_routine(b.wait_seconds(0.05));
    a.stop_all_routines();
    for (int i = 0; i < 10; ++i) engine.step(kFrame);
    EXPECT_TRUE(a.woke_at.empty());
    EXPECT_EQ(b.woke_at.size(), 1u);
    EXPECT_EQ(destroyed, 1) << "the stopped routine's locals are freed";
}

TEST(Routine, DeactivationOrDestructionEndsRoutinesAndFreesTheirLocals) {
    enum class End { deactivate_object, deactivate_parent, destroy_object, destroy_component };
    for (End end : {End::deactivate_object, End::deactivate_parent, End::destroy_object, End::destroy_component}) {
        SCOPED_TRACE(static_cast<int>(end));
        Engine engine;
        // The extra level is there for deactivate_parent, where o goes inactive only through its
        // parent.
        GameObject& parent = engine.create_object("parent");
        GameObject& o = engine.create_object("o", &parent);
        Runner& r = o.add_component<Runner>();
        int destroyed = 0;
        RoutineId id = r.start_routine(r.guarded(destroyed));
        engine.step(kFrame);
        EXPECT_EQ(destroyed, 0);
        switch (end) {
            case End::deactivate_object: o.set_active(false); break;
            case End::deactivate_parent: parent.set_active(false); break;
            case End::destroy_object: engine.destroy(o); break;
            case End::destroy_component: engine.destroy(r); break;
        }
        // Destruction takes effect in the step, not in the destroy() call, so the checks follow
        // it.
        engine.step(kFrame);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(engine.routine_running(id));
        if (end == End::deactivate_object || end == End::deactivate_parent) {
            // Turning on both objects makes o active again whichever of the two was switched off.
            o.set_active(true);
            parent.set_active(true);
            for (int i = 0; i < 5; ++i) engine.step(kFrame);
            EXPECT_FALSE(engine.routine_running(id)) << "reactivation does not bring it back";
        }
    }
}

TEST(Routine, RoutineThatEndsItsOwnObjectMidRunIsSafe) {
    enum class Kind { destroy_object, destroy_component, deactivate_object };
    for (Kind kind : {Kind::destroy_object, Kind::destroy_component, Kind::deactivate_object}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Engine engine;
        GameObject& o = engine.create_object("o");
        Ref<GameObject> object_ref(&o);
        Runner& r = o.add_component<Runner>();
        int destroyed = 0;
        r.destroyed = &destroyed;
        // A copy outside the component, because r and its own log are gone after the sweep in the
        // destroy cases.
        std::vector<std::string> log;
        // Started from update(): the routine goes on after the call until its first wait.
        r.on_update = [&](Runner& self) {
            // The entry pushed into frames serves as a "started" mark. Without it, update() would
            // start a second routine once the object is reactivated.
            if (self.frames.empty()) {
                self.frames.push_back(0);
                switch (kind) {
                    case Kind::destroy_object: self.start_routine(self.destroy_own_object()); break;
                    case Kind::destroy_component: self.start_routine(self.destroy_self()); break;
                    case Kind::deactivate_object: self.start_routine(self.deactivate_own_object()); break;
                }
                // Taken as soon as start_routine() returns, so it holds just what ran before the
                // first wait.
                log = self.log;
            }
        };
        engine.step(kFrame);
        engine.step(kFrame);
        engine.step(kFrame);
        EXPECT_EQ(log.size(), 1u) << "the rest of the routine ran in the same resume";
        EXPECT_EQ(destroyed, 1);
        // Only here is r still valid after the steps, so its log can be read directly; the other
        // cases go through the weak reference, or through the object that outlives its component.
        if (kind == Kind::deactivate_object) {
            EXPECT_EQ(r.log, (std::vector<std::string>{"after_deactivate"}));
            o.set_active(true);
            engine.step(kFrame);
            EXPECT_EQ(r.log.size(), 1u);
        } else if (kind == Kind::destroy_component) {
            ASSERT_NE(object_ref.get(), nullptr);
            EXPECT_EQ(o.get_component<Runner>(), nullptr);
        } else {
            EXPECT_EQ(object_ref.get(), nullptr);
        }
    }
}

TEST(Routine, RoutineOfAnInactiveObjectIsRefused) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Runner& r = o.add_component<Runner>();
    o.set_active(false);
    int destroyed = 0;
    LogCapture log;
    // Id 0 means refused. The guard is a local of the body, so a count of 0 after the refused
    // routine is dropped shows that the body never ran.
    EXPECT_EQ(r.start_routine(r.guarded(destroyed)), 0u);
    EXPECT_EQ(destroyed, 0) << "never began";
    EXPECT_TRUE(log.contains("a routine cannot start on inactive object /o"));
}

TEST(Routine, RoutineThatFinishesAtOnceIsNotRunning) {
    Engine engine;
    Runner& r = make_runner(engine);
    RoutineId id = r.start_routine(r.nothing());
    // A nonzero id tells a routine that has already finished from one that was refused.
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(engine.routine_running(id));
    engine.step(kFrame);
}

TEST(Routine, ExceptionIsLoggedAndEndsTheRoutine) {
    Engine engine;
    Runner& r = make_runner(engine);
    RoutineId id = r.start_routine(r.throws_later());
    // Shares the component with the failing routine and waits on the same frames, so its three
    // entries show that the exception ended only the routine that threw.
    RoutineId other = r.start_routine(r.count_frames(3));
    LogCapture log;
    for (int i = 0; i < 4; ++i) engine.step(kFrame);
    EXPECT_TRUE(log.contains("a routine failed: boom"));
    EXPECT_FALSE(engine.routine_running(id));
    EXPECT_FALSE(engine.routine_running(other));
    EXPECT_EQ(r.frames.size(), 3u);
}

TEST(Routine, EngineTeardownFreesWaitingRoutines) {
    // Declared outside the block so that it outlives the engine, whose teardown runs the guard's
    // destructor.
    int destroyed = 0;
    {
        Engine engine;
        Runner& r = make_runner(engine);
        r.start_routine(r.guarded(destroyed));
        // Suspended inside its child, so teardown also has to deal with a nested pair.
        r.start_routine(r.parent(10.0));
        engine.step(kFrame);
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace bv
