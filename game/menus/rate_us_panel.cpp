/*
 * Runs the rate popup's buttons and keeps the shared is_rate_us flag in step with the panel.
 * Enabling raises the flag; both rate buttons and the in-level close button clear it and then
 * deactivate the object. The main menu's close button only asks the platform to quit and leaves
 * flag and panel untouched.
 */
#include "game/menus/rate_us_panel.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/platform.h"
#include "engine/services/settings.h"
#include "engine/services/url_opener.h"
#include "game/progression/progress_keys.h"
#include "game/promotion/links.h"

namespace game {

bool rate_us_panel::is_rate_us = false;

BV_DEFINE_COMPONENT(rate_us_panel)

void rate_us_panel::describe(bv::Describe<rate_us_panel>& d) {
    d.static_field("is_rate_us", &rate_us_panel::is_rate_us);
    d.message<&rate_us_panel::rate_us_pressed>("rate_us_pressed");
    d.message<&rate_us_panel::rate_us_ingame_pressed>("rate_us_ingame_pressed");
    d.message<&rate_us_panel::close_ingame_pressed>("close_ingame_pressed");
    d.message<&rate_us_panel::close_main_menu_pressed>("close_main_menu_pressed");
}

void rate_us_panel::on_enable() { is_rate_us = true; }

void rate_us_panel::open_store_and_hide() {
    if (links::rate_us_link.empty())
        bv::log_info("rate: no store link is known yet");
    else
        bv::url_opener(engine()).open_url(links::rate_us_link);
    // Reached with or without a link, so the popup closes in both cases.
    is_rate_us = false;
    game_object().set_active(false);
}

void rate_us_panel::rate_us_pressed() { open_store_and_hide(); }

void rate_us_panel::rate_us_ingame_pressed() {
    // Written even when the link turns out to be empty; rate_us_pressed leaves this key alone.
    engine().settings().set_int(progress::rate_us_propmt, 1);
    open_store_and_hide();
}

void rate_us_panel::close_ingame_pressed() {
    is_rate_us = false;
    game_object().set_active(false);
}

void rate_us_panel::close_main_menu_pressed() {
    bv::log_info("menu: quit");
    bv::platform(engine()).request_quit();
}

}  // namespace game
