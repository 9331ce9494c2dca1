// The one-shot end trigger of a level and its delayed report.
#include "game/level/GameManager.h"

#include <gtest/gtest.h>

#include "game/level/InGameGUI.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

// Each test starts in level 3 with play already running. The step between the load and the start
// gives the scene its first frame.
class GameManager_scene : public test::LevelScene {
protected:
    void SetUp() override {
        load(3);
        step();
        start_playing();
    }
};

TEST_F(GameManager_scene, LostThenWonPlaysTheFailLineButReportsWon) {
    engine.send(object("/HUD"), "game_lost_called");
    // The loss has already taken the one-shot trigger and its voice line. The win still arrives
    // before the delayed report goes out, so it only changes the outcome that is reported.
    engine.send(object("/HUD"), "game_win_called");
    EXPECT_EQ(messages("play_generic_mission_fail").size(), 1u);
    EXPECT_TRUE(messages("play_mission_accomplished").empty());
    // The report comes 0.4 s after the trigger, so 0.5 s is enough to see it.
    run_for(0.5);
    const std::vector<bv::Json> reports = messages("game_is_ended");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["arg"], true);
    EXPECT_TRUE(hud().game_status);
}

TEST_F(GameManager_scene, PlayerDeathEndsTheLevelLostOnce) {
    engine.send(object("/HUD"), "player_dead");
    engine.send(object("/HUD"), "player_dead");
    EXPECT_TRUE(manager().is_game_ended());
    run_for(1.0);
    EXPECT_EQ(messages("play_generic_mission_fail").size(), 1u);
    ASSERT_EQ(messages("game_is_ended").size(), 1u);
    EXPECT_EQ(messages("game_is_ended")[0]["arg"], false);
    EXPECT_TRUE(shown("/Canvas/Fail"));
}

TEST_F(GameManager_scene, MissingAnnouncerOnlySkipsTheVoiceLine) {
    object("/Announcer").set_active(false);
    engine.send(object("/HUD"), "game_win_called");
    run_for(0.5);
    EXPECT_TRUE(messages("play_mission_accomplished").empty());
    EXPECT_TRUE(hud().is_game_ended);
}

TEST_F(GameManager_scene, ReloadedLevelStartsUntriggeredAndClearsTheWaveFlag) {
    engine.send(object("/HUD"), "game_win_called");
    // The flag is static and survives the load. It is only cleared by the first step of the new
    // level, while game_end_called is false as soon as the level is loaded.
    GameManager::waves_completed = true;
    load(3);
    EXPECT_FALSE(manager().game_end_called);
    step();
    EXPECT_FALSE(GameManager::waves_completed);
}

}  // namespace
}  // namespace game
