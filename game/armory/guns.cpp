/*
 * Keeps a weapon's locked and unlocked pictures in step with its saved unlock flag.
 * weapon_selection::buy_weapon writes that flag, and weapon_selection::show_gun fills in the price
 * label.
 */
#include "game/armory/guns.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/text.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(guns)

void guns::describe(bv::Describe<guns>& d) {
    d.field("this_weapon_no", &guns::this_weapon_no);
    d.field("locked_obj", &guns::locked_obj);
    d.field("unlocked_obj", &guns::unlocked_obj);
    d.field("max_upgrade_limit", &guns::max_upgrade_limit);
    d.field("weapon_string", &guns::weapon_string);
    d.field("price_text", &guns::price_text);
    d.message<&guns::show_lock>("show_lock");
}

void guns::awake() {
    // unlocked() builds its key from this text, so it must be set before on_enable() first calls
    // show_lock().
    weapon_string = std::to_string(this_weapon_no);
    progress::seed_int(engine().settings(), progress::weapons_unlocked_key(weapon_string), this_weapon_no == 1 ? 1 : 0);
}

void guns::on_enable() { show_lock(); }

bool guns::unlocked() const {
    return engine().settings().get_int(progress::weapons_unlocked_key(weapon_string), 0) != 0;
}

// Reads the flag afresh, so exactly one of the two states is shown after each call.
void guns::show_lock() {
    const bool open = unlocked();
    set_shown(locked_obj, !open);
    set_shown(unlocked_obj, open);
}

}  // namespace game
