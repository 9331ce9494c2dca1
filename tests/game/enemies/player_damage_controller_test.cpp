// The player's health in the shipped level: armour at the start, the recovery window after a
// hit, death at 100 ending the level, the medic kit's steady aim.
#include "game/enemies/player_damage_controller.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/ui/button.h"
#include "game/enemies/combat_scene.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/MouseLook.h"

namespace game {
namespace {

class PlayerHealth : public test::CombatScene {
protected:
    // Damage goes in as a message, so it passes the same recovery window and armour as any hit.
    // The step after it lets the HUD catch up before the checks.
    void hit(float amount) {
        send(object("/Player"), "make_damage", amount);
        step();
    }
};

TEST_F(PlayerHealth, ArmourChosenForTheLevelIsWornAndUsedUp) {
    struct Case {
        const char* name;
        int selected;  // stored "armour_selected"; -99: key missing
        int shields;   // stored "shield_" + k before; -1: key missing
        float start;   // overall_damage at the start
        int shields_after;
        int selected_after;
    };
    // Armour k starts the damage at -(100 + 20k): armour 2 gives -140, so that much is absorbed
    // before health drops. A known armour is worn for one level, after which the choice becomes
    // -1, and the stored count goes down by one but not below 0.
    const Case cases[] = {
        {"armour 1 of 3", 1, 3, -120.0f, 2, -1},
        {"armour 0, none owned", 0, -1, -100.0f, 0, -1},
        {"armour 2 of 1", 2, 1, -140.0f, 0, -1},
        {"none chosen", -1, 4, 0.0f, 4, -1},
        {"key missing reads as armour 0", -99, 2, -100.0f, 1, -1},
        // Numbers the store never sells mean no armour, and nothing is spent.
        {"unknown armour 7", 7, 5, 0.0f, 5, 7},
        {"unknown armour -3", -3, 5, 0.0f, 5, -3},
        {"huge number", 2000000000, 5, 0.0f, 5, 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bv::Settings& s = engine.settings();
        // A missing choice reads as armour 0, so the count to watch is then "shield_0".
        const int k = c.selected == -99 ? 0 : c.selected;
        const std::string key = "shield_" + std::to_string(k);
        if (c.selected == -99)
            s.delete_key("armour_selected");
        else
            s.set_int("armour_selected", c.selected);
        if (c.shields < 0)
            s.delete_key(key);
        else
            s.set_int(key, c.shields);
        // Cleared before the load, so the first health report found below belongs to this case.
        engine.trace().clear();
        load(1);
        EXPECT_EQ(health().overall_damage, c.start);
        // No case expects -42, so a key that was never written can't pass for a stored value.
        EXPECT_EQ(s.get_int(key, -42), c.shields_after);
        EXPECT_EQ(s.get_int("armour_selected", -42), c.selected_after);
        ASSERT_FALSE(messages("health_changes", "/HUD").empty());
        EXPECT_EQ(messages("health_changes", "/HUD").front()["arg"], static_cast<int>(c.start));
        s.delete_key(key);
    }
}

TEST_F(PlayerHealth, RecoveryWindowIgnoresSmallHitsButNotHeavyOnes) {
    // Stored explicitly, because a missing key would put on armour 0 and start the damage at -100.
    engine.settings().set_int("armour_selected", -1);
    load(1);
    play();
    player_damage_controller& h = health();
    EXPECT_FLOAT_EQ(h.healed_time, 1.15f);

    hit(2.0f);
    EXPECT_EQ(h.overall_damage, 2.0f);
    EXPECT_TRUE(object("/HUD/HitFlash").active_self()) << "the hit flashes red";
    run_game_time(0.5);
    EXPECT_FALSE(object("/HUD/HitFlash").active_self()) << "only briefly";
    hit(2.0f);
    EXPECT_EQ(h.overall_damage, 2.0f) << "0.5 s later, inside the 1.15 s window";
    hit(11.9f);
    EXPECT_EQ(h.overall_damage, 2.0f);
    hit(12.0f);
    EXPECT_EQ(h.overall_damage, 14.0f) << "a hit of 12 always counts";
    // The heavy hit started a fresh window.
    run_game_time(1.0);
    hit(2.9f);
    EXPECT_EQ(h.overall_damage, 14.0f);
    run_game_time(0.2);
    hit(2.9f);
    EXPECT_FLOAT_EQ(h.overall_damage, 16.9f);
    // 2 + 12 + 2.9 is 16.9, sent as 16, and the HUD shows 100 - 16 = 84.
    EXPECT_EQ(messages("health_changes", "/HUD").back()["arg"], 16) << "reported truncated";
    EXPECT_EQ(text("/HUD/Ingame/TopBar/HealthBox/HealthText"), "84");
}

TEST_F(PlayerHealth, RecoveryWindowShrinksWithTheLevel) {
    // The window is 1.2 s less 0.05 s for each level, never below 0.3 s. Level 10 gives 1.2 - 0.5
    // = 0.7, and level 18 is the first to reach the floor.
    const std::pair<int, float> cases[] = {{1, 1.15f}, {2, 1.1f}, {10, 0.7f}, {17, 0.35f}, {18, 0.3f}, {40, 0.3f}};
    for (const auto& [level, window] : cases)
        EXPECT_NEAR(player_damage_controller::healed_time_of_level(level), window, 1e-6f) << "level " << level;
}

TEST_F(PlayerHealth, DamageOfExactlyHundredKillsOnceAndTheLevelIsLost) {
    engine.settings().set_int("armour_selected", -1);
    load(2);
    play();
    hit(100.0f);
    const double died_at = engine.time();
    EXPECT_TRUE(health().is_player_dead);
    EXPECT_EQ(messages("player_dead", "/HUD").size(), 1u);
    EXPECT_EQ(messages("play_player_killed_sound", "/Player/Rig/MainCamera").size(), 1u);
    EXPECT_EQ(text("/HUD/Ingame/TopBar/HealthBox/HealthText"), "0");

    hit(50.0f);
    // Hits come both right after death and past the 0.4 s end report, so neither phase may add
    // damage or announce a second death.
    run_game_time(0.5);
    hit(50.0f);
    EXPECT_EQ(health().overall_damage, 100.0f) << "later hits are ignored";
    EXPECT_EQ(messages("player_dead").size(), 1u);

    run_game_time(0.3);
    const std::vector<bv::Json> ended = messages("game_is_ended", "/HUD");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["arg"], false);
    // The time of death is read after the step that follows the hit, so the gap may be off by a
    // frame; 0.02 s covers one of 1/60 s.
    EXPECT_NEAR(ended[0]["time"].get<double>() - died_at, 0.4, 0.02);
    EXPECT_TRUE(object("/HUD/LevelFailed").active_in_hierarchy());
    EXPECT_FALSE(object("/HUD/LevelComplete").active_in_hierarchy());
}

TEST_F(PlayerHealth, MedicKitSteadiesTheAimAndLeavesHealthAlone) {
    engine.settings().set_int("medic_pack_count", 1);
    load(1);
    play();
    const MouseLook& look = *object("/Player").get_component<MouseLook>();
    // The aim must sway at first, otherwise the zeros below would prove nothing.
    ASSERT_GT(look.noiseX, 0.0f);
    const float before = health().overall_damage;
    // Counts the reports so far, so that even a report with an unchanged value would be noticed.
    const std::size_t reports = messages("health_changes").size();
    EXPECT_TRUE(bv::press_button(engine, object("/HUD/Ingame/MedicBtn")));
    step();
    EXPECT_EQ(messages("use_medic_kit", "/Player").size(), 1u);
    EXPECT_EQ(look.noiseX, 0.0f);
    EXPECT_EQ(look.noiseY, 0.0f);
    EXPECT_EQ(health().overall_damage, before);
    EXPECT_EQ(messages("health_changes").size(), reports);
}

}  // namespace
}  // namespace game
