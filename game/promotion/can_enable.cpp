/*
 * Runs a chain of checks in which the first one that applies deactivates the object and ends the
 * run. Nothing here activates the object again; that is left to other code, and the enable that
 * follows repeats the checks.
 */
#include "game/promotion/can_enable.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/progression/progress_keys.h"
#include "game/promotion/read_date.h"

namespace game {

BV_DEFINE_COMPONENT(can_enable)

void can_enable::describe(bv::Describe<can_enable>& d) {
    d.field("is_language_changer_button", &can_enable::is_language_changer_button);
    d.field("can_show_without_date", &can_enable::can_show_without_date);
    d.field("is_remove_button", &can_enable::is_remove_button);
    d.message<&can_enable::disable_obj>("disable_obj");
}

void can_enable::on_enable() {
    // The first enable comes before the first frame, which checks anyway.
    if (started_) check();
}

bool can_enable::ads_removed() const { return engine().settings().get_int(progress::remove_ads) == 1; }

void can_enable::check() {
    started_ = true;
    bv::GameObject& o = game_object();
    // A remove button leaves here whatever the outcome, so the date and country rules do not reach
    // it.
    if (is_remove_button) {
        if (ads_removed()) o.set_active(false);
        return;
    }
    // Either flag, or a dev release, lets the object past the date rule, but it still faces the
    // country check.
    if (!can_show_without_date && !read_date::dev_release && !is_language_changer_button) {
        o.set_active(false);
        return;
    }
    if (country_held_back(engine())) {
        o.set_active(false);
        return;
    }
    if (ads_removed()) o.set_active(false);
}

void can_enable::disable_obj() {
    if (ads_removed() && !is_language_changer_button) game_object().set_active(false);
}

}  // namespace game
