/*
 * Checks animation clips from their JSON form to the pose they produce. parse_animation_clip turns
 * JSON into tracks of timed keys and events, or throws a ContentError that names the clip and the
 * place in it. sample_keys and local_time then give the value at a moment and the moment within
 * the clip. PoseBlender joins these steps: clips are added with a time and a weight, and apply
 * writes the mixed result to the objects found by path below its root.
 */
#include "engine/world/animation/animation_clip.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace bv {
namespace {

TEST(AnimationClip, KeysInterpolateLinearlyAndHoldTheirEnds) {
    // The first key sits at 0.5 so that there is a time before it, and two keys share the time 1.0
    // to make a jump.
    const std::vector<Vec3Key> keys = {
        {0.5f, Vec3(0.0f)}, {1.0f, Vec3(2.0f, 4.0f, -2.0f)}, {1.0f, Vec3(10.0f)}, {2.0f, Vec3(20.0f)}};
    struct Case {
        float time;
        Vec3 value;
    };
    // 0.75 lies halfway between the keys at 0.5 and 1.0, so it gives half of (2, 4, -2). From 1.0
    // on, values start at 10 and not at 2, so 1.5 gives 15.
    const Case cases[] = {
        {0.0f, Vec3(0.0f)},  // before the first key
        {0.75f, Vec3(1.0f, 2.0f, -1.0f)},
        {1.0f, Vec3(10.0f)},  // two keys at one time: a jump to the later one
        {1.5f, Vec3(15.0f)},
        {3.0f, Vec3(20.0f)},  // after the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Vec3 v = sample_keys(keys, c.time);
        EXPECT_NEAR(v.x, c.value.x, 1e-5f);
        EXPECT_NEAR(v.y, c.value.y, 1e-5f);
        EXPECT_NEAR(v.z, c.value.z, 1e-5f);
    }
}

TEST(AnimationClip, LocalTimeWrapsOrHolds) {
    AnimationClip c;
    c.length = 2.0f;
    // With wrapping, 5.0 in a clip of 2 seconds leaves 1.0, and -0.5 counts back from the end to
    // 1.5. Without it, the time is held between 0 and the length.
    EXPECT_DOUBLE_EQ(c.local_time(5.0, true), 1.0);
    EXPECT_DOUBLE_EQ(c.local_time(-0.5, true), 1.5);
    EXPECT_DOUBLE_EQ(c.local_time(5.0, false), 2.0);
    EXPECT_DOUBLE_EQ(c.local_time(-0.5, false), 0.0);
}

TEST(AnimationClip, FileMayNameItsClip) {
    // The second argument is the name to fall back on, and a name inside the JSON wins over it.
    EXPECT_EQ(parse_animation_clip(Json::parse(R"({"name": "cam_move", "length": 1})"), "cam_move_long")->name,
              "cam_move");
    EXPECT_EQ(parse_animation_clip(Json::parse(R"({"length": 1})"), "cam_move_long")->name, "cam_move_long");
    // A name that is present but empty or not a string is an error; it does not fall back.
    for (const char* bad : {R"({"name": "", "length": 1})", R"({"name": 3, "length": 1})"})
        EXPECT_THROW((void)parse_animation_clip(Json::parse(bad), "x"), ContentError) << bad;
}

TEST(AnimationClip, ParsesTracksForTheObjectAndItsChildren) {
    std::shared_ptr<const AnimationClip> c = parse_animation_clip(Json::parse(R"({
        "length": 2.0, "wrap": "loop",
        "tracks": [
            {"position": [{"t": 0, "v": [0, 0, 0]}, {"t": 2, "v": [0, 1, 0]}]},
            {"path": "Barrel/Tip", "rotation": [{"t": 0, "v": [0, 0, 0]}], "scale": [{"t": 1, "v": [2, 2, 2]}]}
        ]})"),
                                                                  "recoil");
    EXPECT_EQ(c->name, "recoil");
    EXPECT_FLOAT_EQ(c->length, 2.0f);
    EXPECT_EQ(c->wrap, WrapMode::loop);
    ASSERT_EQ(c->tracks.size(), 2u);
    // A track without a path belongs to the object that plays the clip, which the empty path
    // stands for.
    EXPECT_EQ(c->tracks[0].path, "");
    EXPECT_EQ(c->tracks[0].position.size(), 2u);
    EXPECT_EQ(c->tracks[1].path, "Barrel/Tip");
    EXPECT_EQ(c->tracks[1].scale[0].value, Vec3(2.0f));
    // A clip that names no wrap mode plays once.
    EXPECT_EQ(parse_animation_clip(Json::parse(R"({"length": 1})"), "still")->wrap, WrapMode::once);
}

TEST(AnimationClip, RefusesBadClipsNamingThePlace) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The reasons hold the index path down to the faulty key, so an author can find it in a long
    // file. An empty track list fails on length because a missing length is taken from the last
    // key, and there is none.
    const Case cases[] = {
        {R"([])", "expected an object"},
        {R"({"length": 1, "speed": 2})", "unknown key \"speed\""},
        {R"({"length": 1, "wrap": "pingpong"})", "wrap: expected \"once\", \"loop\" or \"clamp\""},
        {R"({"length": 0})", "length must be above 0"},
        {R"({"tracks": []})", "length must be above 0"},
        {R"({"length": "long"})", "length: expected a number"},
        {R"({"tracks": [{"position": [{"t": 1, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 0, 0]}]}]})",
         "tracks[0].position[1]: keys must be in time order"},
        {R"({"tracks": [{"rotation": [{"t": 1, "v": [0, 0]}]}]})", "tracks[0].rotation[0].v: expected a 3-vector"},
        {R"({"tracks": [{"scale": [{"t": -1, "v": [1, 1, 1]}]}]})", "tracks[0].scale[0].t: must be 0 or more"},
        {R"({"tracks": [{"scale": [[0, 1, 1, 1]]}]})", "tracks[0].scale[0]: expected a key"},
        {R"({"tracks": [{"path": 3}]})", "tracks[0].path: expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            (void)parse_animation_clip(Json::parse(c.json), "bad");
            // Reached only when the parser did not throw, so a bad clip that is accepted fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("anim 'bad'"), std::string::npos) << e.what();
        }
    }
}

// Both clips move and turn the arm, but only b scales it. That separates the two rules: shared
// channels are averaged by weight, and a channel with one clip takes that clip's value in full.
TEST(PoseBlender, AveragesByWeightWhereClipsMeetAndFollowsALoneClipFully) {
    Engine engine;
    GameObject& root = engine.create_object("Root");
    GameObject& arm = engine.create_object("Arm", &root);
    AnimationClip a;
    a.name = "a";
    TransformTrack ta;
    ta.path = "Arm";
    ta.position = {{0.0f, Vec3(0.0f)}};
    ta.rotation = {{0.0f, Vec3(0.0f)}};
    a.tracks = {ta};
    AnimationClip b;
    b.name = "b";
    TransformTrack tb;
    tb.path = "Arm";
    tb.position = {{0.0f, Vec3(4.0f, 0.0f, 0.0f)}};
    tb.rotation = {{0.0f, Vec3(0.0f, 90.0f, 0.0f)}};
    tb.scale = {{0.0f, Vec3(3.0f)}};
    b.tracks = {tb};

    PoseBlender blender(root);
    // The weights 0.75 and 0.25 give an x of 0 * 0.75 + 4 * 0.25 = 1, and a turn of a quarter of
    // 90 degrees, which is 22.5.
    blender.add(a, 0.0, 0.75f);
    blender.add(b, 0.0, 0.25f);
    blender.apply();
    EXPECT_NEAR(arm.transform().local_position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(angle_between(arm.transform().local_rotation(), euler(0.0f, 22.5f, 0.0f)), 0.0f, 0.01f);
    // The scale is 3 despite b's weight of 0.25. A mix with the unscaled arm would give 1.5.
    EXPECT_NEAR(arm.transform().local_scale().x, 3.0f, 1e-5f);  // only b scales
    EXPECT_TRUE(blender.missing().empty());
    // No track has an empty path, so the root itself must stay where it was.
    EXPECT_EQ(root.transform().local_position(), Vec3(0.0f));
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

TEST(AnimationClip, EventsAreReadInOrderWithinTheClip) {
    // Events may sit on both edges of the clip, at 0 and at exactly its length.
    std::shared_ptr<const AnimationClip> c = parse_animation_clip(Json::parse(R"({
        "length": 1.0, "events": [{"t": 0, "message": "alarm"}, {"t": 1.0, "message": "done"}]})"),
                                                                  "shot");
    ASSERT_EQ(c->events.size(), 2u);
    EXPECT_EQ(c->events[0].message.name(), "alarm");
    EXPECT_FLOAT_EQ(c->events[1].time, 1.0f);
    // In turn: events that are no list, a time past the end, a negative time, an empty message, a
    // missing message, times out of order, and an unknown key.
    for (const char* bad :
         {R"({"length": 1, "events": {}})", R"({"length": 1, "events": [{"t": 2, "message": "x"}]})",
          R"({"length": 1, "events": [{"t": -0.1, "message": "x"}]})",
          R"({"length": 1, "events": [{"t": 0.5, "message": ""}]})", R"({"length": 1, "events": [{"t": 0.5}]})",
          R"({"length": 1, "events": [{"t": 0.5, "message": "a"}, {"t": 0.2, "message": "b"}]})",
          R"({"length": 1, "events": [{"t": 0.5, "message": "a", "arg": 3}]})"})
        EXPECT_THROW((void)parse_animation_clip(Json::parse(bad), "x"), ContentError) << bad;
}

}  // namespace
}  // namespace bv
