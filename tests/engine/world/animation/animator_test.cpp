/*
 * Steps an Animator through an engine in fixed 0.1 s frames and checks which state it is in, what
 * fraction of that state has played and where the animated child object stands. Clips are built in
 * memory and reach the controller parser through a lookup function, so no clip files are read. The
 * fixture owns the engine and the "Gate" object; make() must come first, as it adds the "Door"
 * child and the component, and after it a test alternates parameter changes with frames().
 */
#include "engine/world/animation/animator.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {
namespace {

// Ten frames play a 1 s clip once. 0.1 has no exact binary form, so summed times are compared with
// a tolerance.
constexpr double kFrame = 0.1;

// Two position keys move "Door" along x from 0 to `to` over `length` seconds, so the door's place
// shows the played time. With `to` at 0 the door stays put, but the clip still has a length to
// measure.
std::shared_ptr<const AnimationClip> slide(const std::string& name, float length, float to) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    TransformTrack t;
    t.path = "Door";
    t.position = {{0.0f, Vec3(0.0f)}, {length, Vec3(to, 0.0f, 0.0f)}};
    c->tracks.push_back(t);
    return c;
}

// The lambda holds its own copy of the map, so the lookup stays valid after the argument is gone.
// An unknown name throws instead of returning null.
ClipLookup clips_of(std::map<std::string, std::shared_ptr<const AnimationClip>> clips) {
    return [clips](const std::string& name) -> std::shared_ptr<const AnimationClip> {
        auto it = clips.find(name);
        if (it == clips.end()) throw ContentError("no clip \"" + name + "\"");
        return it->second;
    };
}

// "open" covers 2 units in 2 s, so the door's x equals the seconds played.
const ClipLookup kDoorClips = clips_of({{"closed", slide("closed", 1.0f, 0.0f)}, {"open", slide("open", 2.0f, 2.0f)}});

class AnimatorTest : public testing::Test {
protected:
    // The time scale is static and would leak into the next test in the process; the destructor
    // resets it even when an ASSERT ends the test early.
    ~AnimatorTest() override { Engine::set_time_scale(1.0f); }

    // Call once per test, since each call adds another child and another component. The child's
    // name must match the track path in slide().
    Animator& make(const char* json) {
        engine.create_object("Door", &object);
        Animator& a = object.add_component<Animator>();
        a.controller =
            Asset<AnimatorController>{parse_animator_controller(Json::parse(json), "door", kDoorClips), "door"};
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    // Needs make() first, because the child is dereferenced without a check.
    [[nodiscard]] float door_x() const { return object.find_child("Door")->transform().local_position().x; }

    // Declared before `object`, whose initializer already uses the engine.
    Engine engine;
    GameObject& object = engine.create_object("Gate");
};

// "Opening" leaves by time alone, "Open" needs both its condition and its time, and "Shaking" can
// be entered from any state. At speed 2 the 1 s clip of "Shaking" takes half a second per round.
constexpr const char* kGate = R"({
    "parameters": {"open": false, "hit": false},
    "default_state": "Closed",
    "states": [
        {"name": "Closed", "clip": "@anim:closed"},
        {"name": "Opening", "clip": "@anim:open", "loop": false},
        {"name": "Open"},
        {"name": "Shaking", "clip": "@anim:closed", "speed": 2.0}
    ],
    "transitions": [
        {"from": "Closed", "to": "Opening", "when": {"open": true}},
        {"from": "Opening", "to": "Open", "exit_time": 1.0},
        {"from": "Open", "to": "Closed", "when": {"open": false}, "exit_time": 0.5},
        {"from": "any", "to": "Shaking", "when": {"hit": true}},
        {"from": "Shaking", "to": "Closed", "when": {"hit": false}}
    ]
})";

TEST_F(AnimatorTest, ReachesAStateByABoolAndReportsItsPlayedFraction) {
    Animator& a = make(kGate);
    EXPECT_EQ(a.current_state(), "Closed");
    frames(3);
    EXPECT_EQ(a.current_state(), "Closed");
    EXPECT_NEAR(a.normalized_time(), 0.3f, 1e-5f);

    a.set_bool("open", true);
    EXPECT_TRUE(a.get_bool("open"));
    // The frame that takes a transition leaves the new state at time 0, so the next five frames
    // count in full: 0.5 s played and the door at x = 0.5.
    frames(1);
    EXPECT_EQ(a.current_state(), "Opening");
    EXPECT_FLOAT_EQ(a.normalized_time(), 0.0f);
    frames(5);
    EXPECT_NEAR(a.normalized_time(), 0.25f, 1e-5f);  // half a second of a 2 s clip
    EXPECT_NEAR(door_x(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ExitTimeWaitsForThePlayedFraction) {
    Animator& a = make(kGate);
    a.set_bool("open", true);
    frames(1);
    ASSERT_EQ(a.current_state(), "Opening");
    // Nineteen frames make 1.9 s of 2 s, just short of the exit time; the twentieth completes the
    // clip and changes state in that same frame.
    frames(19);
    EXPECT_EQ(a.current_state(), "Opening");
    EXPECT_NEAR(a.normalized_time(), 0.95f, 1e-5f);
    frames(1);
    EXPECT_EQ(a.current_state(), "Open");
    EXPECT_NEAR(door_x(), 2.0f, 1e-4f);  // a state without a clip leaves the pose alone

    // Conditions and exit time together: closing waits for half of the clipless state's second.
    a.set_bool("open", false);
    // "Open" was entered at time 0, so four frames make 0.4 and only the fifth reaches 0.5, though
    // the condition has held throughout.
    frames(4);
    EXPECT_EQ(a.current_state(), "Open");
    frames(1);
    EXPECT_EQ(a.current_state(), "Closed");
}

TEST_F(AnimatorTest, ExitTimeOfALoopingStateComesEveryRound) {
    struct Case {
        int frames_before_condition;
        int frames_to_transition;  // after the condition holds
    };
    const Case cases[] = {
        {3, 2},   // 0.3: waits for 0.5 of the first round
        {7, 1},   // 0.7: past the point in this round, so at once
        {12, 3},  // 1.2: waits for 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames_before_condition);
        // A fresh engine per case starts the state at time 0.
        Engine e;
        GameObject& o = e.create_object("Gate");
        e.create_object("Door", &o);
        Animator& a = o.add_component<Animator>();
        a.controller = Asset<AnimatorController>{parse_animator_controller(Json::parse(R"({
            "parameters": {"go": false},
            "states": [{"name": "Idle", "clip": "@anim:closed"}, {"name": "Gone"}],
            "transitions": [{"from": "Idle", "to": "Gone", "when": {"go": true}, "exit_time": 0.5}]
        })"),
                                                                           "idle", kDoorClips),
                                                 "idle"};
        for (int i = 0; i < c.frames_before_condition; ++i) e.step(kFrame);
        a.set_bool("go", true);
        // Starts at 1 to stop one frame short of the change: in the last case 12 + 2 frames make
        // 1.4, still "Idle", and the step after the check reaches 1.5.
        for (int i = 1; i < c.frames_to_transition; ++i) e.step(kFrame);
        EXPECT_EQ(a.current_state(), "Idle");
        e.step(kFrame);
        EXPECT_EQ(a.current_state(), "Gone");
    }
}

TEST_F(AnimatorTest, AnyStateTransitionComesFirstAndDoesNotRestartItsTarget) {
    Animator& a = make(kGate);
    a.set_bool("open", true);
    // From "Closed" both transitions now hold in the same frame; the "any" one wins although the
    // controller lists it later.
    a.set_bool("hit", true);
    frames(1);
    EXPECT_EQ(a.current_state(), "Shaking");
    // The condition still holds, so the "any" transition matches its own target. A restart each
    // frame would keep the time at 0; instead 0.3 s at double speed gives 0.6.
    frames(3);
    EXPECT_EQ(a.current_state(), "Shaking");
    EXPECT_NEAR(a.normalized_time(), 0.6f, 1e-5f);  // speed 2
    a.set_bool("hit", false);
    // "open" is still true, yet the state stops at "Closed": one frame does not go on through a
    // second transition.
    frames(1);
    EXPECT_EQ(a.current_state(), "Closed");
}

TEST_F(AnimatorTest, StandsStillWhileTheGameIsPaused) {
    Animator& a = make(kGate);
    frames(2);
    Engine::set_time_scale(0.0f);
    frames(5);
    EXPECT_NEAR(a.normalized_time(), 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownNamesWarnOnce) {
    Animator& a = make(kGate);
    frames(3);
    // play() acts at once, without a frame and without a transition between the two states, and
    // drops the 0.3 already played.
    EXPECT_TRUE(a.play("Open"));
    EXPECT_TRUE(a.is_in_state("Open"));
    EXPECT_FLOAT_EQ(a.normalized_time(), 0.0f);
    engine.send(object, "play", "Opening");
    EXPECT_EQ(a.current_state(), "Opening");

    LogCapture log;
    EXPECT_FALSE(a.play("Flying"));
    a.set_bool("locked", true);
    a.set_bool("locked", true);
    // Setting an unknown parameter does not create it, so it reads as false. Two writes and this
    // read log one line between them.
    EXPECT_FALSE(a.get_bool("locked"));
    EXPECT_EQ(a.current_state(), "Opening");
    EXPECT_EQ(log.count("/Gate has no state 'Flying'"), 1);
    EXPECT_EQ(log.count("/Gate: no bool parameter 'locked'"), 1);
}

}  // namespace
}  // namespace bv
