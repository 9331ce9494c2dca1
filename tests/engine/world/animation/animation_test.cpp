/*
 * Plays clips through the Animation component inside a stepping engine and checks weights, times,
 * poses and sent events frame by frame. Clips are built in code by slide and with_events, so that
 * the object's x position tells how far a clip has run or how much it counts in a blend. Calls
 * such as play and cross_fade change the state at once, while time, fades, poses and events move
 * on only when the engine steps. The time scale is shared by all engines, so the fixture puts it
 * back after each test.
 */
#include "engine/world/animation/animation.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "support/probe.h"

namespace bv {
namespace {

// Seconds per step. Expected values below are multiples of this: three frames of a clip of one
// second give a normalized time of 0.3.
constexpr double kFrame = 0.1;

// A clip that moves `path` along x from `from` to `to` over its length.
Asset<AnimationClip> slide(const std::string& name, float length, WrapMode wrap, float from, float to,
                           const std::string& path = "") {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrap = wrap;
    TransformTrack t;
    t.path = path;
    // Two keys make x a straight line over time. From 0 to 1 over one second, x equals the
    // normalized time; with from equal to to, x stands still and shows only the weight.
    t.position = {{0.0f, Vec3(from, 0.0f, 0.0f)}, {length, Vec3(to, 0.0f, 0.0f)}};
    c->tracks.push_back(t);
    return Asset<AnimationClip>{c, name};
}

class AnimationTest : public testing::Test {
protected:
    // The scale is static and outlives the engine, so a test that paused or slowed the game would
    // otherwise change the ones after it.
    ~AnimationTest() override { Engine::set_time_scale(1.0f); }

    // Leaves the default clip unset, so nothing plays until the test asks for it by name.
    Animation& make(std::vector<Asset<AnimationClip>> clips) {
        Animation& a = object.add_component<Animation>();
        a.clips = std::move(clips);
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }

    // Must be declared before object, whose initializer already uses the engine.
    Engine engine;
    GameObject& object = engine.create_object("Soldier");
};

TEST_F(AnimationTest, CrossFadeMovesWeightsLinearlyAndStopsTheOldClip) {
    // Each clip holds x still, walk at 0 and run at 10, so x shows run's share of the blend.
    Animation& a =
        make({slide("walk", 1.0f, WrapMode::loop, 0.0f, 0.0f), slide("run", 0.5f, WrapMode::loop, 10.0f, 10.0f)});
    ASSERT_TRUE(a.play("walk"));
    frames(3);
    ASSERT_TRUE(a.cross_fade("run", 0.4f));
    // The fade has only been set up here. Weights stay as they were until the next step, though
    // run already counts as playing.
    EXPECT_FLOAT_EQ(a.weight("walk"), 1.0f);
    EXPECT_FLOAT_EQ(a.weight("run"), 0.0f);
    EXPECT_TRUE(a.is_playing("run"));

    struct Row {
        float walk_weight;
        float run_weight;
        float walk_time;  // normalized
        float run_time;
        bool walk_playing;
    };
    // The fade lasts 0.4 seconds, so each frame shifts a weight by 0.25. Walk had run three frames
    // before it and shows 0.4 on the first row. Run is half a second long, so one frame adds 0.2
    // to its normalized time.
    const Row rows[] = {
        {0.75f, 0.25f, 0.4f, 0.2f, true}, {0.5f, 0.5f, 0.5f, 0.4f, true},
        {0.25f, 0.75f, 0.6f, 0.6f, true}, {0.0f, 1.0f, 0.0f, 0.8f, false},  // faded out: stopped and rewound
        {0.0f, 1.0f, 0.0f, 1.0f, false},  {0.0f, 1.0f, 0.0f, 1.2f, false},  // a looping clip's fraction grows past 1
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1 << " of the fade");
        frames(1);
        const Row& r = rows[i];
        EXPECT_NEAR(a.weight("walk"), r.walk_weight, 1e-5f);
        EXPECT_NEAR(a.weight("run"), r.run_weight, 1e-5f);
        EXPECT_NEAR(a.normalized_time("walk"), r.walk_time, 1e-5f);
        EXPECT_NEAR(a.normalized_time("run"), r.run_time, 1e-5f);
        EXPECT_EQ(a.is_playing("walk"), r.walk_playing);
        // Walk adds 0 and run adds 10 times its weight, so the first row gives 2.5. This checks
        // that the weights reach the pose and are not just reported.
        EXPECT_NEAR(object.transform().local_position().x, 10.0f * r.run_weight, 1e-4f);
    }
    EXPECT_TRUE(a.is_playing());
}

TEST_F(AnimationTest, WrapModeDecidesWhatHappensAfterTheEnd) {
    struct Case {
        WrapMode wrap;
        bool playing;
        float normalized;
        float x;
    };
    // After 12 frames the time is 1.2 in a clip of one second. Once stops at 1.0, loop goes on and
    // shows the pose of 0.2, and clamp keeps counting while the pose stays at the end.
    const Case cases[] = {
        {WrapMode::once, false, 1.0f, 1.0f},  // stopped, holding its last pose
        {WrapMode::loop, true, 1.2f, 0.2f},
        {WrapMode::clamp, true, 1.2f, 1.0f},  // holding, still playing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        // A separate engine for each mode, so that the door starts at rest with no clip from the
        // row before.
        Engine e;
        GameObject& o = e.create_object("Door");
        Animation& a = o.add_component<Animation>();
        a.clips = {slide("swing", 1.0f, c.wrap, 0.0f, 1.0f)};
        a.play("swing");
        // Nine frames reach 0.9, just short of the end, where the three modes must still behave
        // alike.
        for (int i = 0; i < 9; ++i) e.step(kFrame);
        EXPECT_TRUE(a.is_playing("swing"));
        for (int i = 0; i < 3; ++i) e.step(kFrame);
        EXPECT_EQ(a.is_playing("swing"), c.playing);
        EXPECT_EQ(a.is_playing(), c.playing);
        EXPECT_NEAR(a.normalized_time("swing"), c.normalized, 1e-5f);
        EXPECT_NEAR(o.transform().local_position().x, c.x, 1e-4f);
    }
}

TEST_F(AnimationTest, KeyframesMoveTheChildTheTrackNames) {
    GameObject& arm = engine.create_object("Arm", &object);
    GameObject& hand = engine.create_object("Hand", &arm);
    auto c = std::make_shared<AnimationClip>();
    c->name = "wave";
    c->length = 1.0f;
    TransformTrack t;
    // The path is walked from the object that owns the Animation, through Arm to Hand, and only
    // the last one moves.
    t.path = "Arm/Hand";
    t.position = {{0.0f, Vec3(0.0f)}, {1.0f, Vec3(0.0f, 2.0f, 0.0f)}};
    t.rotation = {{0.0f, Vec3(0.0f)}, {1.0f, Vec3(0.0f, 90.0f, 0.0f)}};
    t.scale = {{0.0f, Vec3(1.0f)}, {1.0f, Vec3(3.0f)}};
    c->tracks.push_back(t);
    // Nothing named Leg exists below the soldier. The track must be skipped with a warning while
    // the other track of the same clip still plays.
    TransformTrack lost;
    lost.path = "Leg";
    lost.position = {{0.0f, Vec3(5.0f)}};
    c->tracks.push_back(lost);
    Animation& a = make({Asset<AnimationClip>{c, "wave"}});

    LogCapture log;
    a.play("wave");
    frames(5);
    // Five frames are half of the clip, so each channel is halfway: y at 1, the turn at 45
    // degrees, the scale at 2.
    EXPECT_NEAR(hand.transform().local_position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(angle_between(hand.transform().local_rotation(), euler(0.0f, 45.0f, 0.0f)), 0.0f, 0.01f);
    EXPECT_NEAR(hand.transform().local_scale().x, 2.0f, 1e-4f);
    EXPECT_EQ(object.transform().local_position(), Vec3(0.0f));
    EXPECT_EQ(arm.transform().local_position(), Vec3(0.0f));
    // Exactly one warning for five frames: the missing path is not reported again on each step.
    EXPECT_EQ(log.count("clip 'wave' moves 'Leg', which is not below it"), 1);
}

TEST_F(AnimationTest, RunsOnGameTimeAtEachClipsSpeed) {
    Animation& a = make({slide("walk", 1.0f, WrapMode::loop, 0.0f, 1.0f)});
    a.play("walk");
    Engine::set_time_scale(0.0f);
    frames(5);
    EXPECT_FLOAT_EQ(a.normalized_time("walk"), 0.0f);
    Engine::set_time_scale(0.5f);
    // Two frames at half scale add 0.1 seconds of game time.
    frames(2);
    EXPECT_NEAR(a.normalized_time("walk"), 0.1f, 1e-5f);
    Engine::set_time_scale(1.0f);
    // A new speed leaves the time reached so far alone. Two frames at double speed add 0.4 to the
    // 0.1 already there, which gives 0.5.
    a.set_speed("walk", 2.0f);
    frames(2);
    EXPECT_NEAR(a.normalized_time("walk"), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a.speed("walk"), 2.0f);
}

TEST_F(AnimationTest, PlayFromAnEarlierUpdateGetsNoTimeFromThatFrame) {
    // The probe updates before the animation in the same frame.
    auto& probe = object.add_component<test::Probe>();
    Animation& a = make({slide("walk", 1.0f, WrapMode::loop, 0.0f, 1.0f)});
    bool played = false;
    // Calls play in the middle of a frame, before the Animation's own update. Without special care
    // that update would add a full frame to a clip that has only just started.
    probe.on_update = [&a, &played](test::Probe&) {
        if (!played) a.play("walk");
        played = true;
    };
    frames(1);
    EXPECT_TRUE(a.is_playing("walk"));
    EXPECT_FLOAT_EQ(a.normalized_time("walk"), 0.0f);
    frames(1);
    EXPECT_NEAR(a.normalized_time("walk"), 0.1f, 1e-5f);
}

TEST_F(AnimationTest, PlayStopsOthersAndStopRewinds) {
    Animation& a =
        make({slide("walk", 1.0f, WrapMode::loop, 0.0f, 1.0f), slide("aim", 1.0f, WrapMode::loop, 0.0f, 1.0f)});
    a.play("walk");
    frames(3);
    a.play("walk");  // already playing: goes on
    EXPECT_NEAR(a.normalized_time("walk"), 0.3f, 1e-5f);
    // Play cuts to the new clip: the others stop at once and are rewound, without waiting for a
    // step.
    a.play("aim");
    EXPECT_FALSE(a.is_playing("walk"));
    EXPECT_FLOAT_EQ(a.normalized_time("walk"), 0.0f);
    frames(2);
    a.stop("aim");
    EXPECT_FALSE(a.is_playing());
    EXPECT_FLOAT_EQ(a.normalized_time("aim"), 0.0f);
    a.play("walk");
    a.stop();
    EXPECT_FALSE(a.is_playing());
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndNamesAreChecked) {
    // Built on its own first, so that the default clip is already set when the component joins the
    // object. It plays from then on, with no frame in between.
    auto made = std::make_unique<Animation>();
    made->clip = slide("idle", 1.0f, WrapMode::loop, 0.0f, 1.0f);
    made->clips = {slide("run", 1.0f, WrapMode::loop, 0.0f, 1.0f)};
    auto& a = static_cast<Animation&>(object.add_component(std::move(made)));
    EXPECT_TRUE(a.is_playing("idle"));

    LogCapture log;
    // An unknown name returns false and logs the object's path, and must not disturb the clip that
    // is playing.
    EXPECT_FALSE(a.play("dance"));
    EXPECT_FALSE(a.cross_fade("dance", 0.2f));
    EXPECT_EQ(log.count("/Soldier has no clip 'dance'"), 2);
    EXPECT_TRUE(a.is_playing("idle"));

    // The same play and stop can be reached by message, with the clip name as the argument.
    // Without an argument, stop ends everything.
    engine.send(object, "play", "run");
    EXPECT_TRUE(a.is_playing("run"));
    EXPECT_FALSE(a.is_playing("idle"));
    engine.send(object, "stop");
    EXPECT_FALSE(a.is_playing());
}

TEST_F(AnimationTest, CrossFadeWithoutFadeTimeIsAPlay) {
    Animation& a =
        make({slide("walk", 1.0f, WrapMode::loop, 0.0f, 0.0f), slide("run", 1.0f, WrapMode::loop, 0.0f, 0.0f)});
    a.play("walk");
    // With no time to fade over, the switch is complete before any step: full weight for run, and
    // walk stopped.
    a.cross_fade("run", 0.0f);
    EXPECT_FLOAT_EQ(a.weight("run"), 1.0f);
    EXPECT_FALSE(a.is_playing("walk"));
}

TEST_F(AnimationTest, PlaysAClipUnderItsOwnNameAndKnowsItsLength) {
    Asset<AnimationClip> take = slide("cam_move", 2.5f, WrapMode::once, 0.0f, 1.0f);
    // Now the asset's name and the clip's own name differ. Lookup must go by the clip's own name,
    // the one play is given below.
    take.name = "cam_move_long";  // the file it came from
    Animation& a = make({take});
    EXPECT_TRUE(a.play("cam_move"));
    EXPECT_FLOAT_EQ(a.length("cam_move"), 2.5f);
    EXPECT_FLOAT_EQ(a.length("nothing"), 0.0f);
}

// The clip "shot" with a "ping" event at each of `times`.
Asset<AnimationClip> with_events(const std::string& name, float length, WrapMode wrap, std::vector<float> times) {
    // Copies the clip made by slide into a new one that can still be changed, since events are
    // added before it is handed out.
    auto c = std::make_shared<AnimationClip>(*slide(name, length, wrap, 0.0f, 1.0f).ptr);
    for (float t : times) c->events.push_back({t, MessageId("ping")});
    return Asset<AnimationClip>{c, name};
}

TEST_F(AnimationTest, EventsReachTheObjectOncePerPassOfTheirTime) {
    test::Probe& probe = object.add_component<test::Probe>();
    probe.label = "soldier";
    // Counts in the list that the probes share. The label set above tells this probe's entries
    // from others.
    auto pings = [] {
        return static_cast<int>(std::count(test::Probe::events().begin(), test::Probe::events().end(), "soldier:ping"));
    };
    // The list is static, so entries from earlier tests may still be in it.
    test::Probe::events().clear();
    // A once clip: an event at the start fires on the frame it is played, one at the end as it ends.
    Animation& a = make({with_events("shot", 0.35f, WrapMode::once, {0.0f, 0.35f}),
                         with_events("cycle", 0.25f, WrapMode::loop, {0.0f})});
    ASSERT_TRUE(a.play("shot"));
    frames(1);
    EXPECT_EQ(pings(), 1);
    // Time goes from 0.1 to 0.3, still short of the event at 0.35, and the one at 0 must not fire
    // again.
    frames(2);
    EXPECT_EQ(pings(), 1);
    // The clip ends at 0.35 in the middle of a frame. Its last event must still be sent before it
    // stops.
    frames(2);
    EXPECT_EQ(pings(), 2) << "at the end";
    frames(3);
    EXPECT_EQ(pings(), 2) << "an ended clip sends nothing";
    ASSERT_TRUE(a.play("shot"));
    frames(1);
    EXPECT_EQ(pings(), 3) << "played again, it starts over";

    // A looping clip sends its event every cycle, also several in one long frame.
    test::Probe::events().clear();
    ASSERT_TRUE(a.play("cycle"));
    frames(1);
    EXPECT_EQ(pings(), 1);
    // Time goes from 0.1 to 1.1 and passes the cycle starts at 0.25, 0.5, 0.75 and 1.0, so four
    // more pings are added to the first.
    frames(10);  // one second: four more cycles
    EXPECT_EQ(pings(), 5);
    // From 1.1 this reaches about 1.43 and passes only the start at 1.25, so one ping is added
    // even though the step is longer than a cycle.
    engine.step(1.0 / 3.0);  // one long frame, past more than one cycle
    EXPECT_EQ(pings(), 6);

    // Paused, nothing passes.
    Engine::set_time_scale(0.0f);
    // Frames still run with the time scale at 0, but no clip time passes, so the event just sent
    // is not repeated.
    frames(20);
    EXPECT_EQ(pings(), 6);
}

}  // namespace
}  // namespace bv
