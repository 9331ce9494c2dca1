/*
 * Drives the menu as a set of panels that button messages show and hide, with lasting choices kept
 * in the settings and passing ones in static fields. start must seed the missing keys before it
 * reads them and picks a panel. A level choice travels from mission_btn_pressed through
 * level_btn_pressed to GameManager::level_no. Leaving goes through exit_rate, which either asks
 * about rating, opens the rating panel or quits, and yes_or_no stores the answer that steers later
 * exits.
 */
#include "game/menus/main_menu_1.h"

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/services/platform.h"
#include "engine/services/settings.h"
#include "engine/services/url_opener.h"
#include "engine/world/scene/camera.h"
#include "game/audio/GameManager1.h"
#include "game/level/GameManager.h"
#include "game/level/scene_lookup.h"
#include "game/menus/Language_Changer_Manager.h"
#include "game/menus/preloadingscene.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(main_menu_1)

int main_menu_1::mission_no = 0;
// The step between missions in the running level number computed by level_btn_pressed.
int main_menu_1::levels_in_mission = 30;

void main_menu_1::describe(bv::Describe<main_menu_1>& d) {
    d.static_field("mission_no", &main_menu_1::mission_no);
    d.static_field("levels_in_mission", &main_menu_1::levels_in_mission);
    d.field("isMusicMute", &main_menu_1::isMusicMute);
    d.field("isSoundMute", &main_menu_1::isSoundMute);
    d.field("store_panel", &main_menu_1::store_panel);
    d.field("level_selection_panel", &main_menu_1::level_selection_panel);
    d.field("setting_menu_panel", &main_menu_1::setting_menu_panel);
    d.field("main_menu_panel", &main_menu_1::main_menu_panel);
    d.field("mission_selection_panel", &main_menu_1::mission_selection_panel);
    d.field("Weapon_Selection", &main_menu_1::Weapon_Selection);
    d.field("rate_us_panel", &main_menu_1::rate_us_panel);
    d.field("want_to_rate", &main_menu_1::want_to_rate);
    d.field("languages_panel", &main_menu_1::languages_panel);
    d.field("share_panel", &main_menu_1::share_panel);
    d.field("nec_panel", &main_menu_1::nec_panel);
    d.field("level_no", &main_menu_1::level_no);
    d.field("levels_unlocked", &main_menu_1::levels_unlocked);
    d.field("ads_obj", &main_menu_1::ads_obj);
    d.field("once", &main_menu_1::once);
    d.field("first_time", &main_menu_1::first_time);
    d.field("env_obj", &main_menu_1::env_obj);
    d.field("objs_to_disable", &main_menu_1::objs_to_disable);
    // The strings are what senders use to reach a handler, so their spelling must stay as it is
    // even if a method is renamed.
    d.message<&main_menu_1::play_btn_presssed>("play_btn_presssed");
    d.message<&main_menu_1::setting_btn_pressed>("setting_btn_pressed");
    d.message<&main_menu_1::back_of_setting_pressed>("back_of_setting_pressed");
    d.message<&main_menu_1::mission_btn_pressed>("mission_btn_pressed");
    d.message<&main_menu_1::back_of_mission_pressed>("back_of_mission_pressed");
    d.message<&main_menu_1::level_btn_pressed>("level_btn_pressed");
    d.message<&main_menu_1::back_of_level_selection_pressed>("back_of_level_selection_pressed");
    d.message<&main_menu_1::music_clicked>("music_clicked");
    d.message<&main_menu_1::sound_clicked>("sound_clicked");
    d.message<&main_menu_1::language_change>("language_change");
    d.message<&main_menu_1::language_selection_panel>("language_selection_panel");
    d.message<&main_menu_1::rate_us_btn_pressed>("rate_us_btn_pressed");
    d.message<&main_menu_1::more_game_pressed>("more_game_pressed");
    d.message<&main_menu_1::open_more_games1>("open_more_games1");
    d.message<&main_menu_1::privacy_btn>("privacy_btn");
    d.message<&main_menu_1::share_game>("share_game");
    d.message<&main_menu_1::store_open>("store_open");
    d.message<&main_menu_1::nec_panel_true>("nec_panel_true");
    d.message<&main_menu_1::remove_ads>("remove_ads");
    d.message<&main_menu_1::exit>("exit");
    d.message<&main_menu_1::exit_rate>("exit_rate");
    d.message<&main_menu_1::yes_or_no>("yes_or_no");
    d.message<&main_menu_1::show_pop_up>("show_pop_up");
    d.message<&main_menu_1::close_main_menu_pressed>("close_main_menu_pressed");
    d.message<&main_menu_1::Show_Banner>("Show_Banner");
    d.message<&main_menu_1::Hide_Banner>("Hide_Banner");
    d.message<&main_menu_1::show_ads>("show_ads");
}

void main_menu_1::awake() { bv::platform(engine()).set_target_frame_rate(60); }

void main_menu_1::start() {
    bv::Engine& e = engine();
    bv::Settings& settings = e.settings();
    // A failed search leaves the reference set in the scene untouched.
    if (bv::GameObject* o = e.find_with_tag("ads_obj")) ads_obj = o;

    // The menu's own seeds: only keys still missing are written, in one save.
    const std::string zeros = progress::empty_star_string();
    {
        // The inner braces bound the life of the batch, so the reads and writes further down in
        // start fall outside it.
        const bv::SettingsBatch seeds = settings.batch();
        progress::seed_string(settings, progress::stars_value1, zeros);
        progress::seed_string(settings, progress::stars_value2, zeros);
        progress::seed_string(settings, progress::stars_value3, zeros);
        progress::seed_int(settings, progress::total_coins, 10);
        progress::seed_int(settings, progress::air_strike_count, 2);
        progress::seed_int(settings, progress::medic_pack_count, 2);
        progress::seed_int(settings, progress::armour_selected, progress::fresh::armour_selected);
        progress::seed_int(settings, progress::armour_equipped, progress::fresh::armour_equipped);
        progress::seed_int(settings, progress::rate_us_propmt, progress::fresh::rate_us_propmt);
        progress::seed_int(settings, progress::tutorial, progress::fresh::tutorial);
    }

    // The key is written as soon as it is found missing, so the other branch is not taken again
    // while the key exists. The panel shown here is provisional: the choice of opening panel below
    // can hide it again.
    if (settings.has_key(progress::first_time)) {
        set_shown(main_menu_panel, true);
    } else {
        settings.set_int(progress::first_time, progress::fresh::first_time);
        set_shown(languages_panel, true);
        first_time = true;
    }
    // Both keys store the muted state, not the enabled one: "yes" means silent, and any other text
    // leaves the sound on.
    isMusicMute = settings.get_string(progress::music) == "yes";
    isSoundMute = settings.get_string(progress::audio) == "yes";
    // Seeded before the read below, so a new player's stored value and the field agree.
    progress::seed_int(settings, progress::levels_unlocked, progress::fresh::levels_unlocked);
    levels_unlocked = settings.get_int(progress::levels_unlocked, 1);

    // The opening panel, first match wins.
    if (GameManager1::make_weapon_selection) {
        // The request works once: it is cleared here so that the next visit to the menu opens
        // normally. mission_no is static and still holds the mission chosen earlier, so the level
        // panel can open without passing through the mission panel.
        GameManager1::make_weapon_selection = false;
        set_shown(main_menu_panel, false);
        set_shown(level_selection_panel, true);
        hide_decorations();
    } else if ((settings.get_string(progress::which_country) == "Pakistan" && !preloadingscene::ignore_country) ||
               settings.has_key(progress::language_selected)) {
        // Reached with a stored language, or without one when the country is "Pakistan" and
        // ignore_country is off. ignore_country cancels only the country test; a stored language
        // still skips the list.
        set_shown(languages_panel, false);
        set_shown(main_menu_panel, true);
    } else {
        // A default language is stored while the list is being shown, so a player who leaves
        // without choosing is not asked again on the next visit.
        settings.set_int(progress::language_selected, progress::fresh::language_selected);
        set_shown(languages_panel, true);
        set_shown(main_menu_panel, false);
    }

    Show_Banner();
    bv::platform(e).set_sleep_timeout(bv::Platform::kNeverSleep);
}

// ---------------------------------------------------------------------------------------------
// Panels

void main_menu_1::click() {
    // With no main camera the message is simply not sent, and the calling handler carries on.
    if (bv::Camera* cam = bv::main_camera(engine())) send_to(cam->game_object(), "Click");
}

void main_menu_1::hide_decorations() {
    for (const bv::Ref<bv::GameObject>& o : objs_to_disable) set_shown(o, false);
}

void main_menu_1::play_btn_presssed() {
    set_shown(main_menu_panel, false);
    set_shown(mission_selection_panel, true);
    hide_decorations();
    click();
}

void main_menu_1::setting_btn_pressed() {
    set_shown(main_menu_panel, false);
    set_shown(setting_menu_panel, true);
    hide_decorations();
    click();
}

void main_menu_1::back_of_setting_pressed() {
    set_shown(setting_menu_panel, false);
    set_shown(main_menu_panel, true);
    click();
}

void main_menu_1::mission_btn_pressed(int mission) {
    // Kept in a static field because level_btn_pressed needs it later, possibly after the menu
    // scene has been left and loaded again.
    mission_no = mission;
    set_shown(mission_selection_panel, false);
    set_shown(level_selection_panel, true);
    click();
}

void main_menu_1::back_of_mission_pressed() {
    set_shown(main_menu_panel, true);
    set_shown(mission_selection_panel, false);
    click();
}

void main_menu_1::level_btn_pressed(int level) {
    // Levels are numbered in one run across missions: level 5 of mission 1 becomes 5 + 1 * 30 =
    // 35, while in mission 0 it stays 5.
    level_no = level + mission_no * levels_in_mission;
    // The static copy outlives this component, so the level scene can read the choice after the
    // menu is gone.
    GameManager::level_no = level_no;
    set_shown(level_selection_panel, false);
    set_shown(Weapon_Selection, true);
    click();
}

void main_menu_1::back_of_level_selection_pressed() {
    set_shown(level_selection_panel, false);
    set_shown(mission_selection_panel, true);
    click();
}

// ---------------------------------------------------------------------------------------------
// Settings

void main_menu_1::music_clicked(const bv::Arg& button) {
    click();
    isMusicMute = !isMusicMute;
    // The new state goes to the settings for later runs and to GameManager1 for the current one.
    // Both must change together with the field, or the next start would bring back the old state.
    engine().settings().set_string(progress::music, isMusicMute ? "yes" : "no");
    GameManager1::isMusicMute = isMusicMute;
    // The kind is checked before the argument is read as an object, and the object may still be
    // null. The toggle itself is already done by then.
    if (button.kind() == bv::ArgKind::object)
        if (bv::GameObject* b = button.as_object()) send_to(*b, "sprite_swap");
}

void main_menu_1::sound_clicked(const bv::Arg& button) {
    click();
    isSoundMute = !isSoundMute;
    // Works as music_clicked does, but with its own key, its own GameManager1 flag and the message
    // "sprite_swap2", so the two toggles stay independent.
    engine().settings().set_string(progress::audio, isSoundMute ? "yes" : "no");
    GameManager1::isSoundMute = isSoundMute;
    if (button.kind() == bv::ArgKind::object)
        if (bv::GameObject* b = button.as_object()) send_to(*b, "sprite_swap2");
}

void main_menu_1::language_change() {
    // Only opens the list; nothing is stored until language_selection_panel receives a number.
    set_shown(languages_panel, true);
    set_shown(main_menu_panel, false);
    click();
}

void main_menu_1::language_selection_panel(int language) {
    // Stored before the manager is told, so code that reads the setting in response finds the new
    // language. Without a manager the choice is still kept.
    engine().settings().set_int(progress::language_selected, language);
    if (Language_Changer_Manager* manager = Language_Changer_Manager::current()) manager->language_has_been_changed();
    set_shown(languages_panel, false);
    set_shown(main_menu_panel, true);
    click();
}

// ---------------------------------------------------------------------------------------------
// Links, share, store

void main_menu_1::open_link(const char* name) {
    // The name is looked up under "links.", for example "links.privacy_link". A missing entry, one
    // that is not a string and an empty string all end in the log line, and no page is opened.
    const std::optional<bv::Json> link = process_static(std::string("links.") + name);
    if (link && link->is_string() && !link->get<std::string>().empty())
        bv::url_opener(engine()).open_url(link->get<std::string>());
    else
        bv::log_info(std::string("menu: no ") + name + " is known yet");
}

void main_menu_1::rate_us_btn_pressed() {
    open_link("rate_us_link");
    click();
}

void main_menu_1::more_game_pressed() {
    open_link("more_games_link");
    click();
}

void main_menu_1::open_more_games1() { open_link("more_games_link1"); }

void main_menu_1::privacy_btn() { open_link("privacy_link"); }

// Type and method are given as text, so the compiler cannot notice if either is renamed.
void main_menu_1::share_game() { call_on_type(engine(), nullptr, "Share", "share_game"); }

// Opens on top of the current panel, which is left shown.
void main_menu_1::store_open() { set_shown(store_panel, true); }

void main_menu_1::nec_panel_true() { set_shown(nec_panel, true); }

void main_menu_1::remove_ads() {
    bv::log_info("ads_removed");
    // Searches again only if start found nothing and the scene set no reference. If the object is
    // still missing, the request ends with the log line.
    if (!ads_obj)
        if (bv::GameObject* o = engine().find_with_tag("ads_obj")) ads_obj = o;
    if (bv::GameObject* o = ads_obj.get()) send_to(*o, "buy_remove_ads");
}

// ---------------------------------------------------------------------------------------------
// Leaving

void main_menu_1::exit() {
    // Does not quit: it only brings up the share panel. The way out of the program is exit_rate.
    set_shown(share_panel, true);
    click();
}

void main_menu_1::exit_rate() {
    bv::Settings& settings = engine().settings();
    // -1 means the question is still open, 1 that the player agreed to rate, and a missing key
    // counts as 0.
    const int asked = settings.get_int(progress::yes_no_rate_us, 0);
    // once limits the question to one showing per menu visit. With -1 stored, the first call shows
    // it; a second call finds once set, falls through to the last branch and quits.
    if (!once && asked == -1) {
        set_shown(want_to_rate, true);
        once = true;
    } else if (asked == 1) {
        show_pop_up();
    } else {
        close_main_menu_pressed();
    }
    click();
}

void main_menu_1::yes_or_no(int answer) {
    // The answer is stored before acting on it, so later calls of exit_rate skip the question: 0
    // leads straight to quitting, 1 to the rating panel. Any other number changes nothing and
    // leaves the question open.
    if (answer == 0) {
        set_shown(want_to_rate, false);
        engine().settings().set_int(progress::yes_no_rate_us, 0);
        close_main_menu_pressed();
    } else if (answer == 1) {
        set_shown(want_to_rate, false);
        engine().settings().set_int(progress::yes_no_rate_us, 1);
        show_pop_up();
    }
    click();
}

void main_menu_1::show_pop_up() { set_shown(rate_us_panel, true); }

void main_menu_1::close_main_menu_pressed() {
    bv::log_info("menu: quit");
    bv::platform(engine()).request_quit();
}

void main_menu_1::Show_Banner() {
    bv::ads(engine()).show_banner(bv::AdService::BannerPosition::bottom, bv::AdService::BannerSize::smart);
}

void main_menu_1::Hide_Banner() { bv::ads(engine()).hide_banner(); }

void main_menu_1::show_ads() {}

}  // namespace game
