// Level assembly and the frozen start: scenes loaded through the scene manager and stepped at
// 1/60 s.
#include "game/level/game_starter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/array_start_pos.h"
#include "game/level/dest_positions.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

using test::LevelScene;

class game_starter_scene : public LevelScene {};

float distance(const bv::Vec3& a, const bv::Vec3& b) { return glm::length(a - b); }

// Level 0 has no environment of its own. The starter plays level 1 and must also store 1 in the
// static level_no, or later readers would still see 0.
TEST_F(game_starter_scene, LevelZeroBuildsLevelOneAndWritesItBack) {
    load(0);
    EXPECT_EQ(GameManager::level_no, 1);
    const bv::GameObject& env = object("/Env1");
    EXPECT_EQ(env.tag(), "env");
    EXPECT_LT(distance(env.transform().position(), {100.0f, 0.0f, 0.0f}), 1e-4f);
    EXPECT_LT(bv::angle_between(env.transform().rotation(), bv::euler(0.0f, 90.0f, 0.0f)), 0.01f);
    // The record moved the rig to its start point and left the rig's rotation alone.
    const bv::GameObject& player = object("/Player");
    EXPECT_LT(distance(player.transform().position(), object("/Env1/PlayerStart").transform().position()), 1e-4f);
    // The rig's own 30 degrees differ from the environment's 90, so a rig turned along with the
    // environment would be caught here.
    EXPECT_LT(bv::angle_between(player.transform().rotation(), bv::euler(0.0f, 30.0f, 0.0f)), 0.01f);
}

TEST_F(game_starter_scene, LevelPastTheEndLogsAndBuildsLevelOne) {
    struct Case {
        int chosen;
        int built;
        const char* env;
        bool logged;
    };
    // Three levels exist, so 4 is the first number past the end and 31 lies far past it. Level 2
    // comes last to show that an earlier fallback does not stick to the next load.
    const Case cases[] = {
        {3, 3, "/Env3", false}, {4, 1, "/Env1", true}, {31, 1, "/Env1", true}, {2, 2, "/Env2", false}};
    for (const Case& c : cases) {
        bv::LogCapture log;
        load(c.chosen);
        EXPECT_EQ(GameManager::level_no, c.built) << c.chosen;
        EXPECT_NE(engine.find_path(c.env), nullptr) << c.chosen;
        EXPECT_EQ(log.contains("level number is greater than what we have made"), c.logged) << c.chosen;
    }
}

// A record that the level rules refuse is not played when level 1 has a sound one: every fault
// is logged with its file, and level 1 stands in. Without a sound level 1 the level plays as
// it is, its faults logged (the plain test scene, whose records all bend a rule).
TEST_F(game_starter_scene, RefusedLevelRecordFallsBackToLevelOneWithItsFaultsLogged) {
    {
        // Each load gets its own capture, so a fault logged by one cannot satisfy or spoil the
        // checks of another.
        bv::LogCapture log;
        load(2, "level_record_fallback");
        EXPECT_EQ(GameManager::level_no, 1);
        EXPECT_NE(engine.find_path("/EnvGood"), nullptr);
        EXPECT_EQ(engine.find_path("/Env2"), nullptr);
        // The time 45.5 is above 0 but not whole, which is enough to refuse the record. The
        // message must name the file, the level, the value and the rule.
        EXPECT_TRUE(
            log.contains("level_env_2.json: level 2 record: total_time 45.5: the level time must be a whole "
                         "number of seconds above 0"));
        EXPECT_TRUE(log.contains("level 2 cannot be played; playing level 1 instead"));
    }
    {
        bv::LogCapture log;
        load(1, "level_record_fallback");
        EXPECT_EQ(GameManager::level_no, 1);
        // The message after << is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    }
    bv::LogCapture log;
    load(2);
    EXPECT_EQ(GameManager::level_no, 2);
    EXPECT_NE(engine.find_path("/Env2"), nullptr);
    EXPECT_TRUE(log.contains("level 2 is played with the faults above"));
}

// The scene names every level's environment, but only the one played is read: a damaged file
// in another slot goes unnoticed, and a level whose own file is damaged logs it once and plays
// without an environment.
TEST_F(game_starter_scene, OnlyThePlayedEnvironmentIsReadAndADamagedOneIsLoggedOnce) {
    // The process id keeps test processes running side by side out of each other's directory.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bv_lazy_env_" + std::to_string(::getpid()));
    // A failed ASSERT leaves the test before the cleanup at its end, so a directory from an
    // earlier run with the same id may still be here.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    bv::Json scene = bv::Json::parse(
        std::ifstream(std::filesystem::path(BV_SOURCE_DIR) / "tests" / "content" / "scenes" / "level_test.json"));
    bool named = false;
    for (bv::Json& o : scene["objects"])
        if (o["name"] == "Starter")
            for (bv::Json& c : o["components"])
                if (c["type"] == "game_starter") {
                    // The array is indexed by level number: entry 3 is the environment of level 3,
                    // the one loaded in the second half of the test.
                    c["fields"]["env_array"][3] = "@template:level_env_damaged";
                    named = true;
                }
    // If the starter were not found, the scene would be written unchanged and the check that level
    // 1 logs nothing about the damaged file would pass without testing anything.
    ASSERT_TRUE(named);
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete before the content root is added.
    std::ofstream(root / "scenes" / "level_lazy_env.json") << scene.dump();
    // The JSON breaks off inside the root object, so any attempt to read this template fails to
    // parse.
    std::ofstream(root / "templates" / "level_env_damaged.json") << R"({"root": {"name": "Env3", )";
    engine.services().get<bv::Content>().add_root(root);

    {
        bv::LogCapture log;
        load(1, "level_lazy_env");
        EXPECT_NE(engine.find_path("/Env1"), nullptr);
        EXPECT_FALSE(log.contains("level_env_damaged")) << "a level that is not played was read";
    }
    {
        bv::LogCapture log;
        load(3, "level_lazy_env");
        EXPECT_EQ(GameManager::level_no, 3);
        EXPECT_EQ(engine.find_path("/Env3"), nullptr);
        EXPECT_EQ(log.count("level_env_damaged.json"), 1);
        step();
        // With no environment there is no level record either, and play must still start with the
        // clock running.
        start_playing();
        EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
        EXPECT_EQ(bv::Engine::time_scale(), 1.0f);
    }
    std::filesystem::remove_all(root);
}

TEST_F(game_starter_scene, LevelElementsOutsideTheTemplatesUseNoSpawnSlot) {
    // Level 1 lists [0, 7, 0, 2] with three templates.
    load(1);
    const std::vector<bv::GameObject*> soldiers = engine.find_all_with_tag("enemy_soldier");
    const std::vector<bv::GameObject*> others = engine.find_all_with_tag("Enemy");
    ASSERT_EQ(soldiers.size(), 2u);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->name(), "Heli");
    // Element 0 puts a soldier on Spawn0, 7 names no template and is passed over, the next 0 takes
    // Spawn1 and 2 puts the Heli on Spawn2. Had 7 used up a slot, the second soldier would stand
    // on Spawn2.
    EXPECT_LT(distance(soldiers[0]->transform().position(), object("/Env1/Spawn0").transform().position()), 1e-4f);
    EXPECT_LT(distance(soldiers[1]->transform().position(), object("/Env1/Spawn1").transform().position()), 1e-4f);
    EXPECT_LT(distance(others[0]->transform().position(), object("/Env1/Spawn2").transform().position()), 1e-4f);
    // Copies come with no rotation, whatever the template says.
    EXPECT_LT(bv::angle_between(soldiers[0]->transform().rotation(), bv::Quat{1.0f, 0.0f, 0.0f, 0.0f}), 0.01f);

    const std::vector<bv::Json> ids = messages("my_spawn_id");
    // Three copies are placed but only two ids are sent: 0 and 1, matching the soldiers' spawn
    // points. The Heli on slot 2 gets none.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0]["arg"], 0);
    EXPECT_EQ(ids[1]["arg"], 1);
    EXPECT_EQ(ids[0]["to"], "/Soldier");

    // The soldiers find their destinations through the copy's list.
    const bv::GameObject* dest = engine.find_with_tag("dest_pos");
    ASSERT_NE(dest, nullptr);
    const dest_positions* list = dest->get_component<dest_positions>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->dest_pos.size(), 2u);
    // Compares addresses: the list must point at the spawn point of the placed copy, not at an
    // object of the template it was made from.
    EXPECT_EQ(list->dest_pos[1].get(), &object("/Env1/Spawn2"));
}

TEST_F(game_starter_scene, NothingMovesBetweenLoadAndStart) {
    load(1);
    // These 120 frames would be two seconds of play, but with the time scale at 0 the engine's
    // time stays at 0.
    step(120);
    EXPECT_EQ(bv::Engine::time_scale(), 0.0f);
    EXPECT_EQ(engine.time(), 0.0);
    EXPECT_EQ(hud().Mode, InGameGUI::kModeStartPanel);
    // The text written in the scene is still there, so the clock has not pushed a value yet.
    EXPECT_EQ(text("/Canvas/Ingame/TimeText"), "authored");
    EXPECT_FALSE(shown("/Canvas/Ingame"));
    EXPECT_FALSE(shown("/Canvas/ShootBtn"));
    EXPECT_TRUE(shown("/Canvas/StartPanel"));
    EXPECT_FALSE(hud().can_fire);

    start_playing();
    EXPECT_EQ(bv::Engine::time_scale(), 1.0f);
    EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
    EXPECT_TRUE(shown("/Canvas/Ingame"));
    EXPECT_TRUE(shown("/Canvas/ShootBtn"));
    EXPECT_FALSE(shown("/Canvas/StartPanel"));
    EXPECT_TRUE(shown("/Canvas/Tutorial"));  // "tutorial" is 0 on a fresh store
    EXPECT_EQ(messages("custom_start").size(), 1u);
    EXPECT_FALSE(object("/Starter").get_component<game_starter>()->enabled());

    // Firing opens a short while after the start: still closed at 0.25 s, open by about 0.35 s.
    // The delay can change only within that window without breaking the test.
    run_for(0.25);
    EXPECT_FALSE(hud().can_fire);
    run_for(0.1);
    EXPECT_TRUE(hud().can_fire);

    // Play starts once per level.
    engine.send(object("/Starter"), "start_the_game");
    EXPECT_EQ(messages("custom_start").size(), 1u);
}

TEST_F(game_starter_scene, StartPanelShowsTheLevelGoals) {
    load(2);
    step();
    EXPECT_EQ(text("/Canvas/StartPanel/LevelText"), "2");
    EXPECT_EQ(text("/Canvas/StartPanel/RequireText"), "50");
    EXPECT_EQ(text("/Canvas/StartPanel/SaveBulletsText"), "3");
    EXPECT_EQ(text("/Canvas/StartPanel/RingsText"), "2");
    EXPECT_EQ(text("/Canvas/StartPanel/RingNoText"), "10");
    EXPECT_EQ(text("/Canvas/StartPanel/StarTimeText"), "12.5");
    load(1);
    step();
    // A whole number of seconds is shown without decimals, while level 2 above keeps its fraction
    // as 12.5.
    EXPECT_EQ(text("/Canvas/StartPanel/StarTimeText"), "30");
}

TEST_F(game_starter_scene, LevelOneShowsNoInterstitialAndAlwaysPlaysTheOpeningLine) {
    load(1);
    step();
    EXPECT_EQ(ad_calls("show_banner").size(), 1u);
    EXPECT_TRUE(ad_calls("show_interstitial").empty());
    EXPECT_EQ(messages("play_kill_them_all").size(), 1u);

    // Drops what level 1 recorded, so the interstitial counted below can only come from level 2.
    engine.trace().clear();
    load(2);
    step();
    ASSERT_EQ(ad_calls("show_interstitial").size(), 1u);
    EXPECT_EQ(ad_calls("show_interstitial")[0]["network"], "any");
}

// The same level is loaded four times, so the rhythm follows the number of starts and not the
// level number: starts 2 and 4 ask for pictures, 1 and 3 do not. The count has to survive each
// scene load.
TEST_F(game_starter_scene, HouseInterstitialPictureIsFetchedOnEverySecondLevelStart) {
    for (int start = 1; start <= 4; ++start) {
        engine.trace().clear();
        load(1);
        EXPECT_EQ(GameManager::level_start_count, start);
        EXPECT_EQ(messages("check_more_inst_images").size(), start % 2 == 0 ? 1u : 0u) << start;
    }
}

TEST_F(game_starter_scene, MissingTutorialManagerIsLoggedAndPlayStarts) {
    load(1);
    step();
    // An inactive manager counts as missing. It is switched off after the first frame, which shows
    // that the lookup happens when play starts.
    object("/TutManager").set_active(false);
    bv::LogCapture log;
    start_playing();
    EXPECT_TRUE(log.contains("tut_manager not found"));
    EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
    EXPECT_EQ(bv::Engine::time_scale(), 1.0f);
}

}  // namespace
}  // namespace game
