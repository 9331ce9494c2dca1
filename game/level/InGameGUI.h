// The level HUD on the object tagged "ingamegui": score, bullets, time and health, the win and
// loss rules (ending the level through GameManager on the same object), pause and resume, and
// the end of the level: coins ("total_coins"), unlocks ("levels_unlocked"), milestone rewards,
// the results or failed panel, rate and share prompts, coin doubling and the leave buttons.
// `Mode` tells every other level component whether play is on (0).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/level/GameManager.h"
#include "game/level/array_start_pos.h"
#include "game/level/time_controller.h"

namespace bv {
class Text;
}

namespace game {

// Minutes and seconds "MM:SS" of a time in seconds, rounded to the nearest second (89.97 s reads
// 01:30, 59.8 s reads 01:00); negative times read 00:00.
[[nodiscard]] std::string format_time(float seconds);

class store_selection;

class InGameGUI : public bv::Component {
    BV_COMPONENT(InGameGUI)

    static int coins_total;
    static int rate_us_iterator;
    static int ads_counter;

    // Values of `Mode`.
    static constexpr int kModeStartPanel = -1;
    static constexpr int kModePlaying = 0;
    static constexpr int kModePaused = 1;
    static constexpr int kModeEnded = 2;

    void awake() override;
    void start() override;

    // Play.
    void update_gui();
    void bullet_shooted();
    void add_score(int score_to_add);
    bv::Routine bullet_add_anim(int n);
    void check_game_condition();
    void check_targets_remain();
    void update_time_gui();
    void health_changes(int overall_damage);
    bv::Routine permit_to_fire();
    void paused_btn_pressed();
    void resume_pressed();
    void Show_Banner();
    void Hide_Banner();
    void show_ad_without_date_checker(std::string ad_is);
    void show_ad_with_date_checker(std::string ad_is);

    // End of the level.
    void game_is_ended(bool status);
    void make_game_end_mode();
    void calculate_scores();
    void oprn_rate_check();
    void check_is_heyzap_avail();
    bv::Routine show_reward(int medi_kit_rewarded, int air_strike_rewarded);
    void next_button_pressed();
    void restart_btn_pressed();
    void home_btn_pressed();
    void start_play();
    void buy_button_pressed();
    void rate_us_pressed();
    void yes_or_no(int temp);
    void reward_okay_pressed();
    void share_game();
    void simple_share();
    void share_close_btn();
    void ok_pressed_doubled();
    void ok_pressed_share_added_coins();
    void added_coins_panel_ok_button();
    void nec_panel_true();
    void remove_ads();
    void show_ads();
    void reward_video_add_coins();
    void share_add_coins();

    // Consumables: the counts come from the store_item_controller on `store_controller`.
    void set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value);
    void refresh_values();
    void air_strike_pressed();
    void medi_kit_pressed();

    bv::Ref<bv::GameObject> score_text_obj;
    bv::Ref<bv::GameObject> time_add_text_obj;
    bv::Ref<bv::GameObject> bullet_add_text_obj;
    float native_width = 1280.0f;
    float native_height = 800.0f;
    bool is_game_ended = false;
    bool game_status = false;
    int heli_destroyed = 0;
    int player_health = 100;
    int level_no = 0;
    int total_air_strikes = 0;
    int total_shields = 0;
    int total_medic_packs = 0;
    bv::Ref<bv::GameObject> store_controller;  // the consumable controller's object
    int shield_value = 0;
    bv::Ref<store_selection> store_script;  // the store, when it sits on the HUD's own object
    int last_saved_missile_count = 0;
    int store_random_help_index = 0;
    bv::Ref<bv::GameObject> ads_obj;
    bool loading = false;
    bv::Ref<GameManager> manager_script;
    bv::Ref<array_start_pos> env_meta_script;
    int total_bullets = 0;
    int add_bullets = 0;
    int req_add_bullets = 0;
    int bullet_remaining = 0;
    int total_score_req = 0;
    int current_score = 0;
    int req_more_than = 0;
    int current_more_than = 0;
    int see_more_than_this = 0;
    bv::Ref<time_controller> time_script;
    float time_remain = 0.0f;
    float time_remain_for_shoot = 0.0f;
    bv::Ref<bv::Text> score_reqscore_text;
    bv::Ref<bv::Text> add_bullets_text;
    bv::Ref<bv::Text> remain_bullets_text;
    bv::Ref<bv::Text> time_remain_text;
    bv::Ref<bv::Text> time_remain_text_for_shoot;
    bv::Ref<bv::GameObject> shoot_btn;
    bv::Ref<bv::GameObject> adv_obj;
    bv::Ref<bv::GameObject> rocket_launcher_obj;
    int total_level_rockets = 0;
    int Mode = 0;
    int rocket_remaining = 0;
    bool should_show_crosshair = false;
    bool red_cross_hair = false;
    bool can_fire = false;
    int total_coins = 0;
    bool should_show_rate_us = false;
    bv::Ref<bv::GameObject> loading_obj;
    bv::Ref<bv::GameObject> nec_panel;
    bv::Ref<bv::GameObject> store_panel;
    bv::Ref<bv::GameObject> ingame_penel;
    bv::Ref<bv::GameObject> pause_panel;
    bv::Ref<bv::GameObject> level_success_panel;
    bv::Ref<bv::GameObject> level_fail_panel;
    bv::Ref<bv::GameObject> rate_us_panel;
    bv::Ref<bv::GameObject> rate_us_check;
    bv::Ref<bv::GameObject> reward_panel;
    bv::Ref<bv::GameObject> share_us_panel;
    bv::Ref<bv::GameObject> doubled_panel;
    bv::Ref<bv::GameObject> added_coins_panel;
    bv::Ref<bv::GameObject> share_added_coins;
    bv::Ref<bv::Text> double_coins_text;
    bv::Ref<bv::Text> air_strike_count;
    bv::Ref<bv::Text> medi_kit_count;
    bv::Ref<bv::Text> health_value_count;
    bv::Ref<bv::Text> enemies_killed_count;
    bv::Ref<bv::Text> armour_value_count;
    bv::Ref<bv::Text> game_end_total_coins;
    bv::Ref<bv::Text> item_1_reward;
    bv::Ref<bv::Text> item_2_reward;
    bv::Ref<bv::GameObject> medic_btn;

private:
    // Writes the outcome and pulls the level's end trigger (which acts once).
    void end_level(bool won);
    void show_loading(const std::string& message, const std::string& scene);
    // The in-level store, returning to the HUD when closed.
    void open_store_from_hud();
};

}  // namespace game
