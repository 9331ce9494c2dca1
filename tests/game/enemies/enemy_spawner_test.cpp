// Waves of soldiers at the level's spawn points and the timed spawner: when a wave starts, which
// points and slots it uses, the rocket allowance carried from level to level, the game clock,
// and the refusals of content that leaves nothing to draw from.
#include "game/enemies/enemy_spawner.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/combat_scene.h"
#include "game/enemies/enemy_controller.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/array_start_pos.h"

namespace game {
namespace {

// Drives the level's own spawner or adds a second one beside it. The tests clear the field with
// kill_all, since the number of soldiers still standing decides when a wave may start, and then
// follow the slot numbers handed out in the message trace.
class Waves : public test::CombatScene {
protected:
    // Fills in the reference by hand, with pointer and name, since a spawner made in a test has no
    // content file to bring it.
    bv::Asset<bv::Template> asset(const std::string& name) {
        bv::Asset<bv::Template> a;
        a.ptr = engine.services().get<bv::Content>().load_template(name);
        a.name = name;
        return a;
    }
    enemy_spawner& level_spawner() {
        enemy_spawner* s = engine.find_object_of_type<enemy_spawner>();
        // Throwing makes the test fail with a clear reason instead of crashing on a null
        // reference.
        if (!s) throw std::runtime_error("the level has no wave spawner");
        return *s;
    }
    // A spawner of our own beside the level's, made after the level is built.
    enemy_spawner& extra_spawner(int max_waves, int min_enemies, int max_of_wave) {
        bv::GameObject& o = engine.create_object("TestWaves");
        // Adding the component already runs its rocket share, before the fields below are set. The
        // wave settings are read from its first frame on, so they are still in time if no step
        // comes in between.
        enemy_spawner& s = o.add_component<enemy_spawner>();
        s.enemy_soldier_prefab = asset("enemy_soldier");
        s.max_waves = max_waves;
        s.min_enemies = min_enemies;
        s.max_of_wave = max_of_wave;
        return s;
    }
    // Replaces the level's spawn points with these.
    void use_points(const std::vector<bv::Vec3>& at) {
        // A spawner counts the points on its first frame, so the list must be replaced before an
        // extra spawner is stepped.
        array_start_pos* record = engine.find_with_tag("env")->get_component<array_start_pos>();
        record->array_enemy_pos.clear();
        for (std::size_t i = 0; i < at.size(); ++i) {
            bv::GameObject& p = engine.create_object("TestPoint" + std::to_string(i));
            p.transform().set_position(at[i]);
            record->array_enemy_pos.emplace_back(&p);
        }
    }
    void kill_all() {
        // The air strike takes far more than full health, so one call is enough for each soldier.
        for (bv::GameObject* s : soldiers()) soldier_of(*s).die_with_air_strike();
    }
};

TEST_F(Waves, NoWavesRaisesTheFlagOnTheFirstFrameAndMakesNoSoldier) {
    load(3);  // a level without waves
    EXPECT_EQ(level_spawner().max_waves, 0);
    EXPECT_TRUE(GameManager::waves_completed);
    const std::size_t standing = soldiers().size();
    engine.trace().clear();  // the level's own soldiers were told their slots
    play();
    kill_all();
    // With nobody left standing the condition for a wave is met for 120 frames, and still none may
    // come.
    step(120);
    EXPECT_EQ(soldiers().size(), 0u) << "standing " << standing << ", none released";
    EXPECT_TRUE(messages("my_spawn_id").empty());
}

TEST_F(Waves, WithNoneLeftToWaitForAWaveStartsOnlyWhenTheLastSoldierFalls) {
    load(6);  // one wave of 3, when no soldier is left
    const enemy_spawner& waves = level_spawner();
    ASSERT_EQ(waves.min_enemies, 0);
    play();
    std::vector<bv::GameObject*> standing = soldiers();
    ASSERT_EQ(standing.size(), 3u);
    engine.trace().clear();
    // Stops one short of the end, so exactly one soldier is left to hold the wave back.
    for (std::size_t i = 0; i + 1 < standing.size(); ++i) soldier_of(*standing[i]).die_with_air_strike();
    step(30);
    EXPECT_TRUE(messages("my_spawn_id").empty()) << "one soldier still stands";
    EXPECT_FALSE(waves.can_gen_enemies);
    EXPECT_FALSE(GameManager::waves_completed);

    soldier_of(*standing.back()).die_with_air_strike();
    // Soldiers come one per frame, so ten frames are plenty for a wave of three.
    step(10);
    const std::vector<bv::Json> slots = messages("my_spawn_id");
    ASSERT_EQ(slots.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slots[static_cast<std::size_t>(i)]["arg"], i);
    EXPECT_EQ(soldiers().size(), 3u);
    EXPECT_EQ(waves.current_wave, 1);
    // The flag means that the last wave has been released, not that it has been beaten: its three
    // soldiers are still alive here.
    EXPECT_TRUE(GameManager::waves_completed) << "the level's only wave is out";
}

TEST_F(Waves, AWaveOfFiveOverThreePointsTakesThemInTurnOneSoldierPerFrame) {
    load(3);
    play();
    kill_all();
    const std::vector<bv::Vec3> points = {{-30, 0, 40}, {0, 0, 45}, {30, 0, 40}};
    use_points(points);
    enemy_spawner& s = extra_spawner(1, 0, 6);
    step();  // its first frame: three points
    ASSERT_EQ(s.max_start_pos, 3);
    // Starting the wave by hand fixes its size at 5, which would otherwise be drawn at random.
    s.can_gen_enemies = true;
    s.number_to_generate = 5;
    engine.trace().clear();

    std::vector<bv::Vec3> made;
    for (int frame = 0; frame < 5; ++frame) {
        const std::size_t before = soldiers().size();
        step();
        // Exactly one more each frame: a wave made all at once, or with a gap, fails here.
        ASSERT_EQ(soldiers().size(), before + 1) << "frame " << frame;
    }
    // The slot is the soldier's number modulo the three points, so after 0, 1, 2 the fourth
    // soldier starts again at 0 and the fifth gets 1.
    const int expected[] = {0, 1, 2, 0, 1};
    const std::vector<bv::Json> slots = messages("my_spawn_id");
    ASSERT_EQ(slots.size(), 5u);
    // The field was empty before this wave, so soldier i in the list is taken to be the one that
    // was told slot i.
    std::vector<bv::GameObject*> now = soldiers();
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(slots[i]["arg"], expected[i]) << "soldier " << i;
        const bv::Vec3 at = now[i]->transform().position();
        const bv::Vec3 want = points[static_cast<std::size_t>(expected[i])];
        EXPECT_NEAR(at.x, want.x, 1e-3f);
        EXPECT_NEAR(at.z, want.z, 1e-3f);
        EXPECT_EQ(soldier_of(*now[i]).my_pos_id, expected[i]);
    }
    // The wave is closed on the frame after its last soldier, when it is counted and the flag
    // drops.
    step();
    EXPECT_EQ(s.current_wave, 1);
    EXPECT_FALSE(s.can_gen_enemies);
}

TEST_F(Waves, RocketAllowanceGrowsBySavedMissilesEveryLevelOfARun) {
    engine.settings().set_int("saved_missiles", 2);
    struct Case {
        int hud_total;  // written before this level's share
        int allowance;  // after it
    };
    // The HUD is given the allowance as it stood, and only then are the 2 saved missiles added.
    // The third load therefore shows 4 and leaves 6, because the static allowance outlives each
    // level.
    const Case levels[] = {{0, 2}, {2, 4}, {4, 6}};
    for (const Case& c : levels) {
        load(3);
        const InGameGUI& gui = *object("/HUD").get_component<InGameGUI>();
        EXPECT_EQ(gui.total_level_rockets, c.hud_total);
        EXPECT_EQ(enemy_spawner::max_rockets, c.allowance);
    }
}

TEST_F(Waves, FreshInstallSeedsNoSavedMissiles) {
    ASSERT_FALSE(engine.settings().has_key("saved_missiles"));
    load(3);
    // The fallback of -1 tells a stored 0 from a key that is still missing.
    EXPECT_EQ(engine.settings().get_int("saved_missiles", -1), 0);
    EXPECT_EQ(enemy_spawner::max_rockets, 0);
}

TEST_F(Waves, ContentThatLeavesNothingToDrawFromIsSkippedWithOneLogLine) {
    struct Case {
        const char* name;
        int max_of_wave;
        bool no_points;
        bool no_template;
        const char* says;
    };
    // A max_of_wave of 3 already leaves no size to draw. The last two rows use 6 so that they get
    // past that check and reach the one they are meant for.
    const Case cases[] = {
        {"wave size range empty", 3, false, false, "max_of_wave 3"},
        {"wave size range inverted", 1, false, false, "max_of_wave 1"},
        {"no spawn points", 6, true, false, "no spawn points"},
        {"no soldier template", 6, false, true, "no soldier template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(3);
        play();
        kill_all();
        if (c.no_points) use_points({});
        enemy_spawner& s = extra_spawner(2, 0, c.max_of_wave);
        if (c.no_template) s.enemy_soldier_prefab = {};
        bv::LogCapture log;
        // The field is empty, so a wave is due on each of these frames, yet the refusal may be
        // logged only once.
        step(60);
        EXPECT_EQ(log.count("no waves"), 1) << "said once";
        EXPECT_TRUE(log.contains(c.says));
        EXPECT_TRUE(soldiers().empty());
        EXPECT_FALSE(s.can_gen_enemies);
        EXPECT_EQ(s.current_wave, 0) << "a refused wave is not counted as released";
    }
}

TEST_F(Waves, NoHudIsSaidAndTheAllowanceStillGrows) {
    load(3);
    engine.settings().set_int("saved_missiles", 3);
    const int before = enemy_spawner::max_rockets;
    // An inactive HUD cannot be found by the spawner, which gives the same result as a level
    // without one.
    object("/HUD").set_active(false);
    bv::LogCapture log;
    // No step follows: both the message and the growth of the allowance happen while the component
    // is being added.
    extra_spawner(0, 0, 4);
    EXPECT_TRUE(log.contains("enemy spawner::: issue in finding ingamegui script"));
    EXPECT_EQ(enemy_spawner::max_rockets, before + 3);
}

// The timed spawner.

class TimedSpawner : public Waves {
protected:
    Spawner& make(int radius) {
        bv::GameObject& o = engine.create_object("TestSpawner");
        o.transform().set_position({10, 0, 60});
        Spawner& s = o.add_component<Spawner>();
        // The gun mount's tag is what lets the tests count the drops, as nothing else with that
        // tag is expected on this level.
        s.ObjectSpawn = asset("gun_mount");  // tagged "Enemy"
        s.ObjectCount = 3;
        s.Radiun = radius;
        return s;
    }
};

TEST_F(TimedSpawner, DropsNothingBeforeItsTimeThenOneCopyAroundItselfAtARandomSize) {
    load(3);
    play();
    Spawner& s = make(4);
    // Runs up to an absolute game time, whatever has already passed on the clock, and so stops
    // just short of the drop at 20 s.
    run_game_time(19.9 - engine.time());
    EXPECT_EQ(count_tagged(engine, "Enemy"), 0) << "game time " << engine.time();
    run_game_time(0.2);
    std::vector<bv::GameObject*> made = engine.find_all_with_tag("Enemy");
    ASSERT_EQ(made.size(), 1u);
    const bv::Vec3 at = made[0]->transform().position();
    // With a radius of 4 the offset runs from -4 to 3 on each ground axis, because the upper end
    // of the draw is left out.
    EXPECT_GE(at.x, 10 - 4.0f);
    EXPECT_LE(at.x, 10 + 3.0f);
    EXPECT_EQ(at.y, Spawner::kDropHeight);
    EXPECT_GE(at.z, 60 - 4.0f);
    EXPECT_LE(at.z, 60 + 3.0f);
    const float scale = made[0]->transform().local_scale().x;
    EXPECT_GE(scale, 5.0f);
    EXPECT_LE(scale, 19.0f);
    // The size is drawn as a whole number from 5 to 19.
    EXPECT_EQ(scale, std::floor(scale));
    EXPECT_NEAR(s.timeSpawnTemp, 20.0, test::CombatScene::kFrame) << "the game time of the drop";
    // At most ObjectCount: three by 60 s and no more.
    run_game_time(60);
    EXPECT_EQ(count_tagged(engine, "Enemy"), 3);
}

TEST_F(TimedSpawner, WaitsOnTheGameClockSoNothingDropsWhileTheStartPanelIsUp) {
    load(3);  // the start panel holds the time scale at 0
    make(4);
    // 1500 frames amount to 25 seconds at 60 a second, longer than the 20 second wait, so a
    // spawner that went by real time would have dropped something.
    for (int i = 0; i < 60 * 25; ++i) step();
    EXPECT_EQ(engine.time(), 0.0);
    EXPECT_EQ(count_tagged(engine, "Enemy"), 0);
}

TEST_F(TimedSpawner, ZeroRadiusDropsNothingAndSaysSoOnce) {
    load(3);
    play();
    make(0);
    bv::LogCapture log;
    // Long enough for more than one drop to come due, so a message repeated at each attempt would
    // be counted more than once.
    run_game_time(45);
    EXPECT_EQ(count_tagged(engine, "Enemy"), 0);
    EXPECT_EQ(log.count("Radiun 0"), 1);
}

}  // namespace
}  // namespace game
