// The main menu on the menu scene's root: picks the opening panel (language list on a first
// visit, level selection when coming back from a level, else the main panel), seeds missing
// progress keys, asks the ad service for the bottom banner and carries every button handler:
// panels, music and sound toggles ("Music", "Audio"), language ("language_selected"), links,
// share, store, remove ads and the exit question ("yes_no_rate_us"), where quitting ends the
// program. Buttons send "Click" to the main camera's object.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class main_menu_1 : public bv::Component {
    BV_COMPONENT(main_menu_1)

    static int mission_no;
    static int levels_in_mission;

    bool isMusicMute = false;
    bool isSoundMute = false;
    bv::Ref<bv::GameObject> store_panel;
    bv::Ref<bv::GameObject> level_selection_panel;
    bv::Ref<bv::GameObject> setting_menu_panel;
    bv::Ref<bv::GameObject> main_menu_panel;
    bv::Ref<bv::GameObject> mission_selection_panel;
    bv::Ref<bv::GameObject> Weapon_Selection;
    bv::Ref<bv::GameObject> rate_us_panel;
    bv::Ref<bv::GameObject> want_to_rate;
    bv::Ref<bv::GameObject> languages_panel;
    bv::Ref<bv::GameObject> share_panel;
    bv::Ref<bv::GameObject> nec_panel;
    int level_no = 0;
    int levels_unlocked = 1;
    bv::Ref<bv::GameObject> ads_obj;
    bool once = false;
    bool first_time = false;
    bv::Ref<bv::GameObject> env_obj;
    std::vector<bv::Ref<bv::GameObject>> objs_to_disable;

    void awake() override;
    void start() override;

    void play_btn_presssed();
    void setting_btn_pressed();
    void back_of_setting_pressed();
    void mission_btn_pressed(int mission);
    void back_of_mission_pressed();
    void level_btn_pressed(int level);
    void back_of_level_selection_pressed();
    // The clicked toggle button comes as the argument; without one the toggle still changes.
    void music_clicked(const bv::Arg& button);
    void sound_clicked(const bv::Arg& button);
    void language_change();
    void language_selection_panel(int language);
    void rate_us_btn_pressed();
    void more_game_pressed();
    void open_more_games1();
    void privacy_btn();
    void share_game();
    void store_open();
    void nec_panel_true();
    void remove_ads();
    void exit();
    void exit_rate();
    void yes_or_no(int answer);
    void show_pop_up();
    void close_main_menu_pressed();
    void Show_Banner();
    void Hide_Banner();
    void show_ads();

private:
    void click();
    void open_link(const char* name);
    void hide_decorations();
};

}  // namespace game
