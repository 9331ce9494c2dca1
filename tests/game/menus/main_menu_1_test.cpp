// The shipped main menu: the opening panel by stored state, seeding, the banner, the toggles and
// the slider, the panel handlers and the exit question.
#include "game/menus/main_menu_1.h"

#include <cmath>
#include <limits>

#include "engine/services/platform.h"
#include "engine/services/settings.h"
#include "engine/world/ui/slider.h"
#include "game/audio/GameManager1.h"
#include "game/level/GameManager.h"
#include "game/menus/menu_scene.h"
#include "game/menus/preloadingscene.h"
#include "game/weapon/MouseLook.h"

namespace game::test {
namespace {

using MainMenu = MenuScene;

// The panels that compete to be the opening one. Each case expects exactly one of them shown, so a
// second panel left open also fails.
constexpr const char* kPanels[] = {"/Menu/MainPanel", "/Menu/Languages", "/Menu/LevelSelection", "/Menu/Settings",
                                   "/Menu/MissionSelection"};

TEST_F(MainMenu, OpeningPanelFollowsTheStoredState) {
    // writes_language tells whether the menu itself must store a language. In the plain Pakistan
    // case the main panel opens and the key stays absent.
    struct Case {
        const char* name;
        bool first_time, language, pakistan, ignore_country, weapon_selection;
        const char* open;
        bool writes_language;
    };
    const Case cases[] = {
        {"fresh store", false, false, false, false, false, "/Menu/Languages", true},
        {"returning player", true, true, false, false, false, "/Menu/MainPanel", false},
        {"menu seen, no language yet", true, false, false, false, false, "/Menu/Languages", true},
        {"back from a level", true, true, false, false, true, "/Menu/LevelSelection", false},
        {"stored country Pakistan", false, false, true, false, false, "/Menu/MainPanel", false},
        {"Pakistan, country ignored", false, false, true, true, false, "/Menu/Languages", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store's directory is emptied before the relaunch, so the new engine starts without
        // keys from the previous case.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        relaunch();
        bv::Settings& s = engine->settings();
        if (c.first_time) s.set_int("first_time", 1);
        if (c.language) s.set_int("language_selected", 2);
        if (c.pakistan) s.set_string("which_country", "Pakistan");
        // Both flags are static and do not live in the store, so wiping the directory does not
        // reset them; every case sets them explicitly.
        preloadingscene::ignore_country = c.ignore_country;
        GameManager1::make_weapon_selection = c.weapon_selection;
        load("main_menu");
        step();
        for (const char* panel : kPanels) EXPECT_EQ(shown(panel), std::string(panel) == c.open) << panel;
        // The request to open the level selection is good for one menu load. If it stayed set, the
        // next visit would open there again.
        EXPECT_FALSE(GameManager1::make_weapon_selection);
        EXPECT_EQ(s.has_key("language_selected"), c.language || c.writes_language);
        if (c.writes_language) EXPECT_EQ(s.get_int("language_selected"), 1);
        EXPECT_EQ(s.get_int("first_time"), 1);
    }
}

// A stored zero counts as present: air_strike_count stays 0 and is not topped up, while the absent
// medic count becomes 2.
TEST_F(MainMenu, SeedsMissingKeysOnlyAndAsksForTheBottomBanner) {
    engine->settings().set_int("total_coins", 500);
    engine->settings().set_int("air_strike_count", 0);
    load("main_menu");
    step();
    bv::Settings& s = engine->settings();
    EXPECT_EQ(s.get_int("total_coins"), 500);
    EXPECT_EQ(s.get_int("air_strike_count"), 0);
    EXPECT_EQ(s.get_int("medic_pack_count"), 2);
    EXPECT_EQ(s.get_int("armour_selected"), -1);
    EXPECT_EQ(s.get_int("tutorial"), 0);
    EXPECT_EQ(s.get_int("levels_unlocked"), 1);
    for (const char* key : {"stars_value1", "stars_value2", "stars_value3"})
        EXPECT_EQ(s.get_string(key), std::string(61, '0'));
    // The facade answers the request with the house banner, since no network banner is ready.
    std::vector<bv::Json> banners;
    // The full list of calls fixes their number and order, while the separate banner list keeps
    // the details of the request for checking.
    std::vector<std::string> calls;
    for (const bv::Json& line : engine->trace().of_kind("ad")) {
        calls.push_back(line["call"].get<std::string>());
        if (line["call"] == "show_banner") banners.push_back(line);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"show_banner", "show_custom_banner"}));
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]["call"], "show_banner");
    EXPECT_EQ(banners[0]["position"], "bottom");
    EXPECT_EQ(banners[0]["size"], "smart");
    EXPECT_EQ(bv::platform(*engine).target_frame_rate(), 60);
    EXPECT_EQ(bv::platform(*engine).sleep_timeout(), bv::Platform::kNeverSleep);
}

// Starts on the main panel, as for a returning player who has already chosen English.
class OpenMenu : public MenuScene {
protected:
    OpenMenu() {
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        load("main_menu");
        step();
    }
    [[nodiscard]] main_menu_1& menu() const { return *object("/Menu").get_component<main_menu_1>(); }
    // Counts since the start of the trace, so a test compares the figure before and after a press.
    // Lines without a name read as empty and are not counted.
    [[nodiscard]] int clicks() {
        int n = 0;
        for (const bv::Json& m : engine->trace().of_kind("message"))
            if (m.value("name", "") == "Click") ++n;
        return n;
    }
};

// The stored value says whether the channel is muted, so "yes" goes with a true flag and the label
// OFF. Each toggle is pressed twice to prove the way back, and each press must send exactly one
// Click.
TEST_F(OpenMenu, MusicAndSoundTogglesWriteTheirKeysAndShowTheirState) {
    press("/Menu/MainPanel/Settings");
    ASSERT_TRUE(shown("/Menu/Settings"));
    EXPECT_EQ(text("/Menu/Settings/Box/MusicToggle/Label"), "ON");
    struct Case {
        const char* toggle;
        const char* key;
        bool* flag;
    };
    for (const Case& c : {Case{"/Menu/Settings/Box/MusicToggle", "Music", &GameManager1::isMusicMute},
                          Case{"/Menu/Settings/Box/SoundToggle", "Audio", &GameManager1::isSoundMute}}) {
        SCOPED_TRACE(c.key);
        const int before = clicks();
        press(c.toggle);
        EXPECT_EQ(engine->settings().get_string(c.key), "yes");
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(text(std::string(c.toggle) + "/Label"), "OFF");
        EXPECT_EQ(clicks(), before + 1);
        press(c.toggle);
        EXPECT_EQ(engine->settings().get_string(c.key), "no");
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(text(std::string(c.toggle) + "/Label"), "ON");
    }
    // Each toggle shows its own setting: music still on while sound is off.
    press("/Menu/Settings/Box/SoundToggle");
    EXPECT_EQ(text("/Menu/Settings/Box/MusicToggle/Label"), "ON");
    EXPECT_EQ(text("/Menu/Settings/Box/SoundToggle/Label"), "OFF");
}

// The slider runs from 0 to 1 and the sensitivity is twice its position, held between 0.1 and 2.
// Thus 0.3 stores 0.6, while 0.02 would give 0.04, is raised to 0.1, and pushes the handle back to
// 0.05.
TEST_F(OpenMenu, SliderWritesSensitivityAndTheTouchLookFollows) {
    press("/Menu/MainPanel/Settings");
    bv::Slider& slider = *object("/Menu/Settings/Box/Sensitivity").get_component<bv::Slider>();
    EXPECT_FLOAT_EQ(slider.value, 0.5f);  // "sen_value" 1.0 written by the slider on a store without it
    struct Case {
        float position, stored, snapped;
    };
    for (const Case& c : {Case{0.02f, 0.1f, 0.05f}, Case{0.3f, 0.6f, 0.3f}, Case{1.0f, 2.0f, 1.0f}}) {
        SCOPED_TRACE(c.position);
        send("/Menu/Settings/Box/Sensitivity", "set_value", c.position);
        EXPECT_FLOAT_EQ(engine->settings().get_float("sen_value"), c.stored);
        EXPECT_FLOAT_EQ(slider.value, c.snapped);
        EXPECT_FLOAT_EQ(MouseLook::sensitivity, c.stored);
    }
    // A drag across the slider moves it too: the track spans x 390..890, 330 up from the bottom.
    touch("down", 400.0f, 330.0f);
    step();
    touch("move", 890.0f, 330.0f);
    step();
    touch("up", 890.0f, 330.0f);
    step();
    EXPECT_GT(engine->settings().get_float("sen_value"), 1.5f);
    EXPECT_FLOAT_EQ(MouseLook::sensitivity, engine->settings().get_float("sen_value"));
}

// Reading limits the value to 0.1 to 2, infinities included: 5 becomes 2 and -1 becomes 0.1. NaN
// belongs to neither end and reads as 0.5. The slider must show half of the limited value, for
// example 0.25 for 0.5.
TEST_F(MainMenu, StoredSensitivityIsClampedWhenRead) {
    struct Case {
        float stored, look;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{0.5f, 0.5f}, Case{5.0f, 2.0f}, Case{-1.0f, 0.1f}, Case{0.0f, 0.1f}, Case{inf, 2.0f},
                          Case{-inf, 0.1f}, Case{std::nanf(""), 0.5f}}) {
        SCOPED_TRACE(c.stored);
        // The bad value is written before the menu loads, so it is met on the reading path and not
        // corrected by the slider's own handler.
        relaunch();
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        engine->settings().set_float("sen_value", c.stored);
        load("main_menu");
        step();
        press("/Menu/MainPanel/Settings");
        EXPECT_FLOAT_EQ(MouseLook::sensitivity, c.look);
        EXPECT_FLOAT_EQ(object("/Menu/Settings/Box/Sensitivity").get_component<bv::Slider>()->value, c.look * 0.5f);
    }
}

TEST_F(OpenMenu, PanelsAndLevelNumbers) {
    press("/Menu/MainPanel/Play");
    EXPECT_TRUE(shown("/Menu/MissionSelection"));
    EXPECT_FALSE(shown("/Menu/MainPanel"));
    EXPECT_FALSE(shown("/Menu/Backdrop/Rings"));
    press("/Menu/MissionSelection/Back");
    EXPECT_TRUE(shown("/Menu/MainPanel"));

    // Missions count from 0, buttons from 1, with thirty levels a mission: level = mission * 30 +
    // button. Mission 1 button 1 gives 31, and mission 2 button 30 gives 90.
    struct Case {
        int mission, button, level;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 31}, Case{2, 30, 90}}) {
        send("/Menu", "mission_btn_pressed", c.mission);
        EXPECT_TRUE(shown("/Menu/LevelSelection"));
        send("/Menu", "level_btn_pressed", c.button);
        EXPECT_EQ(GameManager::level_no, c.level);
        EXPECT_TRUE(shown("/Menu/WeaponSelection"));
        EXPECT_FALSE(shown("/Menu/LevelSelection"));
        // Leaves the weapon selection, so that the next case has to open it anew.
        press("/Menu/WeaponSelection/Box/Back");
    }
}

// The unlock count is raised after the menu has loaded, so the level list must take it into
// account when it is opened, not just at load.
TEST_F(OpenMenu, ChosenLevelStartsThroughTheLoadingScreen) {
    engine->settings().set_int("levels_unlocked", 4);
    press("/Menu/MainPanel/Play");
    press("/Menu/MissionSelection/Mission1/Open");
    press("/Menu/LevelSelection/List/Level04/Open");
    press("/Menu/WeaponSelection/Box/Play");
    EXPECT_EQ(GameManager::level_no, 4);
    EXPECT_TRUE(shown("/Menu/Loading"));
    // An assertion, not an expectation: if the level never loads, reading its HUD text below would
    // look for an object that is not there.
    ASSERT_GT(step_until_scene("1", 60), 0);
    step();
    EXPECT_EQ(text("/HUD/StartPanel/Box/LevelText"), "4");
}

// A stored -1 stands for a question not yet answered. The first exit must ask without quitting.
// The second, sent without an answer, must quit even though the stored value is still undecided.
TEST_F(OpenMenu, ExitAsksToRateOnceThenQuits) {
    engine->settings().set_int("yes_no_rate_us", -1);
    press("/Menu/MainPanel/Exit");
    EXPECT_TRUE(shown("/Menu/ExitPanel"));
    press("/Menu/ExitPanel/Box/Exit");
    EXPECT_TRUE(shown("/Menu/WantToRate"));
    EXPECT_FALSE(bv::platform(*engine).quit_requested());
    // Asked once this visit: the next exit quits.
    send("/Menu", "exit_rate");
    EXPECT_TRUE(bv::platform(*engine).quit_requested());
}

TEST_F(OpenMenu, RateAnswersAreStored) {
    struct Case {
        const char* button;
        int stored;
        bool quits, popup;
    };
    // The order of the cases matters: the lines after the loop go on with the state that Yes
    // leaves behind, a stored 1 and no quit request yet. With No last, the engine would already
    // have been told to quit.
    for (const Case& c :
         {Case{"/Menu/WantToRate/Box/No", 0, true, false}, Case{"/Menu/WantToRate/Box/Yes", 1, false, true}}) {
        SCOPED_TRACE(c.button);
        // The answer and the quit request of one case would carry into the next, so each starts
        // with a new engine and the question set back to -1.
        relaunch();
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        engine->settings().set_int("yes_no_rate_us", -1);
        load("main_menu");
        step();
        send("/Menu", "exit_rate");
        press(c.button);
        EXPECT_EQ(engine->settings().get_int("yes_no_rate_us"), c.stored);
        EXPECT_EQ(bv::platform(*engine).quit_requested(), c.quits);
        EXPECT_EQ(shown("/Menu/RatePanel"), c.popup);
        EXPECT_FALSE(shown("/Menu/WantToRate"));
    }
    // Agreed once: every later exit shows the popup first, whose close quits.
    send("/Menu", "exit_rate");
    // The popup must be open before its close button is pressed, since here it is the closing that
    // asks the platform to quit, not the exit message itself.
    EXPECT_TRUE(shown("/Menu/RatePanel"));
    press("/Menu/RatePanel/Box/Close");
    EXPECT_TRUE(bv::platform(*engine).quit_requested());
}

}  // namespace
}  // namespace game::test
