/*
 * Checks how long an AudioSource counts as playing, how many voices it holds on the engine's audio
 * device and what it writes to the trace. Sounds run on real time, so tests move the engine with
 * run_until(), whose times count from the engine's start, and ask just before and just after the
 * expected end. A sound that starts takes a voice and leaves a "sound" line; stopping, finishing
 * or switching off gives the voice back.
 */
#include "engine/world/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "sound_files.h"

namespace bv {
namespace {

using test::run_until;
using test::SoundFolder;
using test::tone_clip;

class AudioSourceTest : public testing::Test {
protected:
    // Kept in memory so that tests can read the lines back with of_kind(); set before any sound
    // can start.
    AudioSourceTest() { engine.trace().keep_in_memory(true); }
    // Some tests change the time scale, which is static and would otherwise carry over to the next
    // test.
    ~AudioSourceTest() override { Engine::set_time_scale(1.0f); }

    // Sources play on awake by default, but this one is added without a clip, so nothing starts
    // until the test sets one and calls play().
    AudioSource& make_source(const char* name = "Speaker") {
        GameObject& o = engine.create_object(name);
        AudioSource& s = o.add_component<AudioSource>();
        return s;
    }

    // Must precede `second`, whose file is written into it. Members are destroyed in reverse
    // order, so the folder also outlives the clip.
    SoundFolder folder;
    Engine engine;
    Asset<AudioClip> second = tone_clip(folder, "second", 1.0);
};

TEST_F(AudioSourceTest, PlayingFollowsPitchOnRealTimeEvenWhilePaused) {
    struct Case {
        float pitch;
        float time_scale;
        double still_playing_at;
        double stopped_at;
    };
    // The 1 s clip lasts 1 / pitch seconds whatever the time scale: 2 s at pitch 0.5 and 0.5 s at
    // pitch 2. Each pair of times brackets that end.
    const Case cases[] = {
        {0.5f, 1.0f, 1.9, 2.1},
        {2.0f, 1.0f, 0.45, 0.55},
        {1.0f, 0.0f, 0.9, 1.1},  // the game paused: sounds run on
        {0.5f, 0.25f, 1.9, 2.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.time_scale);
        // A new engine starts its clock at 0, which the absolute times in the table rely on.
        Engine e;
        Engine::set_time_scale(c.time_scale);
        AudioSource& s = e.create_object("Speaker").add_component<AudioSource>();
        s.clip = second;
        s.pitch = c.pitch;
        s.play();
        run_until(e, c.still_playing_at);
        EXPECT_TRUE(s.is_playing());
        run_until(e, c.stopped_at);
        EXPECT_FALSE(s.is_playing());
        // The finished voice went back to the device.
        EXPECT_EQ(e.services().get<AudioDevice>().voice_count(), 0u);
    }
}

TEST_F(AudioSourceTest, PitchChangedMidwayCountsFromTheChange) {
    AudioSource& s = make_source();
    s.clip = second;
    s.play();
    run_until(engine, 0.5);
    s.set_pitch(0.25f);  // the last half second of the clip now takes 2 s
    // The end falls at 0.5 + 0.5 / 0.25 = 2.5 s. Applying the new pitch to the whole clip would
    // move it to 4 s.
    run_until(engine, 2.4);
    EXPECT_TRUE(s.is_playing());
    run_until(engine, 2.6);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, LoopNeverEndsUntilStoppedOrTheClipChanges) {
    Asset<AudioClip> other = tone_clip(folder, "other", 0.5);
    AudioSource& s = make_source();
    s.clip = second;
    s.loop = true;
    s.play();
    run_until(engine, 10.0);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());

    s.play();
    s.set_clip(other);
    EXPECT_FALSE(s.is_playing());

    s.play();
    s.clip = second;  // a plain field write ends it just the same
    EXPECT_FALSE(s.is_playing());
    // is_playing() already answers false after the field write; the old clip's voice is back on
    // the device by the next step.
    engine.step(1.0 / 60.0);
    EXPECT_EQ(engine.services().get<AudioDevice>().voice_count(), 0u);
}

TEST_F(AudioSourceTest, LoopTurnedOffFinishesTheCurrentRound) {
    AudioSource& s = make_source();
    s.clip = second;
    s.loop = true;
    s.play();
    // The middle of the fourth round, which ends at 4 s. Stopping at once would fail the check at
    // 3.9, and counting a full round from here would fail the one at 4.1.
    run_until(engine, 3.5);
    s.set_loop(false);
    run_until(engine, 3.9);
    EXPECT_TRUE(s.is_playing());
    run_until(engine, 4.1);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
    Asset<AudioClip> shot = tone_clip(folder, "shot", 0.5);
    AudioSource& s = make_source();
    s.play_one_shot(shot);
    run_until(engine, 0.3);
    s.play_one_shot(shot);
    // The shots run from 0 to 0.5 and from 0.3 to 0.8, so only the second is left and one voice
    // remains.
    run_until(engine, 0.7);
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(engine.services().get<AudioDevice>().voice_count(), 1u);
    run_until(engine, 0.9);
    EXPECT_FALSE(s.is_playing());

    // play() of the clip leaves one-shots alone; stop() ends both.
    s.clip = second;
    s.play_one_shot(shot);
    s.play();
    // One voice for the clip and one for the shot.
    EXPECT_EQ(engine.services().get<AudioDevice>().voice_count(), 2u);
    s.stop();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(engine.services().get<AudioDevice>().voice_count(), 0u);
}

TEST_F(AudioSourceTest, EverySoundStartedLeavesATraceLine) {
    Asset<AudioClip> shot = tone_clip(folder, "shot", 0.5);
    // A parent object, so that the trace must give the whole path and not just the source's own
    // name.
    GameObject& hud = engine.create_object("HUD");
    AudioSource& s = engine.create_object("Speaker", &hud).add_component<AudioSource>();
    s.clip = second;
    s.volume = 0.8f;
    s.pitch = 1.5f;
    s.play();
    s.play_one_shot(shot, 0.5f);
    s.mute = true;
    // A muted sound still starts and is still traced, with volume 0.
    s.play_one_shot(shot, 0.5f);
    s.mute = false;
    s.volume = 2.0f;  // out of range: heard at full volume, not louder
    s.play();

    std::vector<Json> lines = engine.trace().of_kind("sound");
    ASSERT_EQ(lines.size(), 4u);
    struct Expected {
        const char* clip;
        float volume;
    };
    // A one-shot's own volume multiplies the source's: 0.8 × 0.5 = 0.4.
    const Expected expected[] = {{"second", 0.8f}, {"shot", 0.4f}, {"shot", 0.0f}, {"second", 1.0f}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]["source"], "/HUD/Speaker");
        EXPECT_EQ(lines[i]["clip"], expected[i].clip);
        EXPECT_NEAR(lines[i]["volume"].get<float>(), expected[i].volume, 1e-6f);
        EXPECT_NEAR(lines[i]["pitch"].get<float>(), 1.5f, 1e-6f);
    }
}

TEST_F(AudioSourceTest, MutedSoundKeepsPlaying) {
    AudioSource& s = make_source();
    s.clip = second;
    s.set_mute(true);
    s.play();
    run_until(engine, 0.9);
    EXPECT_TRUE(s.is_playing());
    // Ends at 1 s like an audible sound, so muting neither stops nor holds the voice.
    run_until(engine, 1.1);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndDeactivationStops) {
    // Built apart from the object so that the clip is in place when add_component() enables it;
    // play on awake acts at that moment.
    auto made = std::make_unique<AudioSource>();
    made->clip = second;
    made->loop = true;
    GameObject& o = engine.create_object("Music");
    auto& s = static_cast<AudioSource&>(o.add_component(std::move(made)));
    EXPECT_TRUE(s.is_playing());
    engine.step(1.0 / 60.0);

    o.set_active(false);
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(engine.services().get<AudioDevice>().voice_count(), 0u);
    o.set_active(true);
    EXPECT_TRUE(s.is_playing());
    // One line for the first enable and one for the reactivation.
    EXPECT_EQ(engine.trace().of_kind("sound").size(), 2u);

    // With the flag off, switching the component off and on again stops the loop and does not
    // restart it.
    s.play_on_awake = false;
    s.set_enabled(false);
    s.set_enabled(true);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, RefusesToPlayWithoutAClipOrWhileOff) {
    AudioSource& s = make_source();
    LogCapture log;
    s.play();
    s.play_one_shot({});
    s.clip = second;
    // The clip is set by now, so being disabled is the only reason left to refuse.
    s.set_enabled(false);
    s.play();
    EXPECT_FALSE(s.is_playing());
    // A refused call leaves no trace line, so the trace holds only sounds that started.
    EXPECT_TRUE(engine.trace().of_kind("sound").empty());
    EXPECT_EQ(log.count("/Speaker: play() without a clip"), 1);
    EXPECT_EQ(log.count("/Speaker: play_one_shot() without a clip"), 1);
    EXPECT_EQ(log.count("/Speaker cannot play while it or its object is off"), 1);
}

TEST_F(AudioSourceTest, AnswersPlayAndStopByName) {
    AudioSource& s = make_source();
    s.clip = second;
    // The engine finds the action by its name, so callers need no AudioSource type.
    engine.send(s.game_object(), "play");
    EXPECT_TRUE(s.is_playing());
    engine.send(s.game_object(), "stop");
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, ClipAtPointPlaysFromThereAndCleansUpAfterItself) {
    Engine::set_time_scale(0.0f);  // real time, so a paused game still cleans up
    AudioSource* s = play_clip_at_point(engine, second, Vec3(1.0f, 2.0f, 3.0f), 0.5f);
    ASSERT_NE(s, nullptr);
    // A Ref turns false once its object is destroyed, so it can be asked after the clean-up. The
    // raw pointer `s` dangles by then and must not be used.
    Ref<GameObject> object(&s->game_object());
    EXPECT_EQ(object->transform().position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(s->is_playing());
    std::vector<Json> lines = engine.trace().of_kind("sound");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["source"], "/One shot audio");
    EXPECT_NEAR(lines[0]["volume"].get<float>(), 0.5f, 1e-6f);

    // The clip lasts 1 s; the object lives as long as its sound and is gone just after it.
    run_until(engine, 0.95);
    EXPECT_TRUE(object);
    run_until(engine, 1.05);
    EXPECT_FALSE(object);
    EXPECT_EQ(engine.services().get<AudioDevice>().voice_count(), 0u);

    LogCapture log;
    EXPECT_EQ(play_clip_at_point(engine, {}, Vec3(0.0f)), nullptr);
    EXPECT_TRUE(log.contains("play_clip_at_point: no clip to play"));
    // The fixture's engine held no other object, so zero shows both that the first one was removed
    // and that the refused call left none behind.
    EXPECT_EQ(engine.objects().size(), 0u);
}

}  // namespace
}  // namespace bv
