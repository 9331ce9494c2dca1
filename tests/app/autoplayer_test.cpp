// The autoplayer on the shipped levels: through touches alone it wins each level with a fixed
// seed, every shot it takes lands on a board, and the results are stored as a player's would be.
// A first-time player's run through the tutorial, a whole level with the sound off, and the
// skill setting.
#include "app/autoplayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/level/GameManager.h"
#include "support/sanitized.h"

namespace game {
namespace {

struct Played {
    std::vector<Autoplayer::Shot> shots;
    std::optional<Autoplayer::Result> result;
    int steady = 0;
    int soldiers = 0;  // standing when the level began
    std::vector<bv::LogLine> log;
};

struct Play {
    std::uint64_t seed = 1;
    float skill = 1.0f;
    bool tutorial_done = true;
    // Before the scene loads, and after every frame.
    std::function<void(bv::Engine&)> before;
    std::function<void(bv::Engine&)> each_frame;
};

Played play_level(int level, const Play& setup = {}) {
    bv::LogCapture log;
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    bv::EngineOptions options;
    options.seed = setup.seed;
    bv::Engine engine(options);
    if (setup.tutorial_done) engine.settings().set_int("tutorial", 1);
    if (setup.before) setup.before(engine);
    GameManager::level_no = level;
    bv::SceneManager::of(engine).load_scene_now("1");
    Played out;
    out.soldiers = static_cast<int>(engine.find_all_with_tag("enemy_soldier").size());
    Autoplayer bot(engine, setup.skill, setup.seed);
    bot.start_delay_frames = 30;  // the start panel is up and read before play is pressed
    bot.on_shot = [&](const Autoplayer::Shot& s) { out.shots.push_back(s); };
    bot.on_steady_aim = [&] { ++out.steady; };
    for (int frame = 0; frame < 60 * 600 && !bot.finished(); ++frame) {
        bot.before_frame();
        engine.step(1.0 / 60.0);
        bot.after_frame();
        if (setup.each_frame) setup.each_frame(engine);
    }
    out.result = bot.result();
    out.log = log.lines();
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    return out;
}

using bv::test::kSanitized;

// Every level in the plain build. The sanitized build, several times slower, plays a sample with
// every kind of enemy in it: each mission's first and last levels and every third one between.
bool played_in_this_build(int level) { return !kSanitized || level % 3 == 0 || (level - 1) % 30 == 0; }

TEST(Autoplayer, WinsEveryShippedLevelWithAFixedSeed) {
    // The wall clock only times the run for the log; nothing asserts on it.
    const auto started = std::chrono::steady_clock::now();
    int played = 0;
    for (int level = 1; level <= 90; ++level) {
        if (!played_in_this_build(level)) continue;
        ++played;
        const Played p = play_level(level);
        ASSERT_TRUE(p.result.has_value()) << "level " << level << " did not end";
        EXPECT_TRUE(p.result->won) << "level " << level << ": " << p.result->score << "/" << p.result->required;
        EXPECT_GE(p.result->score, p.result->required) << "level " << level;
        EXPECT_GT(p.result->coins, 0) << "level " << level;
        EXPECT_GE(p.result->stars, 1) << "level " << level;
        EXPECT_GE(p.steady, 1) << "level " << level;
        EXPECT_GE(p.soldiers, 1) << "level " << level << " has soldiers to survive";
        for (const Autoplayer::Shot& s : p.shots) EXPECT_GE(s.ring, 1) << "level " << level << " shot " << s.number;
        // A perfect round earns every star: each level lets all four be won.
        EXPECT_EQ(p.result->stars, 4) << "level " << level;
        // A played level logs nothing: its tutorial manager is there to start.
        std::vector<std::string> said;
        for (const bv::LogLine& l : p.log) said.push_back(l.text);
        EXPECT_EQ(said, std::vector<std::string>{}) << "level " << level;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ note     ] %d levels played headless in %.1f s of wall time\n", played, wall);
}

TEST(Autoplayer, AFirstTimePlayerRunsTheTutorialToItsShootStepAndTheShotEndsIt) {
    bool shoot_step_seen = false;
    int tutorial_when_shoot_step = -1;
    bool done_after_a_shot = false;
    Played p;
    Play setup;
    setup.tutorial_done = false;  // a fresh store: nothing written yet
    setup.each_frame = [&](bv::Engine& e) {
        const bv::GameObject* shoot = e.find_path("/HUD/Tutorial/Shoot");
        if (!shoot_step_seen && shoot && shoot->active_in_hierarchy()) {
            shoot_step_seen = true;
            tutorial_when_shoot_step = e.settings().get_int("tutorial", -1);
        }
        if (!done_after_a_shot && e.settings().get_int("tutorial", 0) == 1) done_after_a_shot = true;
    };
    p = play_level(1, setup);
    for (const bv::LogLine& l : p.log) EXPECT_EQ(l.text.find("tut_manager not found"), std::string::npos);
    EXPECT_TRUE(shoot_step_seen) << "the aim step froze the view and showed the shoot step";
    EXPECT_NE(tutorial_when_shoot_step, 1) << "not done before the shot";
    ASSERT_FALSE(p.shots.empty());
    // The view froze with the screen's centre on the 5 ring; the rifle's own sway moves the shot
    // a ring at most.
    EXPECT_NEAR(p.shots[0].ring, 5, 1) << "the tutorial's shot goes where it asked";
    EXPECT_TRUE(done_after_a_shot) << "the shot wrote \"tutorial\" 1";
    ASSERT_TRUE(p.result.has_value());
    EXPECT_TRUE(p.result->won) << "the level goes on to its end after the tutorial";
}

// Sound trace lines of a whole autoplayed level, with "Audio" as given.
std::vector<bv::Json> sounds_of_level(const char* audio, Played* played, int level = 1) {
    std::vector<bv::Json> sounds;
    Play setup;
    setup.before = [&](bv::Engine& e) {
        e.trace().keep_in_memory(true);
        e.settings().set_string("Audio", audio);
    };
    setup.each_frame = [&](bv::Engine& e) {
        for (bv::Json& j : e.trace().of_kind("sound")) sounds.push_back(std::move(j));
        e.trace().clear();
    };
    *played = play_level(level, setup);
    return sounds;
}

TEST(Autoplayer, WithSoundOffNothingOfAnyTemplateOrSceneObjectIsHeard) {
    Played p;
    const std::vector<bv::Json> sounds = sounds_of_level("yes", &p);
    ASSERT_TRUE(p.result && p.result->won);
    ASSERT_GE(p.shots.size(), 1u);
    EXPECT_GE(p.shots[0].ring, 10) << "the level had a golden shot";
    std::set<std::string> clips;
    for (const bv::Json& j : sounds) {
        clips.insert(j["clip"].get<std::string>());
        if (j["source"] == "/Music") continue;  // music follows "Music", not "Audio"
        EXPECT_EQ(j["volume"].get<float>(), 0.0f) << j.dump();
    }
    // Sources that follow the setting through their own mute still start their sounds, silently.
    for (const char* clip : {"rifle_fire", "board_hit"}) EXPECT_TRUE(clips.count(clip)) << clip;
}

// Lines the announcer was heard to say over a whole autoplayed level with sound on.
std::vector<std::string> announced(int level, Played* p) {
    std::vector<std::string> said;
    for (const bv::Json& j : sounds_of_level("no", p, level))
        if (j["source"] == "/Announcer" && j["volume"].get<float>() > 0.0f)
            said.push_back(j["clip"].get<std::string>());
    return said;
}

bool has(const std::vector<std::string>& said, std::string_view prefix) {
    return std::any_of(said.begin(), said.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

TEST(Autoplayer, WithSoundOnTheAnnouncerSpeaksAtTheStartWhenSpottedAndAtTheEnd) {
    Played p;
    const std::vector<std::string> said = announced(1, &p);
    std::string all;
    for (const std::string& c : said) all += c + " ";
    ASSERT_TRUE(p.result && p.result->won);
    ASSERT_GE(said.size(), 3u) << all;
    EXPECT_EQ(said.front().rfind("kill_them_all_", 0), 0u) << all << ": level 1 always opens with an order";
    EXPECT_TRUE(has(said, "you_are_spotted")) << all << ": the shot alarms the level's soldiers";
    EXPECT_TRUE(has(said, "mission_accom_")) << all;
    EXPECT_EQ(std::count(said.begin(), said.end(), "tick"), p.result->stars) << "one tick per goal met";
}

TEST(Autoplayer, LessSkillAimsWorseTakesLongerAndReplaysTheSameForASeed) {
    struct Run {
        double mean_ring;
        double seconds_per_shot;
    };
    auto run = [](float skill, std::uint64_t seed) {
        Play s;
        s.skill = skill;
        s.seed = seed;
        const Played p = play_level(30, s);
        double rings = 0.0;
        for (const Autoplayer::Shot& shot : p.shots) rings += shot.ring;
        const double shots = static_cast<double>(std::max<std::size_t>(1, p.shots.size()));
        return Run{rings / shots, p.result ? p.result->game_time / shots : 0.0};
    };
    const Run perfect = run(1.0f, 1), fair = run(0.5f, 1), again = run(0.5f, 1), other = run(0.5f, 2);
    EXPECT_GE(perfect.mean_ring, 10.0);
    EXPECT_LT(fair.mean_ring, perfect.mean_ring - 1.0);
    EXPECT_GT(fair.seconds_per_shot, perfect.seconds_per_shot);
    EXPECT_DOUBLE_EQ(fair.mean_ring, again.mean_ring) << "the same seed plays the same";
    EXPECT_NE(fair.mean_ring, other.mean_ring) << "another seed draws other errors";
}

}  // namespace
}  // namespace game
