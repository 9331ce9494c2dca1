/*
 * Turns a saved clip-size level into visible pips, an upgrade button and the next price. It only
 * displays: an inventory row for the same weapon and "clipsize" writes the same key, and
 * show_clip_size() must run again to pick that up. awake() seeds the key before the first display
 * reads it.
 */
#include "game/armory/clip_size_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/text.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(clip_size_controller)

void clip_size_controller::describe(bv::Describe<clip_size_controller>& d) {
    d.field("weapon_number", &clip_size_controller::weapon_number);
    d.field("initial_value", &clip_size_controller::initial_value);
    d.field("final_value", &clip_size_controller::final_value);
    d.field("upgrade_price_text", &clip_size_controller::upgrade_price_text);
    d.field("upgrade_btn", &clip_size_controller::upgrade_btn);
    d.field("blips", &clip_size_controller::blips);
    d.field("upgrade_prices", &clip_size_controller::upgrade_prices);
    d.field("weapon_name", &clip_size_controller::weapon_name);
    d.message<&clip_size_controller::show_clip_size>("show_clip_size");
}

std::string clip_size_controller::key() const { return progress::weapon_stat_key(weapon_number, "clipsize"); }

void clip_size_controller::awake() {
    weapon_name = std::to_string(weapon_number);
    progress::seed_int(engine().settings(), key(), initial_value);
}

void clip_size_controller::on_enable() { show_clip_size(); }

void clip_size_controller::show_clip_size() {
    const int level = engine().settings().get_int(key(), 0);
    // The level is not clamped: one above the pip count shows them all, and 0 hides them all.
    for (std::size_t j = 1; j < blips.size(); ++j) set_shown(blips[j], static_cast<int>(j) <= level);
    const int next = level + 1;
    // The range tests come first because they guard the index. With level 1, final_value 3 and
    // prices {0, 100, 200, 300}, next is 2 and the label reads 200; at level 3 nothing is offered.
    const bool priced = level >= 0 && level < final_value && next < static_cast<int>(upgrade_prices.size()) &&
                        upgrade_prices[static_cast<std::size_t>(next)] > 0;
    set_shown(upgrade_btn, priced);
    set_label(upgrade_price_text, priced ? std::to_string(upgrade_prices[static_cast<std::size_t>(next)]) : "");
}

}  // namespace game
