// The announcer in a small scene with short test clips: each entry point's clip and volume, the
// one-slot queue and its wait, the lines dropped while anything plays, the mute rule, empty clip
// lists and the enemies-left line past its list.
#include "game/audio/interactive_sound_player.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/audio/audio_source.h"
#include "game/audio/GameManager1.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

// The longest test clip lasts this long; after it every sound of the announcer is over.
constexpr double kLongest = 0.5;

// One "sound" line of the trace. The time is on the same clock as engine.time(), so a test can
// subtract a moment it noted itself.
struct Heard {
    std::string clip;
    float volume;
    double time;
};

// The announcer is driven by message name through say(), and its effects are read back from the
// trace with started().
class announcer_scene : public test::LevelScene {
protected:
    void SetUp() override {
        load(1, "announcer_test");
        step();
    }
    interactive_sound_player& announcer(const char* path = "/Announcer") {
        return *object(path).get_component<interactive_sound_player>();
    }
    void say(const char* entry, const bv::Arg& arg = {}) { engine.send(object("/Announcer"), entry, arg); }
    // Sounds started by the announcer since the trace was last cleared, muted ones too.
    std::vector<Heard> started(const char* path = "/Announcer") {
        // This is a copy of the trace at the moment of the call: a test that runs more frames has
        // to call started() again to see new sounds.
        std::vector<Heard> out;
        for (const bv::Json& j : engine.trace().of_kind("sound"))
            if (j["source"] == path)
                out.push_back({j["clip"].get<std::string>(), j["volume"].get<float>(), j["time"].get<double>()});
        return out;
    }
    // Runs 0.6 s, the longest clip plus a margin, then empties the trace so that started() counts
    // from zero. That covers clips already playing, not a waiting line: one that starts after 0.5
    // s and lasts 0.3 s would still sound at 0.6 s.
    void until_silent() {
        run_for(kLongest + 0.1);
        engine.trace().clear();
    }
};

TEST_F(announcer_scene, TagsItselfAsTheAnnouncer) { EXPECT_EQ(object("/Announcer").tag(), "interactive_sound"); }

TEST_F(announcer_scene, EachEntryPointPlaysItsClipAtItsVolume) {
    struct Case {
        const char* entry;
        std::vector<std::pair<std::string, float>> sounds;
    };
    const float v = 0.3f;  // generic_vol
    const Case cases[] = {
        {"play_kill_them_all", {{"golden_music", v}}},
        {"play_you_spotted", {{"golden_music", v}}},
        {"play_dont_waste_bullet", {{"golden_fire", v}}},
        {"play_golden_shot", {{"golden_hit", v}}},
        {"play_request_air_support", {{"golden_fire", 1.0f}}},
        {"play_mission_accomplished", {{"golden_breath_heavy", v}}},
        {"play_generic_mission_fail", {{"golden_flight", v}}},
        {"play_tick_at_final", {{"golden_clink_b", 1.0f}}},
        {"play_looser", {{"golden_breath_calm", 1.0f}}},
        {"play_open_fire", {{"golden_clink_a", v}}},
        {"play_random_military_sound", {{"golden_clink_b", 1.0f}}},
        {"play_under_heavyfire", {{"golden_clink_a", v}, {"golden_breath_calm", 1.0f}}},
        {"play_youare_notforjob", {{"golden_clink_a", v}}},
        {"play_youare_notgood", {{"golden_breath_heavy", v}}},
        {"play_head_shot", {{"golden_flight", v}}},
        {"play_shoot_for_head", {{"golden_hit", v}}},
        {"play_try_again", {{"golden_flight", v}}},
        {"try_some_othertime", {{"golden_music", v}}},
        {"breath_sound_fun", {{"golden_breath_calm", v}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Without the silence, a line from the previous row could make this one wait or be
        // dropped, and its sound would be missing from the trace.
        until_silent();
        say(c.entry);
        const std::vector<Heard> heard = started();
        // The sizes must match before the loop below indexes c.sounds by the position in heard.
        ASSERT_EQ(heard.size(), c.sounds.size());
        // The order counts too: play_under_heavyfire starts golden_clink_a at 0.3 and then
        // golden_breath_calm at 1.0, both within the one message.
        for (std::size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].clip, c.sounds[i].first);
            EXPECT_FLOAT_EQ(heard[i].volume, c.sounds[i].second);
        }
    }
    until_silent();
    // This entry point takes a number, so it stands outside the table. In this scene 2 has a clip,
    // while 1, 3 and -1 have none to play.
    say("play_mans_left", 2);
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].clip, "golden_clink_b");
}

// The queue holds one line. A second request made while it is taken neither replaces the waiting
// line nor joins it, but sounds over whatever is playing.
TEST_F(announcer_scene, OfTwoLinesQueuedWhileOnePlaysTheFirstWaitsAndTheSecondPlaysAtOnce) {
    say("play_you_spotted");  // golden_music, 0.5 s, through the queue rule
    const double t0 = engine.time();
    say("play_head_shot");       // golden_flight: waits
    say("play_shoot_for_head");  // golden_hit: a line already waits, so it is spoken now
    // The flag belongs to golden_flight, which still waits although golden_hit has been spoken
    // after it.
    EXPECT_TRUE(announcer().is_queued);
    std::vector<Heard> heard = started();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].clip, "golden_music");
    EXPECT_EQ(heard[1].clip, "golden_hit");
    EXPECT_EQ(announcer().current_clip->name(), "golden_hit");

    // golden_hit is now the current clip, but the wait was fixed when golden_flight was queued
    // behind the 0.5 s golden_music. At 0.45 s nothing new may have started; the next 0.1 s
    // carries the clock to 0.55 s, past the end of the wait.
    run_for(0.45);
    EXPECT_EQ(started().size(), 2u) << "the waiting line keeps the whole length of the line before it";
    run_for(0.1);
    heard = started();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].clip, "golden_flight");
    // A start falls on a whole frame, so the time can miss 0.5 s by about a frame.
    EXPECT_NEAR(heard[2].time - t0, 0.5, 1.5 * test::kFrame);
    EXPECT_FALSE(announcer().is_queued);
    EXPECT_EQ(announcer().current_clip->name(), "golden_flight");
}

// A direct one-shot occupies the announcer without becoming its current clip, so the queue has no
// earlier line to take a length from and uses that of the new one. golden_flight therefore starts
// at 0.3 s, while golden_music sounds until 0.5 s.
TEST_F(announcer_scene, ALineQueuedBehindADirectOneShotWaitsItsOwnLength) {
    say("play_kill_them_all");  // golden_music, 0.5 s, direct: no line has gone through the queue yet
    const double t0 = engine.time();
    say("play_head_shot");  // golden_flight, 0.3 s
    ASSERT_TRUE(announcer().is_queued);
    // 0.35 s lies between the two candidate waits, 0.3 s and 0.5 s, so a second sound in the trace
    // shows which one was used.
    run_for(0.35);
    const std::vector<Heard> heard = started();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].clip, "golden_flight");
    EXPECT_NEAR(heard[1].time - t0, 0.3, 1.5 * test::kFrame);
}

TEST_F(announcer_scene, LinesSaidOnlyInSilenceAreDroppedWhileAnythingPlays) {
    for (const char* entry : {"play_dont_waste_bullet", "play_golden_shot", "breath_sound_fun"}) {
        SCOPED_TRACE(entry);
        until_silent();
        say("play_kill_them_all");  // a direct one-shot
        say(entry);
        EXPECT_EQ(started().size(), 1u) << "dropped";
        EXPECT_FALSE(announcer().is_queued) << "not queued";
        // Long enough for the one-shot to end and for a line held back behind it to have started.
        run_for(kLongest + 0.1);
        EXPECT_EQ(started().size(), 1u) << "and not said later";
        say(entry);
        // The trace was not cleared in between, so the count of 2 is the one-shot plus this line.
        EXPECT_EQ(started().size(), 2u) << "said in silence";
    }
}

TEST_F(announcer_scene, MutedNoEntryPointPlaysAndTheQueueStaysAsItWas) {
    // Leaves golden_music as the current clip and the queue empty, a known state in which a change
    // made by a muted entry point would show. Clearing the trace then removes this line's own
    // start.
    say("play_you_spotted");
    engine.trace().clear();
    GameManager1::isSoundMute = true;
    bv::LogCapture log;
    for (const char* entry : {"play_kill_them_all", "play_you_spotted", "play_dont_waste_bullet", "play_golden_shot",
                              "play_request_air_support", "play_mission_accomplished", "play_generic_mission_fail",
                              "play_tick_at_final", "play_looser", "play_open_fire", "play_random_military_sound",
                              "play_under_heavyfire", "play_youare_notforjob", "play_youare_notgood", "play_head_shot",
                              "play_shoot_for_head", "play_try_again", "try_some_othertime", "breath_sound_fun"})
        say(entry);
    say("play_mans_left", 0);
    // 9 is far past the clip that 2 selects. Unmuted, a number without a clip logs a line, so the
    // silent log shows that the mute check comes first.
    say("play_mans_left", 9);
    run_for(kLongest + 0.1);
    EXPECT_TRUE(started().empty());
    EXPECT_FALSE(announcer().is_queued);
    EXPECT_FALSE(announcer().queued_clip);
    EXPECT_EQ(announcer().current_clip->name(), "golden_music");
    EXPECT_FALSE(log.contains("check mans left array")) << "muted, not even the index is looked at";
}

// The mute flag is looked at when a line is requested, not again when the waiting line's turn
// comes.
TEST_F(announcer_scene, MutingWhileALineWaitsDoesNotStopIt) {
    say("play_you_spotted");
    say("play_head_shot");
    ASSERT_TRUE(announcer().is_queued);
    GameManager1::isSoundMute = true;
    run_for(kLongest + 0.1);
    const std::vector<Heard> heard = started();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].clip, "golden_flight") << "the waiting line is still started";
    // The announcer's own source follows the sound setting, so the player hears nothing of it.
    EXPECT_FLOAT_EQ(heard[1].volume, 0.0f);
    EXPECT_FALSE(announcer().is_queued);
}

// Each number must log exactly once and start no sound. The capture is made anew for each one, so
// an earlier number cannot add to the count.
TEST_F(announcer_scene, EnemiesLeftPastTheListOrOnAnEmptyEntryLogsItsLine) {
    for (int no : {1, 3, -1}) {
        SCOPED_TRACE(no);
        bv::LogCapture log;
        say("play_mans_left", no);
        EXPECT_EQ(log.count("check mans left array! there is a problem"), 1);
        EXPECT_TRUE(started().empty());
    }
}

// The entries include both direct ones, such as play_kill_them_all, and queued ones, such as
// play_you_spotted: with no clip to choose, neither kind may start a sound or leave the queue
// marked as taken.
TEST_F(announcer_scene, EmptyClipListsPlayNothing) {
    bv::LogCapture log;
    for (const char* entry : {"play_kill_them_all", "play_mission_accomplished", "play_generic_mission_fail",
                              "play_you_spotted", "play_looser"})
        engine.send(object("/Quiet"), entry);
    step();
    EXPECT_TRUE(started("/Quiet").empty());
    EXPECT_FALSE(announcer("/Quiet").is_queued);
}

}  // namespace
}  // namespace game
