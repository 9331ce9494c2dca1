// The level's consumables through the HUD's buttons, with the counts kept in a real settings file:
// air strikes start the guided shot, medic kits go to the player, an empty count opens the store.
#include "game/level/store_item_controller.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/harness.h"
#include "engine/core/describe.h"
#include "engine/services/settings_store.h"
#include "game/level/InGameGUI.h"
#include "game/level/level_scene.h"
#include "game/progression/progress_keys.h"
#include "support/probe.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, named after the process id and the test, so processes running
// side by side do not share counts. The SQLite store is installed in the constructor, before a
// test loads its scene, so the scene reads and seeds that file.
class store_item_controller_scene : public test::LevelScene {
protected:
    store_item_controller_scene() {
        bv::TypeRegistry::instance().add<bv::test::Probe>();
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("bv_items_" + std::to_string(::getpid()) + "_" + info->name());
        // A leftover directory of the same name would bring old counts with it, and the seeding
        // test needs keys that are really absent.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine.services().set<bv::SettingsStore>(bv::open_sqlite_settings(file()));
    }
    ~store_item_controller_scene() override {
        // The error_code overload reports a failed delete without throwing, since an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] fs::path file() const { return dir_ / "settings.db"; }
    // The counts as a fresh process would read them from the file.
    [[nodiscard]] int stored(std::string_view key) const { return bv::open_sqlite_settings(file())->get_int(key, -1); }

    // The counts are written before the load, because the scene seeds just the keys it finds
    // absent. Shields are fixed at 2, so a test can also show that spending another item leaves
    // them alone.
    void play(int air_strikes, int medic_packs) {
        engine.settings().set_int(progress::air_strike_count, air_strikes);
        engine.settings().set_int(progress::medic_pack_count, medic_packs);
        engine.settings().set_int(progress::shield_count, 2);
        load(1, "golden_hud");
        step();
    }
    // Plays harness input actions at their real times, a frame at a time.
    void play_input(const char* doc) {
        const std::vector<bv::InputAction> actions = bv::parse_input(bv::Json::parse(doc), "test input");
        // Action times count from this moment on the unscaled clock, so a changed time scale does
        // not shift them. The 1e-9 in the loop absorbs rounding in the summed frame times, which
        // could otherwise delay an action by a frame.
        const double start = engine.unscaled_time();
        for (const bv::InputAction& a : actions) {
            while (engine.unscaled_time() - start + 1e-9 < a.t) step();
            bv::apply_input_action(engine, a);
        }
        // One more frame lets the last action take effect before the test looks at the result.
        step();
    }
    store_item_controller& items() { return *object("/Items").get_component<store_item_controller>(); }
    // Exactly one set_prev_panel message must be in the trace, so a second opening counts as a
    // failure. The size is tested before prev[0] is read, which keeps an empty list from being
    // indexed.
    bool store_opened_over_the_hud() {
        const std::vector<bv::Json> prev = messages("set_prev_panel");
        return shown("/Canvas/StorePanel") && !shown("/Canvas/Ingame") && prev.size() == 1 &&
               prev[0]["to"] == "/Canvas/StorePanel" && prev[0]["arg"] == "/Canvas/Ingame";
    }

private:
    fs::path dir_;
};

// Just the air strike count is stored beforehand. It must stay 3, while the absent keys are seeded
// with 1 medic kit and 0 shields, both in the file and on the HUD.
TEST_F(store_item_controller_scene, SeedsOnlyMissingKeysAndShowsTheCounts) {
    engine.settings().set_int(progress::air_strike_count, 3);
    load(1, "golden_hud");
    step();
    EXPECT_EQ(stored(progress::air_strike_count), 3);
    EXPECT_EQ(stored(progress::medic_pack_count), 1);
    EXPECT_EQ(stored(progress::shield_count), 0);
    EXPECT_EQ(hud().total_air_strikes, 3);
    EXPECT_EQ(hud().total_medic_packs, 1);
    EXPECT_EQ(hud().total_shields, 0);
    EXPECT_EQ(text("/Canvas/Ingame/AirStrikeCount"), "3");
    EXPECT_EQ(text("/Canvas/Ingame/MedicCount"), "1");
    EXPECT_TRUE(items().can_bombar);
    EXPECT_EQ(items().player.get(), &object("/Player"));
}

// The presses are 0.05 s apart. The first takes the count from 1 to 0 and fires; the second finds
// 0 and opens the store instead of firing again.
TEST_F(store_item_controller_scene, TwoQuickPressesWithOneAirStrikeFireOnceThenOpenTheStore) {
    play(1, 1);
    play_input(R"([{"t": 0.1, "press": "/Canvas/Ingame/AirStrikeBtn"},
                   {"t": 0.15, "press": "/Canvas/Ingame/AirStrikeBtn"}])");
    ASSERT_EQ(messages("play_golden_shot").size(), 1u);
    EXPECT_EQ(messages("play_golden_shot")[0]["to"], "/Guided");
    EXPECT_EQ(messages("play_request_air_strike").size(), 1u);
    EXPECT_EQ(messages("play_request_air_strike")[0]["to"], "/MainCamera");
    // The strict comparison demands that the shot was sent in an earlier frame than the one that
    // opened the store.
    EXPECT_LT(messages("play_golden_shot")[0]["frame"].get<int>(), messages("set_prev_panel")[0]["frame"].get<int>());
    EXPECT_TRUE(store_opened_over_the_hud());
    EXPECT_EQ(hud().total_air_strikes, 0);
    EXPECT_EQ(text("/Canvas/Ingame/AirStrikeCount"), "0");
    EXPECT_EQ(stored(progress::air_strike_count), 0);
    EXPECT_EQ(stored(progress::shield_count), 2);
}

TEST_F(store_item_controller_scene, EmptyCountsOpenTheStoreAndABuyShowsOnRefresh) {
    for (const char* button : {"/Canvas/Ingame/AirStrikeBtn", "/Canvas/Ingame/MedicBtn"}) {
        play(0, 0);
        press(button);
        EXPECT_TRUE(store_opened_over_the_hud()) << button;
        EXPECT_TRUE(messages("play_golden_shot").empty()) << button;
        EXPECT_TRUE(messages("use_medic_kit").empty()) << button;
        // No kit was used, so the medic button is not taken away.
        EXPECT_TRUE(object("/Canvas/Ingame/MedicBtn").active_self()) << button;
        // What the store sells it writes to the settings; the HUD's refresh reads it back.
        engine.settings().set_int(progress::air_strike_count, 2);
        engine.settings().set_int(progress::medic_pack_count, 5);
        // Writing the settings alone does not touch the HUD's copies; this message makes it read
        // them again, and the item controller's own medic count must follow too.
        engine.send(object("/HUD"), "refresh_values");
        EXPECT_EQ(hud().total_air_strikes, 2) << button;
        EXPECT_EQ(text("/Canvas/Ingame/MedicCount"), "5") << button;
        EXPECT_EQ(items().medic_pack_count, 5) << button;
        // Without clearing, the second button would see two set_prev_panel messages and fail the
        // check for exactly one.
        engine.trace().clear();
    }
}

// Of two kits one is spent, leaving 1 in the file and on the HUD. The button disappears even so,
// and the store stays closed because the count was not empty.
TEST_F(store_item_controller_scene, OneMedicKitALevelWhateverIsLeft) {
    play(1, 2);
    press("/Canvas/Ingame/MedicBtn");
    ASSERT_EQ(messages("use_medic_kit").size(), 1u);
    EXPECT_EQ(messages("use_medic_kit")[0]["to"], "/Player");
    EXPECT_EQ(stored(progress::medic_pack_count), 1);
    EXPECT_EQ(text("/Canvas/Ingame/MedicCount"), "1");
    EXPECT_FALSE(shown("/Canvas/Ingame/MedicBtn"));
    EXPECT_FALSE(shown("/Canvas/StorePanel"));
    EXPECT_EQ(stored(progress::air_strike_count), 1);
    EXPECT_EQ(stored(progress::shield_count), 2);
}

// The methods are called directly, past the button handling, so each must guard against a zero
// count itself. A missing guard would show as a sent message or a stored -1.
TEST_F(store_item_controller_scene, SpendingNothingLeftChangesNothing) {
    play(0, 0);
    items().bombard_enemies();
    items().consume_air_strike();
    items().use_medic_kit();
    EXPECT_TRUE(messages("play_golden_shot").empty());
    EXPECT_TRUE(messages("use_medic_kit").empty());
    EXPECT_EQ(stored(progress::air_strike_count), 0);
    EXPECT_EQ(stored(progress::medic_pack_count), 0);
}

}  // namespace
}  // namespace game
