/*
 * Runs the HUD of a level from first shot to payout. start copies the goals from the level record;
 * shots, scores and the clock then update the figures and call end_level when the outcome is
 * known. That goes through the GameManager on the same object, whose delayed "game_is_ended"
 * message comes back here and runs calculate_scores once. Coins, unlocks and consumables are kept
 * in the settings, while GameManager::level_no carries the chosen level into the next scene. The
 * remaining handlers switch panels or pass requests on to the store, ads and loading objects.
 */
#include "game/level/InGameGUI.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/saturate.h"
#include "engine/services/ad_service.h"
#include "engine/services/platform.h"
#include "engine/services/url_opener.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/text.h"
#include "game/audio/GameManager1.h"
#include "game/level/level_success.h"
#include "game/level/scene_lookup.h"
#include "game/level/store_item_controller.h"
#include "game/progression/progress_keys.h"
#include "game/store/store_selection.h"
#include "game/weapon/ring_score.h"

namespace game {

// Static, so these values last across scene loads within one run, unlike the fields of the
// component.
int InGameGUI::coins_total = 0;
int InGameGUI::rate_us_iterator = 1;
int InGameGUI::ads_counter = 0;

namespace {

// The row {22, 2, 1} pays two medic kits and one air strike when the unlocked count goes from 22
// to 23.
struct MilestoneReward {
    int unlocked_before;
    int medic_kits;
    int air_strikes;
};

// Paid when the level that raises "levels_unlocked" from `unlocked_before` is won.
constexpr std::array<MilestoneReward, 6> kMilestones{
    {{3, 1, 1}, {5, 1, 2}, {13, 1, 2}, {22, 2, 1}, {31, 1, 3}, {45, 1, 1}}};

constexpr int kShareReward = 100;
constexpr bv::Color kTimeWarningColor{1.0f, 0.0f, 0.0f, 1.0f};

// The stored purse stops at the largest int rather than wrapping negative.
void add_coins(bv::Settings& settings, int coins) {
    settings.set_int(progress::total_coins, bv::saturating_add(settings.get_int(progress::total_coins), coins));
}

}  // namespace

// 125.4 s rounds to 125 and reads "02:05". Zero, negative, infinite and NaN times read "00:00",
// and from 100 minutes on the minutes simply take a third digit.
std::string format_time(float seconds) {
    // Rounding the whole time first keeps a remainder of 59.6 s from reading ":60".
    const long total = std::isfinite(seconds) && seconds > 0.0f ? std::lround(seconds) : 0L;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", total / 60, total % 60);
    return text;
}

BV_DEFINE_COMPONENT(InGameGUI)

void InGameGUI::describe(bv::Describe<InGameGUI>& d) {
    d.static_field("coins_total", &InGameGUI::coins_total);
    d.static_field("rate_us_iterator", &InGameGUI::rate_us_iterator);
    d.static_field("ads_counter", &InGameGUI::ads_counter);

    d.field("score_text_obj", &InGameGUI::score_text_obj);
    d.field("time_add_text_obj", &InGameGUI::time_add_text_obj);
    d.field("bullet_add_text_obj", &InGameGUI::bullet_add_text_obj);
    d.field("native_width", &InGameGUI::native_width);
    d.field("native_height", &InGameGUI::native_height);
    d.field("is_game_ended", &InGameGUI::is_game_ended);
    d.field("game_status", &InGameGUI::game_status);
    d.field("heli_destroyed", &InGameGUI::heli_destroyed);
    d.field("player_health", &InGameGUI::player_health);
    d.field("level_no", &InGameGUI::level_no);
    d.field("total_air_strikes", &InGameGUI::total_air_strikes);
    d.field("total_shields", &InGameGUI::total_shields);
    d.field("total_medic_packs", &InGameGUI::total_medic_packs);
    d.field("store_controller", &InGameGUI::store_controller);
    d.field("shield_value", &InGameGUI::shield_value);
    d.field("store_script", &InGameGUI::store_script);
    d.field("last_saved_missile_count", &InGameGUI::last_saved_missile_count);
    d.field("store_random_help_index", &InGameGUI::store_random_help_index);
    d.field("ads_obj", &InGameGUI::ads_obj);
    d.field("loading", &InGameGUI::loading);
    d.field("manager_script", &InGameGUI::manager_script);
    d.field("env_meta_script", &InGameGUI::env_meta_script);
    d.field("total_bullets", &InGameGUI::total_bullets);
    d.field("add_bullets", &InGameGUI::add_bullets);
    d.field("req_add_bullets", &InGameGUI::req_add_bullets);
    d.field("bullet_remaining", &InGameGUI::bullet_remaining);
    d.field("total_score_req", &InGameGUI::total_score_req);
    d.field("current_score", &InGameGUI::current_score);
    d.field("req_more_than", &InGameGUI::req_more_than);
    d.field("current_more_than", &InGameGUI::current_more_than);
    d.field("see_more_than_this", &InGameGUI::see_more_than_this);
    d.field("time_script", &InGameGUI::time_script);
    d.field("time_remain", &InGameGUI::time_remain);
    d.field("time_remain_for_shoot", &InGameGUI::time_remain_for_shoot);
    d.field("score_reqscore_text", &InGameGUI::score_reqscore_text);
    d.field("add_bullets_text", &InGameGUI::add_bullets_text);
    d.field("remain_bullets_text", &InGameGUI::remain_bullets_text);
    d.field("time_remain_text", &InGameGUI::time_remain_text);
    d.field("time_remain_text_for_shoot", &InGameGUI::time_remain_text_for_shoot);
    d.field("shoot_btn", &InGameGUI::shoot_btn);
    d.field("adv_obj", &InGameGUI::adv_obj);
    d.field("rocket_launcher_obj", &InGameGUI::rocket_launcher_obj);
    d.field("total_level_rockets", &InGameGUI::total_level_rockets);
    d.field("Mode", &InGameGUI::Mode);
    d.field("rocket_remaining", &InGameGUI::rocket_remaining);
    d.field("should_show_crosshair", &InGameGUI::should_show_crosshair);
    d.field("red_cross_hair", &InGameGUI::red_cross_hair);
    d.field("can_fire", &InGameGUI::can_fire);
    d.field("total_coins", &InGameGUI::total_coins);
    d.field("should_show_rate_us", &InGameGUI::should_show_rate_us);
    d.field("loading_obj", &InGameGUI::loading_obj);
    d.field("nec_panel", &InGameGUI::nec_panel);
    d.field("store_panel", &InGameGUI::store_panel);
    d.field("ingame_penel", &InGameGUI::ingame_penel);
    d.field("pause_panel", &InGameGUI::pause_panel);
    d.field("level_success_panel", &InGameGUI::level_success_panel);
    d.field("level_fail_panel", &InGameGUI::level_fail_panel);
    d.field("rate_us_panel", &InGameGUI::rate_us_panel);
    d.field("rate_us_check", &InGameGUI::rate_us_check);
    d.field("reward_panel", &InGameGUI::reward_panel);
    d.field("share_us_panel", &InGameGUI::share_us_panel);
    d.field("doubled_panel", &InGameGUI::doubled_panel);
    d.field("added_coins_panel", &InGameGUI::added_coins_panel);
    d.field("share_added_coins", &InGameGUI::share_added_coins);
    d.field("double_coins_text", &InGameGUI::double_coins_text);
    d.field("air_strike_count", &InGameGUI::air_strike_count);
    d.field("medi_kit_count", &InGameGUI::medi_kit_count);
    d.field("health_value_count", &InGameGUI::health_value_count);
    d.field("enemies_killed_count", &InGameGUI::enemies_killed_count);
    d.field("armour_value_count", &InGameGUI::armour_value_count);
    d.field("game_end_total_coins", &InGameGUI::game_end_total_coins);
    d.field("item_1_reward", &InGameGUI::item_1_reward);
    d.field("item_2_reward", &InGameGUI::item_2_reward);
    d.field("medic_btn", &InGameGUI::medic_btn);

    // These strings are how the methods are reached by name: invoke uses "make_game_end_mode" and
    // "check_targets_remain", and the player's object sends "health_changes". A renamed string has
    // to change at its senders too.
    d.message<&InGameGUI::update_gui>("update_gui");
    d.message<&InGameGUI::bullet_shooted>("bullet_shooted");
    d.message<&InGameGUI::add_score>("add_score");
    d.message<&InGameGUI::bullet_add_anim>("bullet_add_anim");
    d.message<&InGameGUI::check_game_condition>("check_game_condition");
    d.message<&InGameGUI::check_targets_remain>("check_targets_remain");
    d.message<&InGameGUI::update_time_gui>("update_time_gui");
    d.message<&InGameGUI::health_changes>("health_changes");
    d.message<&InGameGUI::permit_to_fire>("permit_to_fire");
    d.message<&InGameGUI::paused_btn_pressed>("paused_btn_pressed");
    d.message<&InGameGUI::resume_pressed>("resume_pressed");
    d.message<&InGameGUI::Show_Banner>("Show_Banner");
    d.message<&InGameGUI::Hide_Banner>("Hide_Banner");
    d.message<&InGameGUI::show_ad_without_date_checker>("show_ad_without_date_checker");
    d.message<&InGameGUI::show_ad_with_date_checker>("show_ad_with_date_checker");
    d.message<&InGameGUI::game_is_ended>("game_is_ended");
    d.message<&InGameGUI::make_game_end_mode>("make_game_end_mode");
    d.message<&InGameGUI::calculate_scores>("calculate_scores");
    d.message<&InGameGUI::oprn_rate_check>("oprn_rate_check");
    d.message<&InGameGUI::check_is_heyzap_avail>("check_is_heyzap_avail");
    d.message<&InGameGUI::next_button_pressed>("next_button_pressed");
    d.message<&InGameGUI::restart_btn_pressed>("restart_btn_pressed");
    d.message<&InGameGUI::home_btn_pressed>("home_btn_pressed");
    d.message<&InGameGUI::start_play>("start_play");
    d.message<&InGameGUI::buy_button_pressed>("buy_button_pressed");
    d.message<&InGameGUI::rate_us_pressed>("rate_us_pressed");
    d.message<&InGameGUI::yes_or_no>("yes_or_no");
    d.message<&InGameGUI::reward_okay_pressed>("reward_okay_pressed");
    d.message<&InGameGUI::share_game>("share_game");
    d.message<&InGameGUI::simple_share>("simple_share");
    d.message<&InGameGUI::share_close_btn>("share_close_btn");
    d.message<&InGameGUI::ok_pressed_doubled>("ok_pressed_doubled");
    d.message<&InGameGUI::ok_pressed_share_added_coins>("ok_pressed_share_added_coins");
    d.message<&InGameGUI::added_coins_panel_ok_button>("added_coins_panel_ok_button");
    d.message<&InGameGUI::nec_panel_true>("nec_panel_true");
    d.message<&InGameGUI::remove_ads>("remove_ads");
    d.message<&InGameGUI::show_ads>("show_ads");
    d.message<&InGameGUI::reward_video_add_coins>("reward_video_add_coins");
    d.message<&InGameGUI::share_add_coins>("share_add_coins");
    d.message<&InGameGUI::refresh_values>("refresh_values");
    d.message<&InGameGUI::air_strike_pressed>("air_strike_pressed");
    d.message<&InGameGUI::medi_kit_pressed>("medi_kit_pressed");
}

void InGameGUI::awake() {
    Mode = kModePlaying;
    player_health = 100;
    bv::platform(engine()).set_sleep_timeout(bv::Platform::kNeverSleep);
}

void InGameGUI::start() {
    bv::Engine& e = engine();
    time_script = e.find_object_of_type<time_controller>();
    store_script = get_component<store_selection>();
    level_no = GameManager::level_no;

    // A reference set in content is replaced only when the tag lookup finds an object.
    if (bv::GameObject* o = e.find_with_tag("store_item_controller")) store_controller = o;
    last_saved_missile_count = e.settings().get_int(progress::saved_missiles, 0);
    can_fire = false;
    red_cross_hair = false;
    if (bv::GameObject* o = e.find_with_tag("ads_obj")) ads_obj = o;

    progress::seed_int(e.settings(), progress::video_watched, progress::fresh::video_watched);
    // Zero damage sets the labels to 100 health and 0 armour.
    health_changes(0);

    if (bv::GameObject* env = e.find_with_tag("env")) env_meta_script = env->get_component<array_start_pos>();
    manager_script = get_component<GameManager>();
    // The goals are copied once, so a later change to the record does not reach this level.
    // star_time is the exception: calculate_scores reads it from the record at the end.
    if (const array_start_pos* record = env_meta_script.get()) {
        total_score_req = record->require_score;
        total_bullets = bullet_remaining = record->total_bullets;
        req_more_than = record->more_than_rings;
        see_more_than_this = record->more_than_value;
        req_add_bullets = record->save_bullets;
        time_remain = record->total_time;
    } else {
        bv::log_error("InGameGUI: no level record (object tagged \"env\" with array_start_pos); goals stay 0");
    }
    add_bullets = 0;
    current_more_than = 0;
    current_score = 0;
    // Comes after the counters are reset and the goals copied, because the labels are built from
    // both.
    update_gui();
}

void InGameGUI::update_gui() {
    set_label(add_bullets_text, std::to_string(add_bullets));
    set_label(score_reqscore_text, std::to_string(current_score) + "/" + std::to_string(total_score_req));
    set_label(remain_bullets_text, std::to_string(bullet_remaining));
}

void InGameGUI::bullet_shooted() {
    if (is_game_ended) return;
    bullet_remaining = bv::saturating_sub(bullet_remaining, 1);
    // Running out hides the button and nothing more; whether the level is lost is left to the
    // checks that call end_level.
    if (bullet_remaining <= 0) set_shown(shoot_btn, false);
    // Checked 0.3 s later rather than at once, so points that this shot brings in within that time
    // are counted first.
    invoke("check_targets_remain", 0.3f);
    update_gui();
}

void InGameGUI::add_score(int score_to_add) {
    // is_game_ended turns true only when the report arrives, 0.4 s after the end is triggered.
    // Until then further hits still add to the score and so to the coins.
    if (is_game_ended) return;
    const int s = score_to_add;
    if (bv::GameObject* text = score_text_obj.get()) {
        text->set_active(true);
        send_to(*text, "set_text", s);
    }
    current_score = bv::saturating_add(current_score, s);
    // The limit itself counts: with see_more_than_this at 9, hits of 9 and 10 are counted and a
    // hit of 8 is not.
    if (s >= see_more_than_this) current_more_than = bv::saturating_add(current_more_than, 1);

    // Bonus bullets count towards the bullet star and the coins, never towards bullets left.
    if (const rings::Bonus* bonus = rings::bonus_for(s)) {
        add_bullets = bv::saturating_add(add_bullets, bonus->bullets);
        // The number shown comes from its own table entry and need not equal the bullets just
        // added; zero shows no animation.
        if (bonus->bullets_shown > 0) start_routine(bullet_add_anim(bonus->bullets_shown));
        if (bv::GameObject* text = time_add_text_obj.get()) {
            text->set_active(true);
            send_to(*text, "set_added_text", bonus->bonus_text);
        }
    }

    check_game_condition();
    update_gui();
}

bv::Routine InGameGUI::bullet_add_anim(int n) {
    co_await bv::seconds(0.3);
    // Fetched after the wait, as the text object may have gone in the meantime.
    if (bv::GameObject* text = bullet_add_text_obj.get()) {
        text->set_active(true);
        send_to(*text, "set_added_text", n);
    }
}

// Writes the outcome before the trigger, because call_game_end picks its voice line from it. Later
// calls change only the outcome that the pending report will read. Without a GameManager the level
// does not end from here.
void InGameGUI::end_level(bool won) {
    GameManager* manager = manager_script.get();
    if (!manager) return;
    manager->is_game_status = won;
    manager->call_game_end();
}

void InGameGUI::check_game_condition() {
    // In 64 bits: the goal and the score may sit at opposite ends of int.
    const std::int64_t d = static_cast<std::int64_t>(total_score_req) - current_score;
    // The loss test below compares the missing points with ten points for each bullet left. With a
    // goal of 100, a score of 65 and 3 bullets, d is 35: 35 / 10 = 3 reaches b and 5 points are
    // left over, so the level is lost. With d at 30 three tens are still enough.
    const std::int64_t b = bullet_remaining;
    // Every check that holds pulls the trigger; the outcome reported is the last one written.
    if (d / 10 >= b && d % 10 >= 1) end_level(false);
    // With no bullets left the score alone decides, and a score equal to the goal is a win.
    if (b <= 0) end_level(current_score >= total_score_req);
    // A reached goal makes d zero or negative, so d % 10 cannot be 1 or more and the first test
    // above cannot report a loss for a won level.
    if (current_score >= total_score_req) end_level(true);
}

void InGameGUI::check_targets_remain() {
    // With no target left to hit, a score below the goal can no longer be made up. A reached goal
    // is left alone here because add_score has already run check_game_condition.
    if (engine().find_with_tag("shooting_target") == nullptr && current_score < total_score_req) end_level(false);
}

void InGameGUI::update_time_gui() {
    // Once the end report is in, the labels stay as they were; level 1 also overwrites time_remain
    // for its payout, and that figure must not appear on the clock.
    if (is_game_ended) return;
    set_label(time_remain_text, format_time(time_remain));
    set_label(time_remain_text_for_shoot, format_time(time_remain_for_shoot));
    // A level already won in the last moments must not be turned into a loss by the clock
    // while its end report is still on the way.
    const GameManager* manager = manager_script.get();
    // Asks the manager rather than is_game_ended, which is still false during the 0.4 s between
    // trigger and report.
    const bool end_triggered = manager && manager->game_end_called;
    if (time_remain <= 0.0f && !end_triggered) end_level(false);
    // The warning colour starts at exactly 10 s and is not set back here if time is added later.
    if (time_remain <= 10.0f)
        if (bv::Text* t = time_remain_text.get()) t->color = kTimeWarningColor;
}

void InGameGUI::health_changes(int overall_damage) {
    // Damage below zero is armour. -120 gives 220, split into 120 armour and 100 health; 30 gives
    // 70 health and no armour; 130 gives -30, which is shown as 0.
    player_health = bv::saturating_sub(100, overall_damage);
    shield_value = 0;
    if (player_health > 100) {
        shield_value = player_health - 100;
        player_health = 100;
    }
    if (player_health < 0) player_health = 0;
    set_label(health_value_count, std::to_string(player_health));
    set_label(armour_value_count, std::to_string(shield_value));
}

bv::Routine InGameGUI::permit_to_fire() {
    // The shot is released a moment after the message, not with it.
    co_await bv::seconds(0.3);
    can_fire = true;
}

void InGameGUI::paused_btn_pressed() {
    set_shown(ingame_penel, false);
    set_shown(pause_panel, true);
    // The time scale is set on the engine, not on this scene, so a pause would carry over into the
    // next one. For that reason resume, next, restart, home, start_play and the end of the level
    // each set it back to 1.
    bv::Engine::set_time_scale(0.0f);
    Mode = kModePaused;
    Show_Banner();
    show_ad_without_date_checker("");
}

void InGameGUI::resume_pressed() {
    Hide_Banner();
    bv::Engine::set_time_scale(1.0f);
    Mode = kModePlaying;
    set_shown(ingame_penel, true);
    set_shown(pause_panel, false);
}

void InGameGUI::Show_Banner() {
    ads(engine()).show_banner(bv::AdService::BannerPosition::bottom, bv::AdService::BannerSize::smart);
}

void InGameGUI::Hide_Banner() { ads(engine()).hide_banner(); }

void InGameGUI::show_ad_without_date_checker(std::string ad_is) {
    ads(engine()).show_interstitial(bv::ad_network_for_key(ad_is));
}

void InGameGUI::show_ad_with_date_checker(std::string ad_is) {
    // The release-date gate and the country override belong to the first scene; a program
    // without the gate has not seen the release date, so nothing is shown.
    const std::optional<bv::Json> released = process_static("read_date.dev_release");
    const std::optional<bv::Json> ignore_country = process_static("preloadingscene.ignore_country");
    // A missing or non-boolean override counts as false, and get<bool> runs only after the type is
    // checked.
    const bool ignoring = ignore_country && ignore_country->is_boolean() && ignore_country->get<bool>();
    if (engine().settings().get_string(progress::which_country) == "Pakistan" && !ignoring) return;
    if (!released || !released->is_boolean() || !released->get<bool>()) return;
    show_ad_without_date_checker(std::move(ad_is));
}

// ---------------------------------------------------------------------------------------------
// End of the level

void InGameGUI::game_is_ended(bool status) {
    // Lets the payout in calculate_scores happen once, even if the message is sent again.
    if (is_game_ended) return;
    is_game_ended = true;
    // The level may end while time is slowed or stopped, so normal speed comes back before the 0.2
    // s wait is scheduled below.
    bv::Engine::set_time_scale(1.0f);
    game_status = status;
    calculate_scores();
    invoke("make_game_end_mode", 0.2f);
}

void InGameGUI::make_game_end_mode() { Mode = kModeEnded; }

void InGameGUI::calculate_scores() {
    bv::Settings& settings = engine().settings();
    // Coins, the next level and the stars are saved as one: all of them or none.
    const bv::SettingsBatch level_end = settings.batch();
    Show_Banner();
    show_ad_without_date_checker("");
    // A lost level leaves this at zero, so reward_video_add_coins has nothing to double.
    total_coins = 0;

    // The early return skips payment, unlocking and stars: a loss changes panels only.
    if (!game_status) {
        set_shown(ingame_penel, false);
        set_shown(pause_panel, false);
        set_shown(level_fail_panel, true);
        return;
    }

    if (level_no == 1) {
        // The first level pays more so that a new player can afford an upgrade at once.
        time_remain = 60.0f;
        // time_remain is 60 from here on, so the time star below is judged by that figure too. A
        // score of 50 with 2 high hits and 3 bonus bullets pays 50 + 2 + 6 + 60 = 118.
        total_coins =
            bv::clamp_to_int(std::int64_t{current_score} + current_more_than + 2 * std::int64_t{add_bullets} + 60);
    } else {
        // Half of everything earned, with the odd coin dropped: score 80, 3 high hits, 4 bonus
        // bullets and 20 s left give 107 / 2 = 53. The sum is made in 64 bits, so it cannot
        // overflow before it is clamped.
        total_coins = bv::clamp_to_int(
            (std::int64_t{current_score} + current_more_than + add_bullets + bv::float_to_int(time_remain)) / 2);
    }
    // The static copy keeps the plain payout, while total_coins still grows through the video and
    // share rewards.
    coins_total = total_coins;
    add_coins(settings, total_coins);

    set_shown(level_success_panel, true);
    // Must be cleared before show_reward starts: a true left from an earlier win would end its
    // wait at once.
    level_success::is_effect_completed = false;

    const int unlocked = settings.get_int(progress::levels_unlocked);
    // Only a win at the edge of progress unlocks anything. With 5 unlocked, winning level 5 stores
    // 6 and pays the row for 5; winning level 3 again pays coins alone.
    if (level_no >= unlocked) {
        // Rows are matched against the count read before the increment that follows, as the
        // table's first column expects.
        for (const MilestoneReward& m : kMilestones)
            if (m.unlocked_before == unlocked) start_routine(show_reward(m.medic_kits, m.air_strikes));
        settings.set_int(progress::levels_unlocked, bv::saturating_add(unlocked, 1));
        if (bv::GameObject* panel = level_success_panel.get())
            call_on_type(engine(), panel, "level_complete_analytics", "push_level_complete_data", level_no);
        // Sits inside the unlock branch, so the rating question is raised when level 2 moves
        // progress on, not when it is replayed later.
        if (GameManager::level_no == 2) oprn_rate_check();
    }

    set_shown(ingame_penel, false);
    set_shown(pause_panel, false);

    // Without a level record the limit is 0, which any time left of 0 or more meets.
    const float star_time = env_meta_script ? env_meta_script->star_time : 0.0f;
    if (bv::GameObject* panel = level_success_panel.get())
        if (level_success* results = panel->get_component<level_success>())
            results->set_game_values(current_score >= total_score_req, current_more_than >= req_more_than,
                                     add_bullets >= req_add_bullets, time_remain >= star_time, current_score,
                                     total_coins);
    // The level's progress is written: into the main file with it, out of the log's reach.
    settings.checkpoint();
}

bv::Routine InGameGUI::show_reward(int medi_kit_rewarded, int air_strike_rewarded) {
    // Holds the reward back until the results effect is done, so its panel does not cover the
    // stars.
    co_await bv::until([] { return level_success::is_effect_completed; });
    bv::Settings& settings = engine().settings();
    // Opens a batch of its own, since the wait means calculate_scores and its batch are long
    // finished. The counts are read after the wait too, so a kit bought or used in between is not
    // lost.
    const bv::SettingsBatch reward = settings.batch();
    settings.set_int(progress::medic_pack_count,
                     bv::saturating_add(settings.get_int(progress::medic_pack_count), medi_kit_rewarded));
    settings.set_int(progress::air_strike_count,
                     bv::saturating_add(settings.get_int(progress::air_strike_count), air_strike_rewarded));
    settings.checkpoint();
    set_shown(reward_panel, true);
    set_label(item_1_reward, std::to_string(medi_kit_rewarded));
    set_label(item_2_reward, std::to_string(air_strike_rewarded));
}

void InGameGUI::reward_okay_pressed() { set_shown(reward_panel, false); }

void InGameGUI::oprn_rate_check() {
    // -1 stands for a question not yet answered and shows it. 1 is a stored yes and goes straight
    // on to the rating panel; a stored 0 ends here.
    const int answer = engine().settings().get_int(progress::yes_no_rate_us);
    if (answer == -1) {
        set_shown(rate_us_check, true);
        return;
    }
    if (answer == 1) check_is_heyzap_avail();
}

void InGameGUI::yes_or_no(int temp) {
    // Both answers are saved, so oprn_rate_check does not put the question again. Any value other
    // than 1 or 0 leaves the panel open.
    if (temp == 1) {
        set_shown(rate_us_check, false);
        engine().settings().set_int(progress::yes_no_rate_us, 1);
        check_is_heyzap_avail();
    } else if (temp == 0) {
        set_shown(rate_us_check, false);
        engine().settings().set_int(progress::yes_no_rate_us, 0);
        call_on_type(engine(), nullptr, "rate_us_check", "Do_Rate_Us_Things");
    }
}

void InGameGUI::check_is_heyzap_avail() {
    const int pressed = engine().settings().get_int(progress::rate_us_pressed, 0);
    const int level = GameManager::level_no;
    // Level 2 sets should_show_rate_us; levels 4, 8, 12 and so on show the same panel without it.
    // In other levels, or once the stored rate_us_pressed is not 0, both the rating and the share
    // panel are hidden.
    if (pressed == 0 && level == 2) {
        should_show_rate_us = true;
        set_shown(rate_us_panel, true);
    } else if (pressed == 0 && level % 4 == 0) {
        ++rate_us_iterator;
        should_show_rate_us = false;
        set_shown(rate_us_panel, true);
    } else {
        ++rate_us_iterator;
        set_shown(rate_us_panel, false);
        set_shown(share_us_panel, false);
    }
}

void InGameGUI::rate_us_pressed() {
    // Read at the moment of the press. A link that is absent, not a string or empty opens nothing.
    const std::optional<bv::Json> link = process_static("links.rate_us_link");
    if (link && link->is_string() && !link->get<std::string>().empty())
        bv::url_opener(engine()).open_url(link->get<std::string>());
}

void InGameGUI::reward_video_add_coins() {
    bv::Settings& settings = engine().settings();
    // The purse already holds the payout, so adding it once more makes the double. This has to
    // come before the multiplication: with 53 coins the purse gains 53 and the label reads 106,
    // whereas afterwards it would gain 106.
    add_coins(settings, total_coins);
    set_shown(doubled_panel, true);
    total_coins = bv::saturating_mul(total_coins, 2);
    set_label(double_coins_text, std::to_string(total_coins));
    set_label(game_end_total_coins, std::to_string(total_coins));
}

void InGameGUI::ok_pressed_doubled() { set_shown(doubled_panel, false); }

void InGameGUI::share_game() {
    call_on_type(engine(), nullptr, "Share", "share_game");
    // Raises the saved purse and the total on the results panel before the confirmation panel
    // appears.
    share_add_coins();
    engine().settings().set_int(progress::share_us_propmt, 1);
    set_shown(share_us_panel, false);
    set_shown(share_added_coins, true);
}

// Shares without the coins and without touching the panels, unlike share_game.
void InGameGUI::simple_share() { call_on_type(engine(), nullptr, "Share", "share_game"); }

void InGameGUI::share_close_btn() { set_shown(share_us_panel, false); }

void InGameGUI::ok_pressed_share_added_coins() {
    set_shown(share_us_panel, false);
    set_shown(share_added_coins, false);
}

void InGameGUI::share_add_coins() {
    bv::Settings& settings = engine().settings();
    // The reward goes both to the saved purse and to the total on display, which would otherwise
    // disagree; coins_total keeps the level's payout.
    add_coins(settings, kShareReward);
    total_coins = bv::saturating_add(total_coins, kShareReward);
    set_label(game_end_total_coins, std::to_string(total_coins));
}

void InGameGUI::added_coins_panel_ok_button() { set_shown(added_coins_panel, false); }

void InGameGUI::show_loading(const std::string& message, const std::string& scene) {
    bv::GameObject* loading_panel = loading_obj.get();
    // The panel is what receives the load request, so without it no scene change starts.
    if (!loading_panel) return;
    // Activated before the message is sent, so that the panel is live when the request reaches it.
    loading_panel->set_active(true);
    if (scene.empty())
        send_to(*loading_panel, message);
    else
        send_to(*loading_panel, message, scene);
}

void InGameGUI::next_button_pressed() {
    bv::Engine::set_time_scale(1.0f);
    const int n = level_no + 1;
    level_no = n;
    // The static is what the next scene's HUD reads in its start; the field above serves only the
    // present one.
    GameManager::level_no = n;

    // The level number travels in GameManager::level_no, not in the scene name, so scene "1"
    // serves more than one level: after level 4 it may be loaded with the number 5.
    std::string scene = "main_menu";
    if (n == 1) {
        scene = "1";
    } else if (n == 2) {
        // Level 2 goes by way of the menu with the weapon selection flag set, never straight to
        // the next level.
        GameManager1::make_weapon_selection = true;
    } else if (n == 31 || n == 61 || n == 91) {
        // The first level of a mission block opens from the plain main menu.
        GameManager1::make_weapon_selection = false;
    } else if (random_int(0, 2) == 1) {
        // This path leaves make_weapon_selection as it was, since the menu is not opened.
        scene = "1";
    } else {
        GameManager1::make_weapon_selection = true;
    }
    show_loading("start_loading", scene);
}

void InGameGUI::restart_btn_pressed() {
    bv::Engine::set_time_scale(1.0f);
    // No scene name goes along and level_no is untouched, so the same level is played again.
    show_loading("start_loading_loaded", {});
}

void InGameGUI::home_btn_pressed() {
    bv::Engine::set_time_scale(1.0f);
    show_loading("start_loading", "main_menu");
}

void InGameGUI::start_play() {
    bv::Engine::set_time_scale(1.0f);
    // Reloads directly, without the loading panel that the other scene changes use.
    bv::SceneManager::of(engine()).reload_active_scene();
}

void InGameGUI::buy_button_pressed() {
    set_shown(adv_obj, false);
    set_shown(store_panel, true);
    // The store is shown first and then told which panel it was opened from: the fail panel here,
    // the in-game panel in open_store_from_hud.
    if (bv::GameObject* store = store_panel.get()) send_to(*store, "set_prev_panel", level_fail_panel.get());
    set_shown(level_fail_panel, false);
}

void InGameGUI::nec_panel_true() { set_shown(nec_panel, true); }

void InGameGUI::remove_ads() {
    bv::log_info("ads_removed");
    // A second attempt for the case that start found no object with this tag.
    if (!ads_obj)
        if (bv::GameObject* o = engine().find_with_tag("ads_obj")) ads_obj = o;
    if (bv::GameObject* o = ads_obj.get()) send_to(*o, "buy_remove_ads");
}

void InGameGUI::show_ads() {
    bv::GameObject* o = ads_obj.get();
    if (!o) return;
    // Counts requests that really go out; without the ads object the method has already returned.
    ++ads_counter;
    send_to(*o, "start_ad");
}

// ---------------------------------------------------------------------------------------------
// Consumables

void InGameGUI::set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value) {
    // These totals are what the two button handlers test, so they must be set together with the
    // labels. The shield count is kept without a label.
    total_air_strikes = air_strike_value;
    total_medic_packs = medic_pack_value;
    total_shields = shield_count_value;
    set_label(air_strike_count, std::to_string(air_strike_value));
    set_label(medi_kit_count, std::to_string(medic_pack_value));
}

void InGameGUI::refresh_values() {
    // Nothing is recalculated when the store object or its component is absent, and the old
    // figures stay.
    if (bv::GameObject* o = store_controller.get())
        if (store_item_controller* items = o->get_component<store_item_controller>())
            items->calculate_variable_values();
}

void InGameGUI::open_store_from_hud() {
    set_shown(store_panel, true);
    if (bv::GameObject* store = store_panel.get()) send_to(*store, "set_prev_panel", ingame_penel.get());
    set_shown(ingame_penel, false);
}

void InGameGUI::air_strike_pressed() {
    // With none left, the button leads to the store instead of calling a strike. The test uses the
    // total from set_items_gui_values, and this handler does not lower it itself.
    if (total_air_strikes <= 0) {
        open_store_from_hud();
        return;
    }
    if (bv::GameObject* o = store_controller.get())
        if (store_item_controller* items = o->get_component<store_item_controller>()) items->bombard_enemies();
    if (bv::Camera* cam = bv::main_camera(engine())) send_to(cam->game_object(), "play_request_air_strike");
}

void InGameGUI::medi_kit_pressed() {
    // An empty stock opens the store and returns before the button is hidden, so a kit bought
    // there can still be used in this level.
    if (total_medic_packs <= 0) {
        open_store_from_hud();
        return;
    }
    if (bv::GameObject* o = store_controller.get())
        if (store_item_controller* items = o->get_component<store_item_controller>()) items->use_medic_kit();
    // One kit a level: the button stays hidden whatever count is left.
    set_shown(medic_btn, false);
}

}  // namespace game
