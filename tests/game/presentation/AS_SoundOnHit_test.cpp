// The impact sound plays one of its clips at the time scale's pitch, never below 0.5, and its
// pitch keeps following the time scale while it sounds; without a source or clips it does nothing.
#include "game/presentation/AS_SoundOnHit.h"

#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"

namespace game {
namespace {

// Creates objects carrying the impact sound, steps the engine so that they start, and inspects the
// source they play through. hit() decides whether a source and clips exist, and the static time
// scale drives the pitch.
constexpr double kFrame = 1.0 / 60.0;

class sound_world : public testing::Test {
protected:
    // The time scale is set through a static call and not on this engine, so process statics are
    // reset on both sides of each test.
    sound_world() { bv::reset_process_statics(); }
    ~sound_world() override { bv::reset_process_statics(); }
    static bv::Asset<bv::AudioClip> clip(const char* name) {
        return {std::make_shared<const bv::AudioClip>(name, 1000, 1, std::vector<std::int16_t>(2000, 0)), name};
    }
    // Takes at most three clips, the length of the name table. play_on_awake is off so that a
    // playing source proves the component started it.
    AS_SoundOnHit& hit(bool with_source, int clips) {
        bv::GameObject& o = engine.create_object("Hit");
        if (with_source) o.add_component<bv::AudioSource>().play_on_awake = false;
        AS_SoundOnHit& s = o.add_component<AS_SoundOnHit>();
        const char* names[] = {"ping", "pong", "clank"};
        for (int i = 0; i < clips; ++i) s.Sounds.push_back(clip(names[i]));
        return s;
    }
    bv::Engine engine;
};

TEST_F(sound_world, PitchFollowsTheTimeScaleWithAFloorOfOneHalf) {
    const struct {
        // The larger of the time scale and 0.5: 0.25 and 0 both give 0.5, while 2 passes through
        // without an upper limit.
        float time_scale, pitch;
    } rows[] = {{1.0f, 1.0f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0.25f, 0.5f}, {0.0f, 0.5f}, {2.0f, 2.0f}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(AS_SoundOnHit::pitch_for(r.time_scale), r.pitch) << r.time_scale;

    bv::Engine::set_time_scale(0.25f);
    AS_SoundOnHit& s = hit(true, 3);
    engine.step(kFrame);
    ASSERT_TRUE(s.audiosource);
    EXPECT_FLOAT_EQ(s.audiosource->pitch, 0.5f) << "slow motion at a quarter still plays at half pitch";
    EXPECT_TRUE(s.audiosource->is_playing());
    const std::string played = s.audiosource->clip.name;
    EXPECT_TRUE(played == "ping" || played == "pong" || played == "clank") << played;
    bv::Engine::set_time_scale(0.8f);
    engine.step(kFrame);
    EXPECT_FLOAT_EQ(s.audiosource->pitch, 0.8f);
    bv::Engine::set_time_scale(0.5f);
    engine.step(kFrame);
    EXPECT_FLOAT_EQ(s.audiosource->pitch, 0.5f);
}

TEST_F(sound_world, EveryClipGetsPickedAndNothingPlaysWithoutASourceOrClips) {
    std::set<std::string> picked;
    // If picks are even and independent, 60 of them miss one of three clips about once in ten
    // billion runs.
    for (int i = 0; i < 60; ++i) {
        AS_SoundOnHit& s = hit(true, 3);
        engine.step(kFrame);
        picked.insert(s.audiosource->clip.name);
        engine.destroy(s.game_object());
    }
    EXPECT_EQ(picked.size(), 3u);

    AS_SoundOnHit& no_source = hit(false, 2);
    AS_SoundOnHit& no_clips = hit(true, 0);
    engine.step(kFrame);
    EXPECT_FALSE(no_source.audiosource);
    EXPECT_FALSE(no_clips.audiosource);
    // The component's own reference stays empty without clips, so the source is fetched from the
    // object.
    EXPECT_FALSE(no_clips.game_object().get_component<bv::AudioSource>()->is_playing());
}

}  // namespace
}  // namespace game
