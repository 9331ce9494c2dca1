// The HUD's scoring and end rules, pause, health and the end of the level, played through a
// loaded level scene: shots and scores arrive as the rifle and the boards send them.
#include "game/level/InGameGUI.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/services/settings_store.h"
#include "engine/world/ui/text.h"
#include "game/audio/GameManager1.h"
#include "game/level/GameManager.h"
#include "game/level/level_scene.h"
#include "game/level/level_success.h"
#include "game/progression/progress_keys.h"

namespace game {
namespace {

// Drives the HUD with the messages other objects would send and reads the result from its fields,
// the shown panels, the stored settings and the message trace.
class InGameGUI_scene : public test::LevelScene {
protected:
    // The first step copies the goals of the level record into the HUD. Tests that set their own
    // goal, score or bullets must do it after this call, or that frame would overwrite the goals.
    void play(int level) {
        load(level);
        step();
        start_playing();
    }
    // The bullet is counted before its score arrives. With the last bullet the HUD therefore
    // stands at 0 bullets for a moment while the score that decides the level is still to come.
    void shot(int score) {
        engine.send(object("/HUD"), "bullet_shooted");
        engine.send(object("/HUD"), "add_score", score);
    }
    // Lets the end report (0.4 s) and the end mode (0.2 s more) arrive.
    void settle() { run_for(0.7); }
};

TEST(InGameGUI, TimeReadsAsRoundedMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and reads 01:00, not 00:60.
    // Negative time reads as zero.
    const Case cases[] = {{89.97f, "01:30"}, {65.2f, "01:05"}, {59.6f, "01:00"}, {119.7f, "02:00"},
                          {59.4f, "00:59"},  {9.97f, "00:10"}, {0.0f, "00:00"},  {-0.6f, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(format_time(c.seconds), c.shown) << c.seconds;
}

TEST_F(InGameGUI_scene, FirstFrameTakesTheGoalsOfTheLevelRecord) {
    play(2);
    EXPECT_EQ(hud().total_score_req, 50);
    EXPECT_EQ(hud().bullet_remaining, 5);
    EXPECT_EQ(hud().total_bullets, 5);
    EXPECT_EQ(hud().req_add_bullets, 3);
    EXPECT_EQ(hud().req_more_than, 2);
    EXPECT_EQ(hud().see_more_than_this, 10);
    EXPECT_FLOAT_EQ(hud().time_remain, 45.5f);
    EXPECT_EQ(text("/Canvas/Ingame/ScoreText"), "0/50");
    EXPECT_EQ(text("/Canvas/Ingame/RemainText"), "5");
    EXPECT_EQ(text("/Canvas/Ingame/HealthText"), "100");
    // The default of -1 shows that the 0 was really written and is not just a missing key.
    EXPECT_EQ(engine.settings().get_int(progress::video_watched, -1), 0);
}

TEST_F(InGameGUI_scene, LossRuleOfRemainingBulletsAtItsBoundaries) {
    struct Case {
        int required, score, bullets;
        bool ends;
        bool won;
    };
    // With bullets left, the level is lost when the gap divided by 10 is at least the number of
    // bullets and a remainder is left: 41 with 4 bullets gives 4 and 1 over, so it ends. With no
    // bullets any gap loses, even the 40 of {50, 10, 0}, which has no remainder. A reached goal
    // wins whatever is left.
    const Case cases[] = {
        {50, 0, 5, false, false},  // 5 >= 5 but nothing over the tens
        {50, 0, 4, false, false},  // 5 >= 4, still a whole number of tens
        {45, 0, 4, true, false},   // 4 >= 4 and 5 left over
        {45, 0, 5, false, false}, {41, 0, 4, true, false},  {40, 0, 4, false, false},
        {50, 50, 0, true, true},  // the last bullet reached the score
        {50, 49, 0, true, false}, {50, 10, 0, true, false}, {50, 60, 2, true, true},
    };
    for (const Case& c : cases) {
        play(3);
        hud().total_score_req = c.required;
        hud().bullet_remaining = c.bullets;
        hud().current_score = c.score;
        engine.send(object("/HUD"), "check_game_condition");
        // The trigger is set while the message is handled, but the HUD only learns of the end
        // after the delay, hence the second check after settle.
        EXPECT_EQ(manager().game_end_called, c.ends) << c.required << " " << c.score << " " << c.bullets;
        settle();
        EXPECT_EQ(hud().is_game_ended, c.ends) << c.required << " " << c.score << " " << c.bullets;
        if (c.ends) {
            EXPECT_EQ(hud().game_status, c.won) << c.required << " " << c.score << " " << c.bullets;
        }
    }
}

TEST_F(InGameGUI_scene, LastBulletDecidesByTheScore) {
    play(3);  // 45 needed, 5 bullets
    // Four tens leave a gap of 5 with one bullet. 5 / 10 is 0, less than 1, so the level goes on.
    for (int i = 0; i < 4; ++i) shot(10);
    EXPECT_FALSE(manager().game_end_called);
    EXPECT_TRUE(shown("/Canvas/ShootBtn"));
    engine.send(object("/HUD"), "bullet_shooted");
    EXPECT_EQ(hud().bullet_remaining, 0);
    // The button goes with the last bullet, before the score of that bullet is known.
    EXPECT_FALSE(shown("/Canvas/ShootBtn"));
    // 40 + 5 meets the goal of 45 exactly, which counts as reached.
    engine.send(object("/HUD"), "add_score", 5);
    EXPECT_TRUE(manager().game_end_called);
    settle();
    EXPECT_TRUE(hud().game_status);
    EXPECT_EQ(text("/Canvas/Ingame/ScoreText"), "45/45");
}

TEST_F(InGameGUI_scene, NoTargetLeftShortlyAfterAShotLosesTheLevel) {
    play(3);
    engine.destroy(object("/Env3/Board"));
    // Lets the removal take effect before the shot looks for targets.
    step();
    engine.send(object("/HUD"), "bullet_shooted");
    // The search for targets runs a little after the shot, somewhere between 0.25 and 0.35 s, so
    // both sides of that delay are checked.
    run_for(0.25);
    EXPECT_FALSE(manager().game_end_called);
    run_for(0.1);
    EXPECT_TRUE(manager().game_end_called);
    settle();
    EXPECT_TRUE(hud().is_game_ended);
    EXPECT_FALSE(hud().game_status);
    EXPECT_TRUE(shown("/Canvas/Fail"));
}

TEST_F(InGameGUI_scene, TargetsLeftKeepThePlayGoing) {
    play(3);
    // This leaves 4 bullets for a gap of 45, which the rule for remaining bullets would call lost.
    // No score is sent, so the test also shows that firing alone doesn't apply that rule.
    engine.send(object("/HUD"), "bullet_shooted");
    run_for(1.0);
    EXPECT_FALSE(manager().game_end_called);
}

TEST_F(InGameGUI_scene, TimeOutLosesTheLevel) {
    play(3);  // 60 s
    // Half a second before and half a second after the limit of 60 s, so small errors in the
    // summed frame times don't matter.
    run_for(59.5);
    EXPECT_FALSE(manager().game_end_called);
    run_for(1.0);
    EXPECT_TRUE(manager().game_end_called);
    settle();
    EXPECT_FALSE(hud().game_status);
    EXPECT_EQ(text("/Canvas/Ingame/TimeText"), "00:00");
}

TEST_F(InGameGUI_scene, WinJustBeforeTheTimeRunsOutStaysAWin) {
    play(3);
    // Leaves 0.2 s on the clock, less than the 0.4 s the report takes. The time runs out while the
    // win is waiting, and that must not turn it into a loss.
    run_for(59.8);
    ASSERT_FALSE(manager().game_end_called);
    hud().current_score = 40;
    engine.send(object("/HUD"), "add_score", 10);  // 50 >= 45
    ASSERT_TRUE(manager().game_end_called);
    settle();  // the clock runs out while the report is on its way
    EXPECT_TRUE(hud().is_game_ended);
    EXPECT_TRUE(hud().game_status);
    EXPECT_TRUE(shown("/Canvas/Success"));
}

TEST_F(InGameGUI_scene, GoodHitsEarnBonusBulletsButNoBulletsToShoot) {
    struct Case {
        int score;
        int bonus;
        int time_text;    // set_added_text on the time bonus text, 0 for none
        int bullet_text;  // set_added_text on the bullet bonus text 0.3 s later, 0 for none
        int high_value;   // counted with more_than_value 10
    };
    // In these cases the bonus is the score less 8, and 0 from 8 down: 11 earns 3 and 9 earns 1. A
    // score of exactly 10 already counts as a high value.
    const Case cases[] = {{11, 3, 5, 2, 1}, {10, 2, 3, 1, 1}, {9, 1, 3, 0, 0}, {8, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        play(2);  // 50 needed, high value from 10
        // Drops what the load sent, so the counts below belong to this one shot.
        engine.trace().clear();
        shot(c.score);
        EXPECT_EQ(hud().add_bullets, c.bonus) << c.score;
        // One of 5 bullets is gone and the bonus is kept apart, so it never gives the player
        // another shot.
        EXPECT_EQ(hud().bullet_remaining, 4) << c.score;
        EXPECT_EQ(hud().current_more_than, c.high_value) << c.score;
        EXPECT_EQ(text("/Canvas/Ingame/AddBulletsText"), std::to_string(c.bonus));
        EXPECT_EQ(shown("/Canvas/TimeAdd"), c.time_text != 0) << c.score;
        EXPECT_TRUE(shown("/Canvas/ScoreFloat"));
        ASSERT_EQ(messages("set_text").size(), 1u);
        EXPECT_EQ(messages("set_text")[0]["arg"], c.score);
        run_for(0.25);
        EXPECT_FALSE(shown("/Canvas/BulletAdd")) << c.score;
        run_for(0.1);
        EXPECT_EQ(shown("/Canvas/BulletAdd"), c.bullet_text != 0) << c.score;
        // Both bonus texts receive the same message, the time text first and the bullet text 0.3 s
        // later. A score of 11 gives 5 then 2, a score of 9 only 3, and a score of 8 leaves the
        // list empty.
        std::vector<int> added;
        for (const bv::Json& m : messages("set_added_text")) added.push_back(m["arg"].get<int>());
        std::vector<int> expected;
        if (c.time_text) expected.push_back(c.time_text);
        if (c.bullet_text) expected.push_back(c.bullet_text);
        EXPECT_EQ(added, expected) << c.score;
    }
}

TEST_F(InGameGUI_scene, MessagesAfterTheEndReportChangeNothing) {
    play(2);
    // Gives the score and the bullets values of their own, 7 and 4, so the checks at the end can
    // tell an ignored message from a reset.
    shot(7);
    engine.send(object("/HUD"), "game_win_called");
    settle();
    ASSERT_TRUE(hud().is_game_ended);
    const std::string time_text = text("/Canvas/Ingame/TimeText");
    shot(10);
    // Changes the time behind the text, so that a redraw would show 00:03.
    hud().time_remain = 3.0f;
    engine.send(object("/HUD"), "update_time_gui");
    EXPECT_EQ(hud().current_score, 7);
    EXPECT_EQ(hud().bullet_remaining, 4);
    EXPECT_EQ(hud().add_bullets, 0);
    EXPECT_EQ(text("/Canvas/Ingame/TimeText"), time_text);
    // A second report is ignored too.
    engine.send(object("/HUD"), "game_is_ended", false);
    EXPECT_TRUE(hud().game_status);
}

TEST_F(InGameGUI_scene, HealthShowsDamageAndArmour) {
    play(2);
    struct Case {
        int damage, health, shield;
    };
    // Health is 100 less the damage, held between 0 and 100. Negative damage is armour: -40 leaves
    // health at 100 and shows a shield of 40. Damage of 130 stops at 0.
    const Case cases[] = {{0, 100, 0}, {30, 70, 0}, {-40, 100, 40}, {130, 0, 0}, {100, 0, 0}};
    for (const Case& c : cases) {
        engine.send(object("/HUD"), "health_changes", c.damage);
        EXPECT_EQ(hud().player_health, c.health) << c.damage;
        EXPECT_EQ(hud().shield_value, c.shield) << c.damage;
        EXPECT_EQ(text("/Canvas/Ingame/HealthText"), std::to_string(c.health));
    }
}

TEST_F(InGameGUI_scene, PauseFreezesTheLevelAndResumeGoesOn) {
    play(3);
    run_for(1.5);
    // Cleared so that the advert calls counted below come from this pause and resume only.
    engine.trace().clear();
    press("/Canvas/Ingame/Pause");
    EXPECT_EQ(bv::Engine::time_scale(), 0.0f);
    EXPECT_EQ(hud().Mode, InGameGUI::kModePaused);
    EXPECT_TRUE(shown("/Canvas/PausePanel"));
    EXPECT_FALSE(shown("/Canvas/Ingame"));
    EXPECT_EQ(ad_calls("show_banner").size(), 1u);
    EXPECT_EQ(ad_calls("show_interstitial").size(), 1u);
    const double paused_at = engine.time();
    const float time_left = hud().time_remain;
    // Frames keep running for these 5 s, but at time scale 0 neither the game time nor the level's
    // clock may move.
    run_for(5.0);
    EXPECT_EQ(engine.time(), paused_at);
    EXPECT_EQ(hud().time_remain, time_left);

    press("/Canvas/PausePanel/Resume");
    EXPECT_EQ(bv::Engine::time_scale(), 1.0f);
    EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
    EXPECT_FALSE(shown("/Canvas/PausePanel"));
    EXPECT_TRUE(shown("/Canvas/Ingame"));
    EXPECT_EQ(ad_calls("hide_banner").size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// End of the level

TEST_F(InGameGUI_scene, EndRunsAtZeroPointFourAndPointSixSecondsOfGameTime) {
    play(2);
    run_for(0.5);
    const double trigger = engine.time();
    engine.send(object("/HUD"), "game_win_called");
    // -1 means not seen yet, so the loop keeps the first frame in which each change shows.
    double reported = -1.0, ended = -1.0;
    for (int i = 0; i < 60; ++i) {
        step();
        if (reported < 0.0 && hud().is_game_ended) reported = engine.time() - trigger;
        if (ended < 0.0 && hud().Mode == InGameGUI::kModeEnded) ended = engine.time() - trigger;
    }
    // A wait can only end on a frame, so the report may be up to one frame late. The end mode
    // waits 0.2 s more after it and may be two frames late. Neither may be early, apart from a
    // tiny allowance for rounding.
    EXPECT_NEAR(reported, 0.4, 1.0 / 60.0 + 1e-6);
    EXPECT_GE(reported, 0.4 - 1e-6);
    EXPECT_NEAR(ended, 0.6, 2.0 / 60.0 + 1e-6);
    EXPECT_GE(ended, 0.6 - 1e-6);
    const std::vector<bv::Json> reports = messages("game_is_ended");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["to"], "/HUD");
    EXPECT_EQ(reports[0]["arg"], true);
}

TEST_F(InGameGUI_scene, CoinsOfAWonLevel) {
    struct Case {
        int level;
        int score, high_value, bonus;
        float time_left;
        int coins;
        bool time_star;  // level 3 asks for 20 s, level 1 for 30 s
    };
    // The time left loses its fraction before it is added, so 31.8 counts as 31, and 12.9 gives
    // (62 + 3 + 4 + 12) / 2 = 40. Level 1 is not halved, counts the bonus twice and uses a fixed
    // 60 s, so it earns the star for 30 s although only 10 s remain.
    const Case cases[] = {
        {3, 62, 3, 4, 31.8f, 50, true},  // (62 + 3 + 4 + 31) / 2
        {3, 62, 3, 4, 32.0f, 50, true},  // 101 / 2 loses the half coin
        {3, 62, 3, 4, 12.9f, 40, false},
        {1, 62, 3, 4, 10.0f, 133, true},  // 62 + 3 + 2 * 4 + 60, judged against 60 s
    };
    for (const Case& c : cases) {
        play(c.level);
        // A purse that isn't empty shows that the coins are added to it and don't replace it.
        engine.settings().set_int(progress::total_coins, 10);
        hud().current_score = c.score;
        hud().current_more_than = c.high_value;
        hud().add_bullets = c.bonus;
        hud().time_remain = c.time_left;
        // The win is sent directly, so the score plays no part in the outcome and only feeds the
        // coins.
        engine.send(object("/HUD"), "game_win_called");
        settle();
        EXPECT_EQ(hud().total_coins, c.coins) << c.level << " " << c.time_left;
        EXPECT_EQ(InGameGUI::coins_total, c.coins);
        EXPECT_EQ(engine.settings().get_int(progress::total_coins), 10 + c.coins);
        EXPECT_TRUE(shown("/Canvas/Success"));
        EXPECT_FALSE(shown("/Canvas/Ingame"));
        EXPECT_EQ(text("/Canvas/Success/Coins"), std::to_string(c.coins));
        EXPECT_EQ(shown("/Canvas/Success/Tick3"), c.time_star) << c.level << " " << c.time_left;
    }
}

TEST_F(InGameGUI_scene, LosingPaysNothingButStillAsksForAds) {
    play(3);
    engine.settings().set_int(progress::total_coins, 10);
    engine.settings().set_int(progress::levels_unlocked, 3);
    // Removes the advert calls and voice lines of the start, so exactly one of each must come from
    // the loss.
    engine.trace().clear();
    engine.send(object("/HUD"), "game_lost_called");
    settle();
    EXPECT_EQ(engine.settings().get_int(progress::total_coins), 10);
    EXPECT_EQ(engine.settings().get_int(progress::levels_unlocked), 3);
    EXPECT_TRUE(shown("/Canvas/Fail"));
    EXPECT_FALSE(shown("/Canvas/Success"));
    EXPECT_FALSE(shown("/Canvas/Ingame"));
    EXPECT_EQ(ad_calls("show_banner").size(), 1u);
    EXPECT_EQ(ad_calls("show_interstitial").size(), 1u);
    EXPECT_EQ(messages("play_generic_mission_fail").size(), 1u);
}

TEST_F(InGameGUI_scene, WinningTheHighestLevelUnlocksTheNextAndPaysItsMilestone) {
    struct Case {
        int hud_level;
        int unlocked;
        int unlocked_after;
        int medic_kits, air_strikes;  // added after the results animation
    };
    // Only a level at or above the highest unlocked one opens another, one step at a time: 46 with
    // 45 unlocked gives 46, not 47. Winning 2 with 4 unlocked changes nothing. Level 4 opens level
    // 5 but has no reward, so its panel must stay hidden.
    const Case cases[] = {{3, 3, 4, 1, 1},    {2, 4, 4, 0, 0}, {22, 22, 23, 2, 1},
                          {31, 31, 32, 1, 3}, {4, 4, 5, 0, 0}, {46, 45, 46, 1, 1}};
    for (const Case& c : cases) {
        play(3);
        // The scene is level 3 in every case; only the number the HUD uses for unlocking and
        // rewards is replaced.
        hud().level_no = c.hud_level;
        bv::Settings& s = engine.settings();
        s.set_int(progress::levels_unlocked, c.unlocked);
        // The stocks start at different values above 0, so mixing up the two or overwriting one
        // instead of adding to it would be noticed.
        s.set_int(progress::medic_pack_count, 2);
        s.set_int(progress::air_strike_count, 3);
        hud().current_score = 45;
        engine.send(object("/HUD"), "game_win_called");
        settle();
        EXPECT_EQ(s.get_int(progress::levels_unlocked), c.unlocked_after) << c.hud_level;
        // Nothing is paid while the ticks still animate.
        EXPECT_FALSE(level_success::is_effect_completed);
        EXPECT_FALSE(shown("/Canvas/RewardPanel"));
        EXPECT_EQ(s.get_int(progress::medic_pack_count), 2);
        // Long enough for the ticks to finish. Only then are the rewards written, so the same
        // values are checked before and after this wait.
        run_for(2.0);
        EXPECT_TRUE(level_success::is_effect_completed);
        EXPECT_EQ(s.get_int(progress::medic_pack_count), 2 + c.medic_kits) << c.hud_level;
        EXPECT_EQ(s.get_int(progress::air_strike_count), 3 + c.air_strikes) << c.hud_level;
        const bool paid = c.medic_kits + c.air_strikes > 0;
        EXPECT_EQ(shown("/Canvas/RewardPanel"), paid) << c.hud_level;
        if (paid) {
            EXPECT_EQ(text("/Canvas/RewardPanel/MedicKits"), std::to_string(c.medic_kits));
            EXPECT_EQ(text("/Canvas/RewardPanel/AirStrikes"), std::to_string(c.air_strikes));
            engine.send(object("/HUD"), "reward_okay_pressed");
            EXPECT_FALSE(shown("/Canvas/RewardPanel"));
        }
    }
}

TEST_F(InGameGUI_scene, NextLevelSceneChoice) {
    struct Case {
        int finished;
        const char* scene;  // null: decided by the die
        int flag;           // 1 set, 0 cleared, -1 unchanged
    };
    // Finishing level 0 goes straight to the game scene and leaves the flag alone, and level 1
    // goes to the menu with the flag set. After 30, 60 and 90 the menu opens with the flag
    // cleared.
    const Case cases[] = {
        {0, "1", -1}, {1, "main_menu", 1}, {30, "main_menu", 0}, {60, "main_menu", 0}, {90, "main_menu", 0}};
    // Each case runs with the flag false and true before the press, as one starting value alone
    // couldn't tell a write from no change.
    for (const Case& c : cases)
        for (bool before : {false, true}) {
            play(3);
            hud().level_no = c.finished;
            GameManager1::make_weapon_selection = before;
            engine.trace().clear();
            engine.send(object("/HUD"), "next_button_pressed");
            // The next level is stored in a static member, so the number is still there after the
            // scene changes.
            EXPECT_EQ(GameManager::level_no, c.finished + 1);
            EXPECT_TRUE(shown("/Canvas/Loading"));
            const std::vector<bv::Json> loads = messages("start_loading");
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads[0]["to"], "/Canvas/Loading");
            EXPECT_EQ(loads[0]["arg"], c.scene) << c.finished;
            EXPECT_EQ(GameManager1::make_weapon_selection, c.flag == -1 ? before : c.flag == 1) << c.finished;
        }
}

// One finished level in three goes straight on, the others back to level selection; a fixed seed
// gives the same choices every run.
TEST_F(InGameGUI_scene, OtherLevelsRollTheDieForTheNextScene) {
    play(3);
    int straight_on = 0;
    for (int i = 0; i < 30; ++i) {
        // Put back before each press, so no round depends on what the one before left in the HUD.
        hud().level_no = 5;
        // Starts cleared, so a true value after the press can only come from the way to the menu.
        GameManager1::make_weapon_selection = false;
        engine.trace().clear();
        engine.send(object("/HUD"), "next_button_pressed");
        const std::string scene = messages("start_loading").at(0)["arg"];
        if (scene == "1") {
            ++straight_on;
            EXPECT_FALSE(GameManager1::make_weapon_selection);
        } else {
            EXPECT_EQ(scene, "main_menu");
            EXPECT_TRUE(GameManager1::make_weapon_selection);
        }
    }
    // About 10 of 30 are expected. The wide bounds only catch a die that is clearly off; the exact
    // sequence is compared below.
    EXPECT_GT(straight_on, 3);
    EXPECT_LT(straight_on, 20);

    // Same seed, same choices.
    engine.random().seed(1);
    std::vector<std::string> again, reference;
    // A second generator with the same seed repeats the rolls outside the HUD. This only matches
    // while each press draws exactly one number with the same range; an extra draw from the
    // engine's generator would shift every later choice.
    bv::Random die(1);
    for (int i = 0; i < 10; ++i) {
        hud().level_no = 5;
        engine.trace().clear();
        engine.send(object("/HUD"), "next_button_pressed");
        again.push_back(messages("start_loading").at(0)["arg"]);
        reference.push_back(die.range_int(0, 2) == 1 ? "1" : "main_menu");
    }
    EXPECT_EQ(again, reference);
}

TEST_F(InGameGUI_scene, RatePromptAfterTheFirstWinOfLevelTwo) {
    struct Case {
        int answer;  // "yes_no_rate_us"
        bool rate_panel;
        bool question;
    };
    // The stored answer decides: 1 opens the rating panel at once, -1 asks the question first, and
    // 0 shows neither.
    const Case cases[] = {{1, true, false}, {-1, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        play(2);
        bv::Settings& s = engine.settings();
        s.set_int(progress::yes_no_rate_us, c.answer);
        s.set_int(progress::rate_us_pressed, 0);
        // Makes level 2 the highest open level, so this win counts as its first.
        s.set_int(progress::levels_unlocked, 2);
        hud().current_score = 50;
        engine.send(object("/HUD"), "game_win_called");
        settle();
        EXPECT_EQ(shown("/Canvas/RatePanel"), c.rate_panel) << c.answer;
        EXPECT_EQ(shown("/Canvas/RateCheck"), c.question) << c.answer;
        EXPECT_EQ(hud().should_show_rate_us, c.rate_panel) << c.answer;

        // Replaying level 2 once level 3 is open asks nothing.
        play(2);
        // With level 3 open, the same win is a replay, and the stored answer no longer matters.
        s.set_int(progress::levels_unlocked, 3);
        hud().current_score = 50;
        engine.send(object("/HUD"), "game_win_called");
        settle();
        EXPECT_FALSE(shown("/Canvas/RatePanel"));
        EXPECT_FALSE(shown("/Canvas/RateCheck"));
    }
}

TEST_F(InGameGUI_scene, AnsweringTheRateQuestion) {
    play(2);
    engine.settings().set_int(progress::yes_no_rate_us, -1);
    engine.settings().set_int(progress::levels_unlocked, 2);
    hud().current_score = 50;
    engine.send(object("/HUD"), "game_win_called");
    settle();
    ASSERT_TRUE(shown("/Canvas/RateCheck"));
    // Yes closes the question, is stored and goes on to the rating panel.
    engine.send(object("/HUD"), "yes_or_no", 1);
    EXPECT_FALSE(shown("/Canvas/RateCheck"));
    EXPECT_EQ(engine.settings().get_int(progress::yes_no_rate_us), 1);
    EXPECT_TRUE(shown("/Canvas/RatePanel"));

    engine.send(object("/HUD"), "yes_or_no", 0);
    EXPECT_EQ(engine.settings().get_int(progress::yes_no_rate_us), 0);
    // Neither yes nor no: the answer stored just before must stay.
    engine.send(object("/HUD"), "yes_or_no", 7);
    EXPECT_EQ(engine.settings().get_int(progress::yes_no_rate_us), 0);
}

TEST_F(InGameGUI_scene, DoublingAndSharingAddToTheCoins) {
    play(3);
    bv::Settings& s = engine.settings();
    s.set_int(progress::total_coins, 10);
    hud().current_score = 62;
    hud().current_more_than = 3;
    hud().add_bullets = 4;
    // With these values the level pays (62 + 3 + 4 + 31) / 2 = 50 coins, the base for all the sums
    // below.
    hud().time_remain = 31.8f;
    engine.send(object("/HUD"), "game_win_called");
    settle();
    ASSERT_EQ(hud().total_coins, 50);
    // The 50 coins of the win are already in the purse, so doubling adds only 50 more: 10 + 50 +
    // 50. The total shown for the level becomes 100.
    engine.send(object("/HUD"), "reward_video_add_coins");
    EXPECT_EQ(s.get_int(progress::total_coins), 10 + 100);
    EXPECT_EQ(hud().total_coins, 100);
    EXPECT_TRUE(shown("/Canvas/DoubledPanel"));
    EXPECT_EQ(text("/Canvas/DoubledPanel/Amount"), "100");
    EXPECT_EQ(text("/Canvas/Success/TotalCoins"), "100");
    engine.send(object("/HUD"), "ok_pressed_doubled");
    EXPECT_FALSE(shown("/Canvas/DoubledPanel"));

    // Sharing adds the level's total as it stands now, the doubled 100, and so takes the purse
    // from 110 to 210 and the level from 100 to 200.
    engine.send(object("/HUD"), "share_game");
    EXPECT_EQ(s.get_int(progress::total_coins), 10 + 100 + 100);
    EXPECT_EQ(hud().total_coins, 200);
    EXPECT_EQ(s.get_int(progress::share_us_propmt), 1);
    EXPECT_TRUE(shown("/Canvas/ShareAddedCoins"));
    EXPECT_EQ(text("/Canvas/Success/TotalCoins"), "200");
    engine.send(object("/HUD"), "ok_pressed_share_added_coins");
    EXPECT_FALSE(shown("/Canvas/ShareAddedCoins"));
}

// Goals, scores and purses at the ends of int: nothing wraps, the stored coins stop at the top.
TEST_F(InGameGUI_scene, ExtremeNumbersSaturateInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();

    // A goal far below zero is met by any score; the gap must not wrap into a loss.
    play(3);
    // The gap, the lowest int less 5, doesn't fit into an int. Wrapped, it would be a huge
    // positive number that no bullets could cover.
    hud().total_score_req = kMin;
    hud().current_score = 5;
    engine.send(object("/HUD"), "check_game_condition");
    settle();
    ASSERT_TRUE(hud().is_game_ended);
    EXPECT_TRUE(hud().game_status);

    // The score and the bullets stop at the ends of int.
    play(3);
    hud().total_score_req = kMax;
    hud().current_score = kMax - 3;
    hud().bullet_remaining = kMin;
    hud().add_bullets = kMax - 1;
    // Each of the three sums would leave the range of int: the score by 8, the bullets by 1 and
    // the bonus of 3 by 2.
    shot(11);
    EXPECT_EQ(hud().current_score, kMax);
    EXPECT_EQ(hud().bullet_remaining, kMin);
    EXPECT_EQ(hud().add_bullets, kMax);
    // Damage from outside (a harness message) at either end of int.
    engine.send(object("/HUD"), "health_changes", kMin);
    EXPECT_EQ(hud().player_health, 100);
    // The lowest int can't be negated within int. The expected value is what comes out when 100
    // less the damage stops at the top and the 100 points of health are then taken off.
    EXPECT_EQ(hud().shield_value, kMax - 100);
    engine.send(object("/HUD"), "health_changes", kMax);
    EXPECT_EQ(hud().player_health, 0);

    // A win, doubling and sharing on a nearly full purse leave it full, not negative.
    play(3);
    bv::Settings& s = engine.settings();
    // Only 47 below the largest int, so the next payment already goes past the end.
    s.set_int(progress::total_coins, 2147483600);
    hud().current_score = kMax;
    hud().current_more_than = kMax;
    hud().add_bullets = kMax;
    // Far outside the range of int, where a plain conversion from float would be undefined in C++.
    hud().time_remain = 1e30f;
    engine.send(object("/HUD"), "game_win_called");
    settle();
    // Level 3 halves its sum, so the sum may not be cut to int first: half of the largest int
    // would be only 1073741823.
    EXPECT_EQ(hud().total_coins, kMax);
    EXPECT_EQ(s.get_int(progress::total_coins), kMax);
    engine.send(object("/HUD"), "reward_video_add_coins");
    EXPECT_EQ(hud().total_coins, kMax);
    engine.send(object("/HUD"), "share_game");
    EXPECT_EQ(s.get_int(progress::total_coins), kMax);
    EXPECT_EQ(hud().total_coins, kMax);
}

// The end of a won level writes coins and unlocks, then moves them out of the write-ahead log
// into the store's file, where damage to the log can no longer cost them.
TEST_F(InGameGUI_scene, WonLevelCheckpointsTheStore) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bv_hud_checkpoint_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = bv::settings_file(dir);
    // Put in place before the level is loaded, so its settings go through the SQLite file as well.
    engine.services().set<bv::SettingsStore>(bv::open_sqlite_settings(file));
    play(3);
    engine.settings().set_int(progress::total_coins, 10);
    // The log must hold data before the win, otherwise finding it empty afterwards would prove
    // nothing.
    ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 0u);
    hud().current_score = 62;
    engine.send(object("/HUD"), "game_win_called");
    settle();
    ASSERT_TRUE(hud().game_status);
    // SQLite cuts its log to zero bytes only in a checkpoint that truncates; other modes may copy
    // the data and leave the log file at its size.
    EXPECT_EQ(std::filesystem::file_size(file.string() + "-wal"), 0u);
    // The file alone, without its log, holds the level's coins.
    const std::filesystem::path alone = dir / "alone.db";
    // Copied without the "-wal" file, so opening the copy shows only what has reached the main
    // file.
    std::filesystem::copy_file(file, alone);
    EXPECT_EQ(bv::open_sqlite_settings(alone)->get_int(progress::total_coins), 10 + hud().total_coins);
    // Swaps the SQLite store for one in memory before its directory is removed, so the engine
    // isn't left working on deleted files.
    engine.services().set<bv::SettingsStore>(bv::make_memory_settings());
    std::filesystem::remove_all(dir);
}

TEST_F(InGameGUI_scene, LeaveButtonsUseTheLoadingPanel) {
    play(3);
    engine.trace().clear();
    engine.send(object("/HUD"), "restart_btn_pressed");
    EXPECT_TRUE(shown("/Canvas/Loading"));
    // A restart uses a message of its own, while going home names the scene to load.
    EXPECT_EQ(messages("start_loading_loaded").size(), 1u);
    engine.send(object("/HUD"), "home_btn_pressed");
    ASSERT_EQ(messages("start_loading").size(), 1u);
    EXPECT_EQ(messages("start_loading")[0]["arg"], "main_menu");

    // The store is opened from the fail panel, so the level has to be lost first. The panel must
    // then give way to the store.
    engine.send(object("/HUD"), "game_lost_called");
    settle();
    engine.send(object("/HUD"), "buy_button_pressed");
    EXPECT_FALSE(shown("/Canvas/Adv"));
    EXPECT_FALSE(shown("/Canvas/Fail"));
    EXPECT_TRUE(shown("/Canvas/StorePanel"));
    ASSERT_EQ(messages("set_prev_panel").size(), 1u);
    EXPECT_EQ(messages("set_prev_panel")[0]["to"], "/Canvas/StorePanel");
}

TEST_F(InGameGUI_scene, InterstitialRequestsByAdvertiserKey) {
    play(3);
    engine.trace().clear();
    // Each key makes exactly one request and the order is kept. The empty key and an unknown one
    // are not dropped but go to "any".
    for (const char* key : {"admob", "chartboost", "facebook", "heyzap", "applovin", "", "nonsense"})
        engine.send(object("/HUD"), "show_ad_without_date_checker", std::string(key));
    std::vector<std::string> networks;
    for (const bv::Json& call : ad_calls("show_interstitial")) networks.push_back(call["network"]);
    EXPECT_EQ(networks,
              (std::vector<std::string>{"admob", "chartboost", "facebook", "heyzap", "applovin", "any", "any"}));
    // Without the release-date gate in the program the date has not been seen: nothing shows.
    engine.send(object("/HUD"), "show_ad_with_date_checker", std::string("admob"));
    engine.send(object("/Starter"), "show_ad_with_date_checker", std::string(""));
    // Still the seven requests from above: neither of the two gated messages, sent to different
    // objects, added one.
    EXPECT_EQ(ad_calls("show_interstitial").size(), networks.size());
}

TEST_F(InGameGUI_scene, AdsObjectMessages) {
    play(3);
    engine.trace().clear();
    // Created before the two messages, so that the line logged while they are handled is captured.
    bv::LogCapture log;
    engine.send(object("/HUD"), "remove_ads");
    engine.send(object("/HUD"), "show_ads");
    EXPECT_TRUE(log.contains("ads_removed"));
    EXPECT_EQ(messages("buy_remove_ads").size(), 1u);
    EXPECT_EQ(messages("start_ad").size(), 1u);
    EXPECT_EQ(InGameGUI::ads_counter, 1);
}

}  // namespace
}  // namespace game
