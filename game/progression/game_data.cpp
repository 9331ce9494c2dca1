/*
 * Describes the upgrade levels and the weapon setter to the engine, and reads and writes the
 * weapon number straight through the settings, so this object holds no copy that could fall out of
 * step.
 */
#include "game/progression/game_data.h"

#include "engine/core/engine.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(game_data)

void game_data::describe(bv::Describe<game_data>& d) {
    d.field("ist_clip_size", &game_data::ist_clip_size);
    d.field("ist_damage", &game_data::ist_damage);
    d.field("zoom", &game_data::zoom);
    d.message<&game_data::set_ist_weapon_no>("set_ist_weapon_no");
    register_instance_static();
}

// Reading can also write: a missing key is first stored as 1, so later readers find it present.
int game_data::get_ist_weapon_no() {
    bv::Settings& s = engine().settings();
    progress::seed_int(s, progress::weapon_sel_1, progress::fresh::weapon_sel_1);
    return s.get_int(progress::weapon_sel_1, progress::fresh::weapon_sel_1);
}

void game_data::set_ist_weapon_no(int weapon_number) {
    engine().settings().set_int(progress::weapon_sel_1, weapon_number);
}

}  // namespace game
